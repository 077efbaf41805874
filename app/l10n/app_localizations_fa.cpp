/*
 * Supplies the Persian wording behind the same kind of interface as the English table: fixed texts
 * form one X-macro list handed to ZUVO_L10N_FA, and texts with a changing part are methods that
 * join literals around their arguments. Strings are stored in reading order, and the display's
 * bidirectional text handling places them from right to left. Word order is chosen per sentence,
 * so an argument may stand elsewhere than in English. The methods hold no state, and arguments go
 * in as given, so Persian digits appear in a price or duration only if the caller supplies them.
 */
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
#define ZUVO_FA_TEXTS(X)                                                                        \
    X(today, "امروز")                                                                             \
    X(yesterday, "دیروز")                                                                         \
    X(broadcastStatusDelayed, "تأخیر")                                                            \
    X(broadcastStatusPostponed, "به تعویق افتاده")                                                 \
    X(broadcastStatusEarly, "زودتر از موعد")                                                       \
    X(broadcastStatusPaused, "متوقف شده")                                                         \
    X(ageRatingAll, "همه سنین")                                                                   \
    X(ageRatingKids7, "۷+")                                                                       \
    X(ageRatingTeens13, "۱۳+")                                                                    \
    X(ageRatingTeens16, "۱۶+")                                                                    \
    X(ageRatingAdults18, "۱۸+")                                                                   \
    X(ageRatingExplicit, "صریح")                                                                  \
    X(animationFormat2d, "دوبعدی")                                                                \
    X(animationFormat3d, "سه\u200Cبعدی")                                                          \
    X(mediaFormatSeries, "سریال")                                                                 \
    X(mediaFormatCinema, "سینمایی")                                                               \
    X(languageChinese, "چینی")                                                                    \
    X(languageJapanese, "ژاپنی")                                                                  \
    X(languageEnglish, "انگلیسی")                                                                 \
    X(languageKorean, "کره\u200Cای")                                                              \
    X(languagePersian, "فارسی")                                                                   \
    X(animeTypeAnime, "انیمه")                                                                    \
    X(animeTypeMovie, "فیلم")                                                                     \
    X(animeTypeSeries, "سریال")                                                                   \
    X(animeTypeDonghua, "دونگهوا")                                                                \
    X(animeTypeAnimation, "انیمیشن")                                                              \
    X(animeStatusReleasing, "در حال پخش")                                                         \
    X(animeStatusFinishedSeason, "پایان فصل")                                                     \
    X(animeStatusFinishedSeries, "پایان سریال")                                                   \
    X(animeStatusNotYetAired, "هنوز پخش نشده")                                                    \
    X(animeStatusCancelled, "لغو شده")                                                            \
    X(infoCardEpisode, "قسمت")                                                                    \
    X(infoCardSeason, "فصل")                                                                      \
    X(infoCardDuration, "مدت زمان")                                                               \
    X(mediaFormat, "فرمت رسانه")                                                                  \
    X(infoCardAnimationFormat, "فرمت انیمیشن")                                                    \
    X(ageRating, "رده سنی")                                                                       \
    X(infoCardReleaseDate, "تاریخ انتشار")                                                        \
    X(infoCardLanguage, "زبان")                                                                   \
    X(infoCardStudio, "استودیو")                                                                  \
    X(copyLink, "کپی لینک")                                                                       \
    X(linkNotWebAddress, "لینک باز نشد: این لینک آدرس وب نیست.")                                  \
    X(selectYear, "انتخاب سال")                                                                   \
    X(details, "جزئیات")                                                                          \
    X(errorStateTitle, "مشکلی پیش آمد")                                                           \
    X(errorStateSubtitle, "اتصال خود را بررسی کنید و دوباره تلاش کنید.")                          \
    X(errorStateMessage, "خطای پیش آمده")                                                         \
    X(tryAgain, "تلاش مجدد")                                                                      \
    X(back, "بازگشت")                                                                             \
    X(newUpdateAvailable, "به\u200Cروزرسانی جدید موجود است")                                      \
    X(downloadLatestVersion, "دریافت نسخه جدید")                                                  \
    X(close, "بستن")                                                                              \
    X(navHome, "خانه")                                                                            \
    X(navSearch, "جستجو")                                                                         \
    X(navFavorite, "منتخب\u200Cها")                                                               \
    X(navProfile, "پروفایل")                                                                      \
    X(appName, "زوو")                                                                             \
    X(homeSubtitle, "انیمه\u200Cهای  خفن پیدا کن")                                                \
    X(logIn, "ورود")                                                                              \
    X(viewAll, "مشاهده همه")                                                                      \
    X(todayAiring, "روز پخش")                                                                     \
    X(todayAiringSubtitle, "انیمه\u200Cهای امروز")                                                \
    X(noAiringToday, "امروز محتوای پخشی وجود ندارد")                                              \
    X(seeOtherDays, "مشاهده روزهای دیگر")                                                         \
    X(latestEpisodeTitle, "قسمت جدید")                                                            \
    X(latestEpisodeSubtitle, "جدیدترین قسمت افزوده شده")                                          \
    X(latestAnimeTitle, "جدیدترین انیمه\u200Cها")                                                 \
    X(latestAnimeSubtitle, "انیمه\u200Cهای تازه افزوده شده")                                      \
    X(latestDonghuaTitle, "جدیدترین دونگهواها")                                                   \
    X(latestDonghuaSubtitle, "دونگهواهای تازه افزوده شده")                                        \
    X(popularAnimeTitle, "محبوب\u200Cترین انیمه\u200Cها")                                         \
    X(popularAnimeSubtitle, "انیمه\u200Cهای پرطرفدار")                                            \
    X(popularDonghuaTitle, "محبوب\u200Cترین دونگهواها")                                           \
    X(popularDonghuaSubtitle, "دونگهواهای پرطرفدار")                                              \
    X(topRatedAnimeTitle, "برترین انیمه\u200Cها")                                                 \
    X(topRatedAnimeSubtitle, "انیمه\u200Cهای با بالاترین امتیاز")                                 \
    X(topRatedDonghuaTitle, "برترین دونگهواها")                                                   \
    X(topRatedDonghuaSubtitle, "دونگهواهای با بالاترین امتیاز")                                   \
    X(searchSubtitle, "خیلی راحت انیمت\u200Cرو پیدا کن")                                          \
    X(searchHint, "جستجوی انیمه، دونگهوا، شخصیت\u200Cها...")                                      \
    X(clearSearch, "پاک کردن جستجو")                                                              \
    X(filters, "فیلترها")                                                                         \
    X(clearFilters, "پاک کردن فیلترها")                                                           \
    X(trendingSearches, "جستجوهای پرطرفدار")                                                      \
    X(genres, "ژانرها")                                                                           \
    X(sortTopRated, "برترین\u200Cها")                                                             \
    X(sortRecent, "جدیدترین\u200Cها")                                                             \
    X(sortPopularNow, "محبوب\u200Cترین\u200Cها")                                                  \
    X(averageScore, "میانگین امتیاز")                                                             \
    X(filterStatus, "وضعیت")                                                                      \
    X(filterType, "نوع")                                                                          \
    X(filterContentLanguage, "زبان محتوا")                                                        \
    X(minScore, "حداقل امتیاز")                                                                   \
    X(maxScore, "حداکثر امتیاز")                                                                  \
    X(filterReleaseYear, "سال انتشار")                                                            \
    X(filterAiringDay, "روز پخش")                                                                 \
    X(filterSortBy, "مرتب\u200Cسازی")                                                             \
    X(apply, "تایید")                                                                             \
    X(anyScore, "همه")                                                                            \
    X(favoritesSubtitle, "منتخب\u200Cهای تو، همیشه دم دست")                                       \
    X(favoritesLoginPrompt, "برای مشاهده و مدیریت لیست علاقه\u200Cمندی\u200Cها، ابتدا وارد حساب کاربری خود شوید") \
    X(birthdayGreetingTitle, "تولدت مبارک!")                                       \
    X(birthdayGreetingMessage, "به پروفایل بروید، جزئیات پروفایل را باز کنید و روی «دریافت هدیه تولد» بزنید تا پاداش خود را بگیرید.") \
    X(goToProfile, "برو به پروفایل")                                                   \
    X(cancel, "لغو")                                                                   \
    X(skip, "رد کردن")
// clang-format on

ZUVO_FA_TEXTS(ZUVO_L10N_FA)

QString AppLocalizationsFa::localeName() const { return QStringLiteral("fa"); }

// The order number stays in Latin digits.
QString AppLocalizationsFa::server(int n) const { return QStringLiteral("سرور ") + QString::number(n); }

// The address comes last in the stored string, after the colon. In a right-to-left line that end
// is drawn on the left, so the code must not move the address to the front to make it look right.
// It is inserted unaltered, and an empty one leaves the sentence ending after the colon.
QString AppLocalizationsFa::linkNotOpened(const QString &address) const
{
    return QStringLiteral("لینک باز نشد. می\u200Cتوانید خودتان آن را باز کنید: ") + address;
}

// The argument is a count of thousands, so 250,000 Toman is passed as "250". Digits are not
// converted: "250" stays in Latin digits and "۲۵۰" stays in Persian ones, so a caller wanting
// Persian prices converts them first.
QString AppLocalizationsFa::priceTomanThousands(const QString &t) const
{
    // The literal begins with a space, which keeps the number apart from the word هزار.
    return t + QStringLiteral(" هزار تومان");
}

// Expects the price split into millions and remaining thousands: 1,250,000 Toman is m "1" and t
// "250". A remainder of "0" would still be printed as zero thousand, so whole millions need
// priceTomanMillionsOnly instead.
QString AppLocalizationsFa::priceTomanMillions(const QString &m, const QString &t) const
{
    // The millions are stored first because they are read first; right-to-left display puts them
    // on the right without any reordering here. Swapped arguments would compile and state a
    // different price.
    return m + QStringLiteral(" میلیون ") + t + QStringLiteral(" هزار تومان");
}

// For sums with no thousands left over, so "3" stands for 3,000,000 Toman. No remainder reaches
// this method, so the choice between this form and priceTomanMillions lies with the caller.
QString AppLocalizationsFa::priceTomanMillionsOnly(const QString &m) const
{
    // The unit and the currency share one literal, since nothing varies between them; only the
    // number in front changes.
    return m + QStringLiteral(" میلیون تومان");
}

// Persian puts the period first, with ماهی ahead of the amount, where the English text ends in "/
// month". A caller therefore cannot get the monthly price by adding a suffix to
// priceTomanThousands and has to ask for this sentence as a whole.
QString AppLocalizationsFa::priceTomanThousandsPerMonth(const QString &t) const
{
    // The number now stands between two literals, so the first ends with a space and the second
    // starts with one. With "90" the text states 90 thousand Toman a month.
    return QStringLiteral("ماهی ") + t + QStringLiteral(" هزار تومان");
}

// Combines the leading period with the split of priceTomanMillions: for 1,250,000 Toman a month
// the arguments are "1" and "250". The period is named once and covers both parts of the sum.
QString AppLocalizationsFa::priceTomanMillionsPerMonth(const QString &m, const QString &t) const
{
    // Five pieces alternate between literal and argument. The spaces all belong to the literals,
    // so the numbers should arrive without padding, or gaps would double.
    return QStringLiteral("ماهی ") + m + QStringLiteral(" میلیون ") + t + QStringLiteral(" هزار تومان");
}

// The monthly form for whole millions: "2" stands for 2,000,000 Toman a month. A sum such as
// 2,500,000 needs priceTomanMillionsPerMonth, because nothing here would show the missing 500
// thousand.
QString AppLocalizationsFa::priceTomanMillionsOnlyPerMonth(const QString &m) const
{
    // Repeats the unit wording of priceTomanMillionsOnly with the period in front, so a change to
    // how millions are worded has to be made in both.
    return QStringLiteral("ماهی ") + m + QStringLiteral(" میلیون تومان");
}

// Takes the total minutes as text, so "24" gives the number followed by دقیقه. Nothing is
// converted to hours, and the digits keep the script they came in.
QString AppLocalizationsFa::durationMinutes(const QString &minutes) const
{
    // Persian nouns stay singular after a number, so the same word fits one minute and many.
    return minutes + QStringLiteral(" دقیقه");
}

// The year is put in brackets after the prompt, exactly as passed. The method does not convert
// between calendars, so a year from the Persian calendar, such as "1403", must already be one when
// it arrives.
QString AppLocalizationsFa::selectMonth(const QString &year) const
{
    // The brackets are written in reading order, opening first. Right-to-left display mirrors
    // their shapes, so swapping the two characters here to match the screen would turn them the
    // wrong way round.
    return QStringLiteral("انتخاب ماه (") + year + QLatin1Char(')');
}

// Words the time left for a single moment; the caller passes the remaining seconds as text and
// asks again when the number changes. Here the number comes near the end of the sentence and is
// followed by "seconds more", so "5" reads as five more seconds.
QString AppLocalizationsFa::offlineCountdown(const QString &seconds) const
{
    // The spaces next to the number belong to the literals on either side; losing one would run
    // the number into the neighbouring word.
    return QStringLiteral("انتقال خودکار به حالت آفلاین تا ") + seconds + QStringLiteral(" ثانیه دیگر");
}

// Adds the Persian word for version in front of the text it is given, so "2.4.1" keeps its dots
// and Latin digits. The value is not checked, and an empty one leaves only the label and its
// space.
QString AppLocalizationsFa::versionLabel(const QString &version) const
{
    // The label is stored before the number, the order in which it is read, even though it appears
    // on the right of it on screen.
    return QStringLiteral("نسخه ") + version;
}

// Shows the search words as typed, whether in Persian or Latin script, between double quotes. The
// quotes mark where the query starts and ends, which helps when it is in the same script as the
// words around it.
QString AppLocalizationsFa::resultsFor(const QString &query) const
{
    // These are straight quotes, unlike the « » pair used in birthdayGreetingMessage. Both ends
    // use the same character, so changing the style means editing the end of the literal and the
    // closing character together.
    return QStringLiteral("نتایج برای \"") + query + QLatin1Char('"');
}

} // namespace zuvo
