/*
 * Turns metadata strings into labels in the language of the texts passed in. The string functions
 * each hand lookup() a small table that pairs a wire name with a member function of
 * AppLocalizations, and the getter of the matching row is called on those texts. The overload for
 * the parsed enum uses a switch instead.
 */
#include "core/extension/anime_meta_localization.h"

#include <initializer_list>
#include <utility>

namespace zuvo {

namespace {
using Getter = QString (AppLocalizations::*)() const;

// Scans the rows in order and stops at the first match. Just the value is lower-cased, so a row's
// name must be written in lower case or it can never match: " Kids7 " becomes "kids7" and finds
// its row.
QString lookup(const QString &value, const AppLocalizations &texts,
               std::initializer_list<std::pair<const char *, Getter>> table)
{
    const QString key = value.trimmed().toLower();
    for (const auto &[name, getter] : table) {
        if (key == QLatin1String(name))
            return (texts.*getter)();
    }
    // Returns the value and not the key, so " OVA " keeps its spaces and capitals.
    return value;
}
} // namespace

QString localizedAgeRating(const QString &value, const AppLocalizations &texts)
{
    return lookup(value, texts,
                  { { "all", &AppLocalizations::ageRatingAll },
                    { "kids7", &AppLocalizations::ageRatingKids7 },
                    { "teens13", &AppLocalizations::ageRatingTeens13 },
                    { "teens16", &AppLocalizations::ageRatingTeens16 },
                    { "adults18", &AppLocalizations::ageRatingAdults18 },
                    { "explicit", &AppLocalizations::ageRatingExplicit } });
}

QString localizedAnimationFormat(const QString &value, const AppLocalizations &texts)
{
    return lookup(value, texts,
                  { { "2d", &AppLocalizations::animationFormat2d },
                    { "3d", &AppLocalizations::animationFormat3d } });
}

QString localizedMediaFormat(const QString &value, const AppLocalizations &texts)
{
    // Here "cinema" and "movie" share one label, while localizedAnimeType() has a separate label
    // for "movie"; the tables can't be merged.
    return lookup(value, texts,
                  { { "series", &AppLocalizations::mediaFormatSeries },
                    { "cinema", &AppLocalizations::mediaFormatCinema },
                    { "movie", &AppLocalizations::mediaFormatCinema } });
}

// Takes a single name. "japanese, english" matches no row and comes back whole, which is why
// infoCardDetail() splits a list first.
QString localizedLanguageName(const QString &value, const AppLocalizations &texts)
{
    return lookup(value, texts,
                  { { "chinese", &AppLocalizations::languageChinese },
                    { "japanese", &AppLocalizations::languageJapanese },
                    { "english", &AppLocalizations::languageEnglish },
                    { "korean", &AppLocalizations::languageKorean },
                    { "persian", &AppLocalizations::languagePersian } });
}

QString localizedAnimeType(const QString &wireValue, const AppLocalizations &texts)
{
    return lookup(wireValue, texts,
                  { { "anime", &AppLocalizations::animeTypeAnime },
                    { "movie", &AppLocalizations::animeTypeMovie },
                    { "series", &AppLocalizations::animeTypeSeries },
                    { "donghua", &AppLocalizations::animeTypeDonghua },
                    { "animation", &AppLocalizations::animeTypeAnimation } });
}

QString localizedAnimeType(AnimeTypeEnum type, const AppLocalizations &texts)
{
    // With no default case, a compiler that checks switches over enums can point out an enumerator
    // added later without a label.
    switch (type) {
    case AnimeTypeEnum::anime:
        return texts.animeTypeAnime();
    case AnimeTypeEnum::movie:
        return texts.animeTypeMovie();
    case AnimeTypeEnum::series:
        return texts.animeTypeSeries();
    case AnimeTypeEnum::donghua:
        return texts.animeTypeDonghua();
    case AnimeTypeEnum::animation:
        return texts.animeTypeAnimation();
    }
    // A value outside the enumerators gives a null string, unlike the string overload, which hands
    // its input back.
    return {};
}

QString localizedAnimeStatus(const QString &wireValue, const AppLocalizations &texts)
{
    // The underscores are part of the match: "finished season" with a space comes back as it is.
    return lookup(wireValue, texts,
                  { { "releasing", &AppLocalizations::animeStatusReleasing },
                    { "finished_season", &AppLocalizations::animeStatusFinishedSeason },
                    { "finished_series", &AppLocalizations::animeStatusFinishedSeries },
                    { "not_yet_aired", &AppLocalizations::animeStatusNotYetAired },
                    { "cancelled", &AppLocalizations::animeStatusCancelled } });
}

} // namespace zuvo
