/*
 * Supplies the English wording behind the AppLocalizations interface. Texts that never change sit
 * in one X-macro list, ZUVO_EN_TEXTS, which pairs a key with its wording; applying ZUVO_L10N_EN to
 * the list turns each pair into a method definition. Texts with a changing part are written by
 * hand below it and join literal pieces around the caller's argument. The methods read no state,
 * so they can be called in any order, and the same arguments give the same text. Numbers, apart
 * from the one in server(), arrive as finished text, so rounding, grouping and choice of digits
 * are settled before the call.
 */
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
#define ZUVO_EN_TEXTS(X)                                                              \
    X(today, "Today")                                                                 \
    X(yesterday, "Yesterday")                                                         \
    X(broadcastStatusDelayed, "Delayed")                                              \
    X(broadcastStatusPostponed, "Postponed")                                          \
    X(broadcastStatusEarly, "Early")                                                  \
    X(broadcastStatusPaused, "Paused")                                                \
    X(ageRatingAll, "All ages")                                                       \
    X(ageRatingKids7, "7+")                                                           \
    X(ageRatingTeens13, "13+")                                                        \
    X(ageRatingTeens16, "16+")                                                        \
    X(ageRatingAdults18, "18+")                                                       \
    X(ageRatingExplicit, "Explicit")                                                  \
    X(animationFormat2d, "2D")                                                        \
    X(animationFormat3d, "3D")                                                        \
    X(mediaFormatSeries, "Series")                                                    \
    X(mediaFormatCinema, "Cinema")                                                    \
    X(languageChinese, "Chinese")                                                     \
    X(languageJapanese, "Japanese")                                                   \
    X(languageEnglish, "English")                                                     \
    X(languageKorean, "Korean")                                                       \
    X(languagePersian, "Persian")                                                     \
    X(animeTypeAnime, "Anime")                                                        \
    X(animeTypeMovie, "Movie")                                                        \
    X(animeTypeSeries, "Series")                                                      \
    X(animeTypeDonghua, "Donghua")                                                    \
    X(animeTypeAnimation, "Animation")                                                \
    X(animeStatusReleasing, "Releasing")                                              \
    X(animeStatusFinishedSeason, "Finished Season")                                   \
    X(animeStatusFinishedSeries, "Finished Series")                                   \
    X(animeStatusNotYetAired, "Not Yet Aired")                                        \
    X(animeStatusCancelled, "Cancelled")                                              \
    X(infoCardEpisode, "Episode")                                                     \
    X(infoCardSeason, "Season")                                                       \
    X(infoCardDuration, "Duration")                                                   \
    X(mediaFormat, "Media format")                                                    \
    X(infoCardAnimationFormat, "Animation format")                                    \
    X(ageRating, "Age rating")                                                        \
    X(infoCardReleaseDate, "Release Date")                                            \
    X(infoCardLanguage, "Language")                                                   \
    X(infoCardStudio, "Studio")                                                       \
    X(copyLink, "Copy link")                                                          \
    X(linkNotWebAddress, "The link was not opened: it is not a web address.")         \
    X(selectYear, "Select year")                                                      \
    X(details, "Details")                                                             \
    X(errorStateTitle, "Something went wrong")                                        \
    X(errorStateSubtitle, "Please check your connection and try again.")              \
    X(errorStateMessage, "An error occurred")                                         \
    X(tryAgain, "Try Again")                                                          \
    X(back, "Back")                                                                   \
    X(newUpdateAvailable, "New update available")                                     \
    X(downloadLatestVersion, "Download latest version")                               \
    X(close, "Close")                                                                 \
    X(navHome, "Home")                                                                \
    X(navSearch, "Search")                                                            \
    X(navFavorite, "Favorite")                                                        \
    X(navProfile, "Profile")                                                          \
    X(appName, "Zuvo")                                                                \
    X(homeSubtitle, "Discover amazing anime")                                         \
    X(logIn, "LogIn")                                                                 \
    X(viewAll, "View all")                                                            \
    X(todayAiring, "Today Airing")                                                    \
    X(todayAiringSubtitle, "Anime coming out today")                                  \
    X(noAiringToday, "No airing content for today")                                   \
    X(seeOtherDays, "See other days")                                                 \
    X(latestEpisodeTitle, "Latest Episode")                                           \
    X(latestEpisodeSubtitle, "New Episodes to our library")                           \
    X(latestAnimeTitle, "Latest anime")                                               \
    X(latestAnimeSubtitle, "Recently added anime")                                    \
    X(latestDonghuaTitle, "Latest donghua")                                           \
    X(latestDonghuaSubtitle, "Recently added donghua")                                \
    X(popularAnimeTitle, "Popular anime")                                             \
    X(popularAnimeSubtitle, "Trending anime worldwide")                               \
    X(popularDonghuaTitle, "Popular donghua")                                         \
    X(popularDonghuaSubtitle, "Trending donghua worldwide")                           \
    X(topRatedAnimeTitle, "Top rated anime")                                          \
    X(topRatedAnimeSubtitle, "Highest rated anime")                                   \
    X(topRatedDonghuaTitle, "Top rated donghua")                                      \
    X(topRatedDonghuaSubtitle, "Highest rated donghua")                               \
    X(searchSubtitle, "Find your next favorite anime")                                \
    X(searchHint, "Search anime, donghua, characters...")                             \
    X(clearSearch, "Clear search")                                                    \
    X(filters, "Filters")                                                             \
    X(clearFilters, "Clear filters")                                                  \
    X(trendingSearches, "Trending Searches")                                          \
    X(genres, "Genres")                                                               \
    X(sortTopRated, "Top Rated")                                                      \
    X(sortRecent, "Recent")                                                           \
    X(sortPopularNow, "Popular Now")                                                  \
    X(averageScore, "Average score")                                                  \
    X(filterStatus, "Status")                                                         \
    X(filterType, "Type")                                                             \
    X(filterContentLanguage, "Content language")                                      \
    X(minScore, "Min score")                                                          \
    X(maxScore, "Max score")                                                          \
    X(filterReleaseYear, "Release year")                                              \
    X(filterAiringDay, "Airing day")                                                  \
    X(filterSortBy, "Sort by")                                                        \
    X(apply, "Apply")                                                                 \
    X(anyScore, "Any")                                                                \
    X(favoritesSubtitle, "Your favorites, always within reach")                       \
    X(favoritesLoginPrompt, "To view and manage your favorites, please log in to your account") \
    X(birthdayGreetingTitle, "Happy Birthday!")                                       \
    X(birthdayGreetingMessage, "Go to Profile, open your profile details, and tap Claim Birthday Gift to receive your reward.") \
    X(goToProfile, "Go to Profile")                                                   \
    X(cancel, "Cancel")                                                               \
    X(skip, "Skip")
// clang-format on

ZUVO_EN_TEXTS(ZUVO_L10N_EN)

QString AppLocalizationsEn::localeName() const { return QStringLiteral("en"); }

// QString::number writes n in base ten without digit grouping, so 1200 gives "Server 1200". There
// is no range check: 0 gives "Server 0" and a negative n keeps its minus sign.
QString AppLocalizationsEn::server(int n) const { return QStringLiteral("Server ") + QString::number(n); }

// The address goes last and unaltered, with no full stop after it, so a reader who copies the end
// of the message gets just the address. An empty address leaves the sentence ending in its colon
// and space. The fixed text linkNotWebAddress is the counterpart that shows no address.
QString AppLocalizationsEn::linkNotOpened(const QString &address) const
{
    // Joining with + keeps percent sequences in the address, such as %20, exactly as they came.
    // The result should not be used as a pattern for QString::arg, which would take %20 for a
    // place marker and replace it.
    return QStringLiteral("The link could not be opened. You can open it yourself: ") + address;
}

// The argument counts thousands, not single Toman: for 250,000 Toman the caller passes "250" and
// gets "250 thousand Toman". Passing "250000" would state a price a thousand times too high, since
// nothing is divided here.
QString AppLocalizationsEn::priceTomanThousands(const QString &t) const
{
    // The space at the start of the literal is the only separator between number and word; without
    // it the result would read "250thousand Toman".
    return t + QStringLiteral(" thousand Toman");
}

// Takes a price already split in two: 1,250,000 Toman is m "1" and t "250", giving "1 million 250
// thousand Toman". The second part has to be what remains after the millions, below 1000, not the
// total number of thousands. A remainder of "0" is still spelled out, as in "2 million 0 thousand
// Toman", so whole millions belong in priceTomanMillionsOnly.
QString AppLocalizationsEn::priceTomanMillions(const QString &m, const QString &t) const
{
    // Both arguments are strings, so the compiler cannot notice a swap: "250" and "1" in the wrong
    // order would read "250 million 1 thousand Toman".
    return m + QStringLiteral(" million ") + t + QStringLiteral(" thousand Toman");
}

// Meant for prices with no thousands left over: 3,000,000 Toman is passed as "3". The method
// cannot tell whether a remainder was dropped, so the caller must test for one before choosing
// this form.
QString AppLocalizationsEn::priceTomanMillionsOnly(const QString &m) const
{
    // English keeps "million" unchanged after a number, so "1 million Toman" and "3 million Toman"
    // come from the same literal without a plural case.
    return m + QStringLiteral(" million Toman");
}

// Uses the same unit as priceTomanThousands, so "90" stands for 90,000 Toman a month. The wording
// is spelled out again rather than built on that method, which means a change to the currency
// wording has to be made in both.
QString AppLocalizationsEn::priceTomanThousandsPerMonth(const QString &t) const
{
    // The period is part of the sentence here, so callers must not add their own; "90" already
    // gives "90 thousand Toman / month".
    return t + QStringLiteral(" thousand Toman / month");
}

// Follows the split of priceTomanMillions: 1,250,000 Toman a month is "1" and "250", giving "1
// million 250 thousand Toman / month". The period applies to the whole sum, so it appears once,
// after the thousands.
QString AppLocalizationsEn::priceTomanMillionsPerMonth(const QString &m, const QString &t) const
{
    // The middle literal has a space on both sides because it stands between two arguments; the
    // last one needs a space only in front.
    return m + QStringLiteral(" million ") + t + QStringLiteral(" thousand Toman / month");
}

// The monthly form for whole millions, so "2" gives "2 million Toman / month". As with the form
// without a period, any remainder must have been ruled out by the caller.
QString AppLocalizationsEn::priceTomanMillionsOnlyPerMonth(const QString &m) const
{
    // Only the number varies; an empty argument would leave the text starting with a space and the
    // word "million".
    return m + QStringLiteral(" million Toman / month");
}

// Expects a plain count of minutes as text; hours are not split off, so "125" becomes "125 min".
QString AppLocalizationsEn::durationMinutes(const QString &minutes) const
{
    // The abbreviation "min" serves one and many alike, so no singular case is needed.
    return minutes + QStringLiteral(" min");
}

// The year is shown as context for the month choice: "2024" gives "Select month (2024)". It is not
// parsed, so the calendar and digits are whatever the caller used.
QString AppLocalizationsEn::selectMonth(const QString &year) const
{
    // The opening bracket sits at the end of the literal and its partner is added as a single
    // character; a change to one has to be matched in the other.
    return QStringLiteral("Select month (") + year + QLatin1Char(')');
}

// Returns one snapshot of the countdown and keeps no timer. For a running display the caller asks
// again with each new value, for example "5" and then "4".
QString AppLocalizationsEn::offlineCountdown(const QString &seconds) const
{
    // The number falls in the middle of the sentence, so the first literal ends with a space and
    // the second starts with one.
    return QStringLiteral("Automatically switching to offline mode in ") + seconds
        + QStringLiteral(" seconds");
}

// The version is treated as opaque text: "2.4.1" gives "Version 2.4.1". A value that brings its
// own prefix, such as "v2", would show both, as "Version v2".
QString AppLocalizationsEn::versionLabel(const QString &version) const
{
    // The label and the space after it come from here, so callers pass the bare version.
    return QStringLiteral("Version ") + version;
}

// Puts the search words in straight double quotes, so that they stand apart from the heading:
// naruto gives Results for "naruto". The query is not trimmed or shortened, and an empty one
// leaves an empty pair of quotes.
QString AppLocalizationsEn::resultsFor(const QString &query) const
{
    // The opening quote is escaped because it lies inside a string literal; the closing one is a
    // character literal and needs no backslash.
    return QStringLiteral("Results for \"") + query + QLatin1Char('"');
}

} // namespace zuvo
