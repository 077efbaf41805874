/*
 * Builds the option lists of the search filters, pairing a fixed value with a label taken from the
 * localized texts. The values do not depend on the interface language, so a chosen filter keeps
 * its meaning when the labels change. The lists keep the order written here, and the weekday list
 * alone takes most of its labels from QLocale.
 */
#include "features/search/data/model/search_filter_choices.h"

#include "l10n/app_localizations.h"

#include <QDate>
#include <QLocale>

namespace zuvo {

namespace {

using Options = SearchFilterChoices::Options;

SearchFilterOption<QString> option(const char *value, QString label)
{
    return { QString::fromLatin1(value), std::move(label) };
}

} // namespace

Options SearchFilterChoices::sortOptions(const AppLocalizations &t)
{
    return { option("top_rated", t.sortTopRated()), option("latest", t.sortRecent()),
        option("popular", t.sortPopularNow()), option("score", t.averageScore()) };
}

Options SearchFilterChoices::mediaFormatOptions(const AppLocalizations &t)
{
    return { option("series", t.mediaFormatSeries()), option("cinema", t.mediaFormatCinema()) };
}

Options SearchFilterChoices::ageRatingOptions(const AppLocalizations &t)
{
    return { option("all", t.ageRatingAll()), option("kids7", t.ageRatingKids7()),
        option("teens13", t.ageRatingTeens13()), option("teens16", t.ageRatingTeens16()),
        option("adults18", t.ageRatingAdults18()), option("explicit", t.ageRatingExplicit()) };
}

Options SearchFilterChoices::contentLanguageOptions(const AppLocalizations &t)
{
    return { option("japanese", t.languageJapanese()), option("english", t.languageEnglish()),
        option("persian", t.languagePersian()), option("chinese", t.languageChinese()) };
}

Options SearchFilterChoices::typeOptions(const AppLocalizations &t)
{
    return { option("anime", t.animeTypeAnime()), option("donghua", t.animeTypeDonghua()),
        option("animation", t.animeTypeAnimation()) };
}

Options SearchFilterChoices::statusOptions(const AppLocalizations &t)
{
    return { option("releasing", t.animeStatusReleasing()),
        option("finished_season", t.animeStatusFinishedSeason()),
        option("finished_series", t.animeStatusFinishedSeries()),
        option("not_yet_aired", t.animeStatusNotYetAired()),
        option("cancelled", t.animeStatusCancelled()) };
}

Options SearchFilterChoices::airingDayOptions(const AppLocalizations &t)
{
    // These strings are the option values and stay English even when the labels are Persian.
    static const char *const days[]
        = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
    // Only the exact name "fa" selects Persian; any other locale name gets English day names.
    const QLocale locale(t.localeName() == u"fa" ? QLocale::Persian : QLocale::English);
    Options out { option("today", t.today()) };
    // The dates only serve to produce weekday numbers: i = 0 is 1 January 2024, a Monday (1), and
    // i = 6 is 7 January, a Sunday (7). The order of days must match this, or values and labels
    // drift apart.
    for (int i = 0; i < 7; ++i)
        out.append(option(
            days[i], locale.dayName(QDate(2024, 1, 1 + i).dayOfWeek(), QLocale::LongFormat)));
    return out;
}

} // namespace zuvo
