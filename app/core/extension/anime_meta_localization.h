#pragma once
// Labels of the service's anime metadata values. Values are compared trimmed and lower-cased;
// a value outside the table comes back unchanged.
#include "core/model/anime_enums.h"
#include "l10n/app_localizations.h"

namespace zuvo {

QString localizedAgeRating(const QString &value, const AppLocalizations &texts);
QString localizedAnimationFormat(const QString &value, const AppLocalizations &texts);
QString localizedMediaFormat(const QString &value, const AppLocalizations &texts);
QString localizedLanguageName(const QString &value, const AppLocalizations &texts);

// Labels of the anime type and status by their wire values ("anime", "finished_season", ...).
QString localizedAnimeType(const QString &wireValue, const AppLocalizations &texts);
QString localizedAnimeStatus(const QString &wireValue, const AppLocalizations &texts);
// The label of a parsed anime type.
QString localizedAnimeType(AnimeTypeEnum type, const AppLocalizations &texts);

} // namespace zuvo
