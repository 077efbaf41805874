/*
 * Builds the display cards of an anime record. cardAnimeDetail() walks the info section, and for
 * each card the key picks a title, an icon name that is then mapped to an asset path, and the way
 * its value is formatted. A new kind of card therefore needs a row in the title and icon tables
 * and, if its value needs formatting, a branch in infoCardDetail(). An unknown key still gives a
 * card: without a title or icon of its own it shows the key, the information icon and the trimmed
 * value.
 */
#include "core/extension/date_extensions.h"

#include "core/extension/anime_meta_localization.h"
#include "core/utils/display_year.h"

#include <QHash>

namespace zuvo {

QString infoCardTitle(const QString &key, const QString &title, const AppLocalizations &texts)
{
    // The title isn't trimmed, so one made of spaces counts as set and hides the table's title.
    if (!title.isEmpty())
        return title;
    using Getter = QString (AppLocalizations::*)() const;
    // Built once and shared by later calls. It holds getters and not finished labels, because
    // stored labels would stay in the language of the first caller.
    static const QHash<QString, Getter> titles = {
        { QStringLiteral("episode"), &AppLocalizations::infoCardEpisode },
        { QStringLiteral("season"), &AppLocalizations::infoCardSeason },
        { QStringLiteral("duration"), &AppLocalizations::infoCardDuration },
        { QStringLiteral("media_format"), &AppLocalizations::mediaFormat },
        { QStringLiteral("animation_format"), &AppLocalizations::infoCardAnimationFormat },
        { QStringLiteral("age_rating"), &AppLocalizations::ageRating },
        { QStringLiteral("release_date"), &AppLocalizations::infoCardReleaseDate },
        { QStringLiteral("language"), &AppLocalizations::infoCardLanguage },
        { QStringLiteral("studio"), &AppLocalizations::infoCardStudio },
    };
    // The match is exact, including case: "Season" isn't found and is returned as the title.
    const auto it = titles.constFind(key);
    return it == titles.constEnd() ? key : (texts.*(*it))();
}

QString infoCardIconName(const QString &key, const QString &icon)
{
    // The card's own icon wins even if infoCardIconAsset() doesn't know it; the card then shows
    // the information icon, not the one for its key.
    if (!icon.isEmpty())
        return icon;
    static const QHash<QString, QString> names = {
        { QStringLiteral("episode"), QStringLiteral("clock") },
        { QStringLiteral("season"), QStringLiteral("season") },
        { QStringLiteral("duration"), QStringLiteral("timer") },
        { QStringLiteral("media_format"), QStringLiteral("play") },
        { QStringLiteral("animation_format"), QStringLiteral("animation") },
        { QStringLiteral("age_rating"), QStringLiteral("age") },
        { QStringLiteral("release_date"), QStringLiteral("calendar") },
        { QStringLiteral("language"), QStringLiteral("language") },
        { QStringLiteral("studio"), QStringLiteral("studio") },
    };
    // An unknown key gives an empty name, which infoCardIconAsset() maps to its fallback.
    return names.value(key);
}

QString infoCardIconAsset(const QString &iconName)
{
    // Icon names and card keys are both accepted: "clock" and "episode" lead to the same file. The
    // names here must be lower case, since the lookup lowers its input.
    static const QHash<QString, QString> assets = {
        { QStringLiteral("calendar"), QStringLiteral("calendar.svg") },
        { QStringLiteral("clock"), QStringLiteral("clock.svg") },
        { QStringLiteral("episode"), QStringLiteral("clock.svg") },
        { QStringLiteral("season"), QStringLiteral("receive-square.svg") },
        { QStringLiteral("timer"), QStringLiteral("timer.svg") },
        { QStringLiteral("duration"), QStringLiteral("timer.svg") },
        { QStringLiteral("play"), QStringLiteral("play.svg") },
        { QStringLiteral("media_format"), QStringLiteral("play.svg") },
        { QStringLiteral("animation"), QStringLiteral("autobrightness.svg") },
        { QStringLiteral("animation_format"), QStringLiteral("autobrightness.svg") },
        { QStringLiteral("age"), QStringLiteral("user.svg") },
        { QStringLiteral("age_rating"), QStringLiteral("user.svg") },
        { QStringLiteral("global"), QStringLiteral("global.svg") },
        { QStringLiteral("language"), QStringLiteral("global.svg") },
        { QStringLiteral("building"), QStringLiteral("buliding.svg") },
        { QStringLiteral("studio"), QStringLiteral("buliding.svg") },
    };
    return QStringLiteral("assets/icons/")
        + assets.value(iconName.toLower(), QStringLiteral("information.svg"));
}

QString infoCardDetail(const QString &key, const QString &value, const AppLocalizations &texts)
{
    // Trimmed before the empty test, so a value of spaces also shows the dash. The branches below
    // can rely on a non-empty, trimmed value.
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QStringLiteral("\u2014");
    // The number comes first, then a space and the label: "12" gives "12 " followed by the episode
    // text.
    if (key == QLatin1String("episode"))
        return v + QLatin1Char(' ') + texts.infoCardEpisode();
    if (key == QLatin1String("season"))
        return v + QLatin1Char(' ') + texts.infoCardSeason();
    if (key == QLatin1String("release_date"))
        return getDisplayYear(v, texts);
    if (key == QLatin1String("language")) {
        QStringList names;
        // Each name is translated by itself and blank parts are dropped: "japanese, ,english"
        // gives two labels joined by a comma and a space. An unknown name stays in the list as
        // written.
        for (const QString &part : v.split(QLatin1Char(','))) {
            const QString p = part.trimmed();
            if (!p.isEmpty())
                names.append(localizedLanguageName(p, texts));
        }
        return names.join(QStringLiteral(", "));
    }
    if (key == QLatin1String("duration")) {
        bool ok = false;
        const int minutes = v.toInt(&ok);
        // Just a whole number above zero gets the minutes text: "24" is formatted, while "0", "-5"
        // and "24 min" are shown as they came. Converting the number back also drops leading
        // zeros, so "024" reads as "24".
        return ok && minutes > 0 ? texts.durationMinutes(QString::number(minutes)) : v;
    }
    if (key == QLatin1String("media_format"))
        return localizedMediaFormat(v, texts);
    if (key == QLatin1String("animation_format"))
        return localizedAnimationFormat(v, texts);
    if (key == QLatin1String("age_rating"))
        return localizedAgeRating(v, texts);
    return v;
}

QList<CardAnimeDetailModel> cardAnimeDetail(
    const AnimeDetailModel &record, const AppLocalizations &texts)
{
    QList<CardAnimeDetailModel> cards;
    for (const AnimeInfoCardModel &card : record.infoSection) {
        // A missing key becomes an empty one, which takes the fallbacks of the three functions
        // below, so the card is kept.
        const QString key = card.key.value_or(QString());
        cards.append({ infoCardTitle(key, card.title, texts),
            infoCardIconAsset(infoCardIconName(key, card.icon.value_or(QString()))),
            infoCardDetail(key, card.value, texts) });
    }
    return cards;
}

} // namespace zuvo
