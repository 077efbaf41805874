#pragma once
// The info cards of an anime's detail page: title, icon asset and shown value of one card.
#include "core/model/anime_detail_model.h"
#include "core/model/card_anime_detail_model.h"
#include "l10n/app_localizations.h"

#include <QList>

namespace zuvo {

// The card's own title, or the table's title for its key, or the key itself.
QString infoCardTitle(const QString &key, const QString &title, const AppLocalizations &texts);
// The icon name for a card: its own, else the one for its key ("" for none).
QString infoCardIconName(const QString &key, const QString &icon);
// The SVG asset for an icon name (falls back to the information icon).
QString infoCardIconAsset(const QString &iconName);
// The shown value: "—" when empty, else formatted by key.
QString infoCardDetail(const QString &key, const QString &value, const AppLocalizations &texts);

// The cards of a record's info section, in its order.
QList<CardAnimeDetailModel> cardAnimeDetail(
    const AnimeDetailModel &record, const AppLocalizations &texts);

} // namespace zuvo
