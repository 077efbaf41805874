#pragma once
// The text tables of the interface: one abstract table, an English and a Persian form.
#include "l10n/entries/account.h"
#include "l10n/entries/anime_detail.h"
#include "l10n/entries/birthday.h"
#include "l10n/entries/calendar.h"
#include "l10n/entries/checkout.h"
#include "l10n/entries/download_library.h"
#include "l10n/entries/episodes.h"
#include "l10n/entries/errors.h"
#include "l10n/entries/login.h"
#include "l10n/entries/payment.h"
#include "l10n/entries/player.h"
#include "l10n/entries/profile_details.h"
#include "l10n/entries/profile_pages.h"
#include "l10n/entries/settings.h"
#include "l10n/entries/startup.h"
#include "l10n/entries/tickets.h"

#include <QLocale>
#include <QString>
#include <memory>
#include <stdexcept>

class QObject;

namespace zuvo {

// Every fixed entry, in one list so that both tables must define each of them (a missing one
// leaves the table abstract) and tests can walk them all. The entries of each area of the
// interface come from its own list in l10n/entries/; their texts live in l10n/en/ and l10n/fa/.
#define ZUVO_L10N_FIXED_ENTRIES(X)                                                                 \
    /* day words */                                                                                \
    X(today)                                                                                       \
    X(yesterday)                                                                                   \
    /* broadcast status */                                                                         \
    X(broadcastStatusDelayed)                                                                      \
    X(broadcastStatusPostponed)                                                                    \
    X(broadcastStatusEarly)                                                                        \
    X(broadcastStatusPaused)                                                                       \
    /* anime metadata */                                                                           \
    X(ageRatingAll)                                                                                \
    X(ageRatingKids7)                                                                              \
    X(ageRatingTeens13)                                                                            \
    X(ageRatingTeens16)                                                                            \
    X(ageRatingAdults18)                                                                           \
    X(ageRatingExplicit)                                                                           \
    X(animationFormat2d)                                                                           \
    X(animationFormat3d)                                                                           \
    X(mediaFormatSeries)                                                                           \
    X(mediaFormatCinema)                                                                           \
    X(languageChinese)                                                                             \
    X(languageJapanese)                                                                            \
    X(languageEnglish)                                                                             \
    X(languageKorean)                                                                              \
    X(languagePersian)                                                                             \
    X(animeTypeAnime)                                                                              \
    X(animeTypeMovie)                                                                              \
    X(animeTypeSeries)                                                                             \
    X(animeTypeDonghua)                                                                            \
    X(animeTypeAnimation)                                                                          \
    X(animeStatusReleasing)                                                                        \
    X(animeStatusFinishedSeason)                                                                   \
    X(animeStatusFinishedSeries)                                                                   \
    X(animeStatusNotYetAired)                                                                      \
    X(animeStatusCancelled)                                                                        \
    /* info cards of the detail page; the filter sheet names its fields with them */               \
    X(infoCardEpisode)                                                                             \
    X(infoCardSeason)                                                                              \
    X(infoCardDuration)                                                                            \
    X(mediaFormat)                                                                                 \
    X(infoCardAnimationFormat)                                                                     \
    X(ageRating)                                                                                   \
    X(infoCardReleaseDate)                                                                         \
    X(infoCardLanguage)                                                                            \
    X(infoCardStudio)                                                                              \
    X(copyLink)                                                                                    \
    X(linkNotWebAddress)                                                                           \
    /* date picker */                                                                              \
    X(selectYear)                                                                                  \
    /* carousel */                                                                                 \
    X(details)                                                                                     \
    /* error state */                                                                              \
    X(errorStateTitle)                                                                             \
    X(errorStateSubtitle)                                                                          \
    X(errorStateMessage)                                                                           \
    X(tryAgain)                                                                                    \
    X(back)                                                                                        \
    /* update screens */                                                                           \
    X(newUpdateAvailable)                                                                          \
    X(downloadLatestVersion)                                                                       \
    X(close)                                                                                       \
    /* main shell */                                                                               \
    X(navHome)                                                                                     \
    X(navSearch)                                                                                   \
    X(navFavorite)                                                                                 \
    X(navProfile)                                                                                  \
    /* home */                                                                                     \
    X(appName)                                                                                     \
    X(homeSubtitle)                                                                                \
    X(logIn)                                                                                       \
    X(viewAll)                                                                                     \
    X(todayAiring)                                                                                 \
    X(todayAiringSubtitle)                                                                         \
    X(noAiringToday)                                                                               \
    X(seeOtherDays)                                                                                \
    X(latestEpisodeTitle)                                                                          \
    X(latestEpisodeSubtitle)                                                                       \
    X(latestAnimeTitle)                                                                            \
    X(latestAnimeSubtitle)                                                                         \
    X(latestDonghuaTitle)                                                                          \
    X(latestDonghuaSubtitle)                                                                       \
    X(popularAnimeTitle)                                                                           \
    X(popularAnimeSubtitle)                                                                        \
    X(popularDonghuaTitle)                                                                         \
    X(popularDonghuaSubtitle)                                                                      \
    X(topRatedAnimeTitle)                                                                          \
    X(topRatedAnimeSubtitle)                                                                       \
    X(topRatedDonghuaTitle)                                                                        \
    X(topRatedDonghuaSubtitle)                                                                     \
    /* search */                                                                                   \
    X(searchSubtitle)                                                                              \
    X(searchHint)                                                                                  \
    X(clearSearch)                                                                                 \
    X(filters)                                                                                     \
    X(clearFilters)                                                                                \
    X(trendingSearches)                                                                            \
    X(genres)                                                                                      \
    /* filter sheet */                                                                             \
    X(sortTopRated)                                                                                \
    X(sortRecent)                                                                                  \
    X(sortPopularNow)                                                                              \
    X(averageScore)                                                                                \
    X(filterStatus)                                                                                \
    X(filterType)                                                                                  \
    X(filterContentLanguage)                                                                       \
    X(minScore)                                                                                    \
    X(maxScore)                                                                                    \
    X(filterReleaseYear)                                                                           \
    X(filterAiringDay)                                                                             \
    X(filterSortBy)                                                                                \
    X(apply)                                                                                       \
    X(anyScore)                                                                                    \
    /* favourites */                                                                               \
    X(favoritesSubtitle)                                                                           \
    X(favoritesLoginPrompt)                                                                        \
    /* birthday greeting */                                                                        \
    X(birthdayGreetingTitle)                                                                       \
    X(birthdayGreetingMessage)                                                                     \
    X(goToProfile)                                                                                 \
    X(cancel)                                                                                      \
    /* passing over a step */                                                                      \
    X(skip)                                                                                        \
    ZUVO_L10N_TICKETS_ENTRIES(X)                                                                   \
    ZUVO_L10N_ACCOUNT_ENTRIES(X)                                                                   \
    ZUVO_L10N_LOGIN_ENTRIES(X)                                                                     \
    ZUVO_L10N_PROFILE_PAGES_ENTRIES(X)                                                             \
    ZUVO_L10N_PROFILE_DETAILS_ENTRIES(X)                                                           \
    ZUVO_L10N_BIRTHDAY_ENTRIES(X)                                                                  \
    ZUVO_L10N_SETTINGS_ENTRIES(X)                                                                  \
    ZUVO_L10N_EPISODES_ENTRIES(X)                                                                  \
    ZUVO_L10N_PLAYER_ENTRIES(X)                                                                    \
    ZUVO_L10N_CHECKOUT_ENTRIES(X)                                                                  \
    ZUVO_L10N_PAYMENT_ENTRIES(X)                                                                   \
    ZUVO_L10N_ANIME_DETAIL_ENTRIES(X)                                                              \
    ZUVO_L10N_DOWNLOAD_LIBRARY_ENTRIES(X)                                                          \
    ZUVO_L10N_ERRORS_ENTRIES(X)                                                                    \
    ZUVO_L10N_STARTUP_ENTRIES(X)                                                                   \
    ZUVO_L10N_CALENDAR_ENTRIES(X)

// Entries that read the same in both languages: one text each, which the abstract table answers
// (defined with ZUVO_L10N_BOTH in their area's English file).
#define ZUVO_L10N_SHARED_ENTRIES(X) ZUVO_L10N_PLAYER_SHARED_ENTRIES(X)

// Thrown by lookupAppLocalizations for a language without a table.
class UnsupportedLocaleError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // "en" or "fa".
    virtual QString localeName() const = 0;

#define ZUVO_L10N_DECLARE(key) virtual QString key() const = 0;
    ZUVO_L10N_FIXED_ENTRIES(ZUVO_L10N_DECLARE)
#undef ZUVO_L10N_DECLARE

#define ZUVO_L10N_DECLARE_SHARED(key) QString key() const;
    ZUVO_L10N_SHARED_ENTRIES(ZUVO_L10N_DECLARE_SHARED)
#undef ZUVO_L10N_DECLARE_SHARED

    // Parametrised entries. Numbers arrive as texts: callers decide the digits.
    virtual QString server(int n) const = 0;
    // A link the system did not open, named for the user to open by hand.
    virtual QString linkNotOpened(const QString &address) const = 0;
    virtual QString priceTomanThousands(const QString &t) const = 0;
    virtual QString priceTomanMillions(const QString &m, const QString &t) const = 0;
    virtual QString priceTomanMillionsOnly(const QString &m) const = 0;
    virtual QString priceTomanThousandsPerMonth(const QString &t) const = 0;
    virtual QString priceTomanMillionsPerMonth(const QString &m, const QString &t) const = 0;
    virtual QString priceTomanMillionsOnlyPerMonth(const QString &m) const = 0;
    virtual QString durationMinutes(const QString &minutes) const = 0;
    virtual QString selectMonth(const QString &year) const = 0;
    virtual QString offlineCountdown(const QString &seconds) const = 0;
    virtual QString versionLabel(const QString &version) const = 0;
    virtual QString resultsFor(const QString &query) const = 0;

    // The table of the localisation scope around the context, or nullptr outside every scope.
    static const AppLocalizations *of(const QObject *context);

    // Process-wide stateless instances.
    static const AppLocalizations &english();
    static const AppLocalizations &persian();
    // The Persian table or the English one, for code that carries the language as a flag.
    static const AppLocalizations &forPersian(bool usePersian)
    {
        return usePersian ? persian() : english();
    }

    // The two languages with a table, in order.
    static QStringList supportedLanguages();
    static bool isSupported(const QLocale &locale);
};

// Defines one entry of ZUVO_L10N_SHARED_ENTRIES for both tables.
#define ZUVO_L10N_BOTH(key, text)                                                                  \
    QString AppLocalizations::key() const { return QStringLiteral(text); }

// A new table for the locale's language; throws UnsupportedLocaleError for any language but
// English and Persian.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale);
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &languageCode);

// The standard resolution of a stored language code to a supported one: Persian only for "fa",
// English for everything else (the first supported language).
QString resolveLanguageCode(const QString &languageCode);

// Localisation scope: the language an object tree is shown in. Set on a root object; every
// descendant finds it through its parent chain.
void setLocalizationScope(QObject *root, const QString &languageCode);
// The language of the nearest scope, or an empty text outside every scope.
QString localizationScopeLanguage(const QObject *context);

// While it lives, a widget tree without a parent reads language and theme through `scope`: a
// route's screen is built, and reads its texts and colours, before its page joins the window.
class ParentlessWidgetScope
{
public:
    explicit ParentlessWidgetScope(const QObject *scope);
    ~ParentlessWidgetScope();
    ParentlessWidgetScope(const ParentlessWidgetScope &) = delete;
    ParentlessWidgetScope &operator=(const ParentlessWidgetScope &) = delete;

    // Where a widget tree that ends without a scope reads instead: the innermost scope alive,
    // or null. `top` is that tree's root.
    static const QObject *fallbackFor(const QObject *top);

private:
    const QObject *m_previous;
};

} // namespace zuvo
