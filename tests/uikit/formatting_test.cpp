/*
 * Fixes the exact text users read for prices, byte counts, catalogue labels, years, dates and
 * broadcast times, in English and in Persian. Most tests call a formatter with a localization
 * table and compare the result with a literal or with the table's own entry. Unknown input usually
 * comes back as it was, while input that is absent gives an empty string, nullopt or a dash,
 * depending on the formatter. Functions that speak of "today" receive that date as an argument, so
 * results do not depend on the clock. One test changes the process time zone and has to restore it
 * before others run.
 */
#include "core/extension/anime_meta_localization.h"
#include "core/extension/date_extensions.h"
#include "core/extension/price_extension.h"
#include "core/utils/date_format.h"
#include "core/utils/display_year.h"
#include "core/utils/format_bytes.h"
#include "core/utils/ltr_text_isolate.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;

namespace {
const AppLocalizations &en = AppLocalizations::english();
const AppLocalizations &fa = AppLocalizations::persian();
// Tables hold plain char pointers so that rows stay short; this decodes their UTF-8, which the
// Persian column needs.
QString q(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(Price, FormatToman)
{
    // Ten rials make one toman, and the amount is rounded to whole thousands of toman. 12'345'670
    // rials are 1'234'567 toman, shown as 1 million 235 thousand. A part that is zero is left out,
    // as in "2 million Toman". Persian texts also use Persian digits.
    const struct {
        double rials;
        const char *english;
        const char *persian;
    } cases[] = {
        { 123456, "12 thousand Toman", "۱۲ هزار تومان" },
        { 15'000'000, "1 million 500 thousand Toman", "۱ میلیون ۵۰۰ هزار تومان" },
        { 20'000'000, "2 million Toman", "۲ میلیون تومان" },
        { 10'000'000, "1 million Toman", "۱ میلیون تومان" },
        { 12'345'670, "1 million 235 thousand Toman", "۱ میلیون ۲۳۵ هزار تومان" },
        { 5'000, "1 thousand Toman", "۱ هزار تومان" }, // 500 toman: half a thousand rounds up
        // A rounded remainder of 1000 carries into the next million.
        { 9'995'000, "1 million Toman", "۱ میلیون تومان" },
        { 9'996'000, "1 million Toman", "۱ میلیون تومان" },
        { 19'996'000, "2 million Toman", "۲ میلیون تومان" },
        { 19'994'000, "1 million 999 thousand Toman", "۱ میلیون ۹۹۹ هزار تومان" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatToman(en, QStringLiteral("en"), c.rials), q(c.english)) << c.rials;
        EXPECT_EQ(formatToman(fa, QStringLiteral("fa"), c.rials), q(c.persian)) << c.rials;
    }
    // NaN cannot be rounded to a number of thousands, so the result is empty text rather than a
    // false price.
    EXPECT_EQ(formatToman(en, QStringLiteral("en"), std::nan("")), QString());
}

TEST(Price, FormatTomanPerMonth)
{
    // The monthly form follows the same rounding and changes the wording: Persian puts its word
    // for "monthly" in front, English adds "/ month" at the end.
    EXPECT_EQ(formatTomanPerMonth(fa, QStringLiteral("fa"), 990'000), q("ماهی ۹۹ هزار تومان"));
    EXPECT_EQ(formatTomanPerMonth(en, QStringLiteral("en"), 990'000), q("99 thousand Toman / month"));
    EXPECT_EQ(formatTomanPerMonth(en, QStringLiteral("en"), 15'000'000),
              q("1 million 500 thousand Toman / month"));
    EXPECT_EQ(formatTomanPerMonth(fa, QStringLiteral("fa"), 30'000'000), q("ماهی ۳ میلیون تومان"));
    // 9'999'000 rials are 999'900 toman, which round to 1000 thousand; the carry into millions has
    // to work in the monthly form too.
    EXPECT_EQ(formatTomanPerMonth(en, QStringLiteral("en"), 9'999'000), q("1 million Toman / month"));
}

TEST(Bytes, Boundaries)
{
    // The unit is picked from the exact count before rounding to two decimals. 1048575 is one byte
    // short of a megabyte, so it stays in KB and reads 1024.00 KB. Plain bytes have no decimals,
    // and a negative count is written in bytes.
    const struct {
        qint64 n;
        const char *text;
    } cases[] = {
        { -5, "-5 B" },
        { 0, "0 B" },
        { 1023, "1023 B" },
        { 1024, "1.00 KB" },
        { 1536, "1.50 KB" },
        { 1048575, "1024.00 KB" },
        { 1048576, "1.00 MB" },
        { 1073741823, "1024.00 MB" },
        { 1073741824, "1.00 GB" },
        { 5'905'580'032, "5.50 GB" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatBytes(c.n), q(c.text)) << c.n;
}

TEST(MetaLabels, TablesAndUnknownValues)
{
    // Lookup ignores case and surrounding spaces. A value the table does not know, such as "R"
    // here or "ova" and "klingon" below, is returned unchanged so the reader still sees something.
    EXPECT_EQ(localizedAgeRating(QStringLiteral("  Teens13 "), en), QStringLiteral("13+"));
    EXPECT_EQ(localizedAgeRating(QStringLiteral("kids7"), fa), fa.ageRatingKids7());
    EXPECT_EQ(localizedAgeRating(QStringLiteral("R"), en), QStringLiteral("R"));
    EXPECT_EQ(localizedAnimationFormat(QStringLiteral("3D"), fa), fa.animationFormat3d());
    EXPECT_EQ(localizedMediaFormat(QStringLiteral("movie"), en), QStringLiteral("Cinema"));
    EXPECT_EQ(localizedMediaFormat(QStringLiteral("ova"), fa), QStringLiteral("ova"));
    EXPECT_EQ(localizedLanguageName(QStringLiteral("Korean"), fa), fa.languageKorean());
    EXPECT_EQ(localizedLanguageName(QStringLiteral("klingon"), en), QStringLiteral("klingon"));
    EXPECT_EQ(localizedAnimeType(QStringLiteral("donghua"), fa), fa.animeTypeDonghua());
    EXPECT_EQ(localizedAnimeStatus(QStringLiteral("not_yet_aired"), en), QStringLiteral("Not Yet Aired"));
    EXPECT_EQ(localizedAnimeStatus(QStringLiteral("finished_season"), fa), fa.animeStatusFinishedSeason());
}

TEST(InfoCards, TitleIconDetail)
{
    // The title has three sources in order: a title that was supplied, then the table entry for
    // the key, then the key itself.
    EXPECT_EQ(infoCardTitle(QStringLiteral("studio"), QString(), fa), fa.infoCardStudio());
    EXPECT_EQ(infoCardTitle(QStringLiteral("studio"), QStringLiteral("Made by"), fa), QStringLiteral("Made by"));
    EXPECT_EQ(infoCardTitle(QStringLiteral("custom"), QString(), en), QStringLiteral("custom"));
    // The icon takes two steps: infoCardIconName chooses a name from the key, and
    // infoCardIconAsset turns the name into a path. A key without an icon of its own ends at the
    // information icon.
    EXPECT_EQ(infoCardIconAsset(infoCardIconName(QStringLiteral("studio"), QString())),
              QStringLiteral("assets/icons/buliding.svg"));
    EXPECT_EQ(infoCardIconAsset(infoCardIconName(QStringLiteral("season"), QString())),
              QStringLiteral("assets/icons/receive-square.svg"));
    EXPECT_EQ(infoCardIconAsset(infoCardIconName(QStringLiteral("custom"), QString())),
              QStringLiteral("assets/icons/information.svg"));
    EXPECT_EQ(infoCardIconAsset(QStringLiteral("Global")), QStringLiteral("assets/icons/global.svg"));

    // Zero minutes stays a bare "0"; the unit is added to the value 24.
    EXPECT_EQ(infoCardDetail(QStringLiteral("duration"), QStringLiteral("0"), en), QStringLiteral("0"));
    EXPECT_EQ(infoCardDetail(QStringLiteral("duration"), QStringLiteral("24"), en), QStringLiteral("24 min"));
    EXPECT_EQ(infoCardDetail(QStringLiteral("duration"), QStringLiteral("24"), fa), fa.durationMinutes("24"));
    // A list is split at commas, blank entries are dropped, and each remaining language is
    // localized before they are joined again.
    EXPECT_EQ(infoCardDetail(QStringLiteral("language"), QStringLiteral("japanese, ,english"), en),
              QStringLiteral("Japanese, English"));
    EXPECT_EQ(infoCardDetail(QStringLiteral("episode"), QStringLiteral(" 12 "), fa),
              QStringLiteral("12 ") + fa.infoCardEpisode());
    // The card shows just the year of the date, in the reader's calendar: 25 March 2019 falls a
    // few days into 1398.
    EXPECT_EQ(infoCardDetail(QStringLiteral("release_date"), QStringLiteral("2019-03-25"), fa), QStringLiteral("1398"));
    EXPECT_EQ(infoCardDetail(QStringLiteral("studio"), QStringLiteral("  "), en), QStringLiteral("\u2014"));
}

TEST(DisplayYear, Cases)
{
    // Gregorian 2019 spans parts of 1397 and 1398. A bare year has to give the later one, the same
    // as a date after the Jalali new year in March.
    EXPECT_EQ(getDisplayYear(QStringLiteral("2019"), fa), QStringLiteral("1398"));
    EXPECT_EQ(getDisplayYear(QStringLiteral("2019-03-25"), fa), QStringLiteral("1398"));
    EXPECT_EQ(getDisplayYear(QStringLiteral("2019-03-25T10:00:00Z"), en), QStringLiteral("2019"));
    EXPECT_EQ(getDisplayYear(QStringLiteral(" soon "), fa), QStringLiteral("soon"));
    EXPECT_EQ(getDisplayYear(QStringLiteral("   "), fa), QString());
    // Out of the Jalali range: the Gregorian year.
    EXPECT_EQ(getDisplayYear(QStringLiteral("5000"), fa), QStringLiteral("5000"));
}

TEST(DateFormat, TimesAndDurations)
{
    EXPECT_EQ(getLocalTime(std::nullopt), QString());
    EXPECT_EQ(getLocalTime(QDateTime(QDate(2024, 1, 1), QTime(7, 5))), QStringLiteral("07:05"));
    // Hours appear from one hour on and are neither wrapped at 24 nor cut to two digits, so 123
    // hours stay 123. Parts of a second are dropped, not rounded up.
    EXPECT_EQ(durationFormatFMT(59min + 59s), QStringLiteral("59:59"));
    EXPECT_EQ(durationFormatFMT(1h + 2min + 3s), QStringLiteral("01:02:03"));
    EXPECT_EQ(durationFormatFMT(123h), QStringLiteral("123:00:00"));
    EXPECT_EQ(durationFormatFMT(999ms), QStringLiteral("00:00"));
}

TEST(DateFormat, DayWordsAndDates)
{
    const QDate today(2024, 3, 21);
    const auto at = [](QDate d, QTime t) { return std::optional<QDateTime>(QDateTime(d, t)); };
    // Words depend on the calendar date, not on elapsed hours: 00:01 today and 23:59 the evening
    // before get different words. Two days back, or one day ahead, gives a numeric date.
    EXPECT_EQ(getLocalDateTime(en, at(today, QTime(0, 1)), today), en.today());
    EXPECT_EQ(getLocalDateTime(fa, at(today.addDays(-1), QTime(23, 59)), today), fa.yesterday());
    EXPECT_EQ(getLocalDateTime(en, at(today.addDays(-2), QTime(12, 0)), today), QStringLiteral("03/19/2024"));
    EXPECT_EQ(getLocalDateTime(en, at(today.addDays(1), QTime(12, 0)), today), QStringLiteral("03/22/2024"));
    EXPECT_EQ(getLocalDateTime(en, std::nullopt, today), QString());
    // The order changes with the calendar: year first for Jalali, month first for Gregorian.
    EXPECT_EQ(getLocalDateOnly(fa, QDateTime(QDate(2024, 3, 21), QTime(12, 0))), QStringLiteral("1403/01/02"));
    EXPECT_EQ(getLocalDateOnly(en, QDateTime(QDate(2024, 3, 21), QTime(12, 0))), QStringLiteral("03/21/2024"));
    // Out of the Jalali range: the Gregorian form.
    EXPECT_EQ(getLocalDateOnly(fa, QDateTime(QDate(3900, 1, 2), QTime(12, 0))), QStringLiteral("01/02/3900"));
}

TEST(DateFormat, DayWordsCountCalendarDaysAcrossDaylightSaving)
{
    // A day that is only 23 hours long must still be "Yesterday" at any hour of it.
    const QByteArray saved = qgetenv("TZ");
    // Local times are worked out from TZ, and the C library rereads it on tzset, so both calls are
    // needed before the first local QDateTime is made.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDate today(2024, 4, 1); // 31 March 2024 had 23 hours in Berlin
    // From 00:30 on 31 March to the start of 1 April only 22.5 hours pass, because the clock skips
    // one. Dividing hours by 24 would give zero days and the word "Today".
    const auto yesterdayEarly = QDateTime(QDate(2024, 3, 31), QTime(0, 30));
    EXPECT_EQ(getLocalDateTime(en, yesterdayEarly, today), en.yesterday());
    // The opposite trap: 30 March 23:30 is just 23.5 hours before 1 April begins, yet it lies two
    // calendar days back and must show its date.
    EXPECT_EQ(getLocalDateTime(en, QDateTime(QDate(2024, 3, 30), QTime(23, 30)), today),
              QStringLiteral("03/30/2024"));
    // A null value means TZ was not set, so it is removed rather than set to empty. The checks
    // above are EXPECTs, which do not leave the function, so a failed one still gets this far.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(DateFormat, BroadcastSlots)
{
    // Hour 24 and a text without minutes are refused. Seconds are accepted and dropped. English
    // uses a 12-hour clock, Persian keeps 24 hours.
    EXPECT_EQ(localizedTime(en, std::nullopt, QStringLiteral("24:00")), std::nullopt);
    EXPECT_EQ(localizedTime(en, std::nullopt, QStringLiteral("7")), std::nullopt);
    EXPECT_EQ(localizedTime(en, std::nullopt, QStringLiteral("07:05:00")), QStringLiteral("7:05 AM"));
    EXPECT_EQ(localizedTime(fa, std::nullopt, QStringLiteral("19:05")), QStringLiteral("19:05"));
    EXPECT_EQ(localizedDay(en, std::nullopt, QStringLiteral("Monday")), QStringLiteral("Monday"));
    EXPECT_EQ(localizedDay(fa, std::nullopt, QStringLiteral("Monday")), weekdayName(fa, 1));
    // Day names are matched with their case: "monday" is not recognized and comes back as written.
    EXPECT_EQ(localizedDay(en, std::nullopt, QStringLiteral("monday")), QStringLiteral("monday"));
    EXPECT_EQ(localizedDay(en, std::nullopt, QString()), std::nullopt);
    EXPECT_EQ(airingScheduleLabel(en, std::nullopt, QStringLiteral("Friday"), QStringLiteral("18:30")),
              QStringLiteral("Friday \u00B7 6:30 PM"));
    // With neither day nor time given, the last argument stands in as the whole label.
    EXPECT_EQ(airingScheduleLabel(en, std::nullopt, QString(), QString(), QStringLiteral("Sunday")),
              QStringLiteral("Sunday"));
    EXPECT_EQ(airingScheduleLabel(en, std::nullopt, QString(), QString()), std::nullopt);
    // A known next airing overrides the separate day and time texts, so Monday 01:00 is ignored
    // below.
    const QDateTime next = QDateTime(QDate(2024, 1, 3), QTime(12, 0)); // a local Wednesday noon
    EXPECT_EQ(airingScheduleLabel(en, next, QStringLiteral("Monday"), QStringLiteral("01:00")),
              QStringLiteral("Wednesday \u00B7 12:00 PM"));
}

TEST(DateFormat, BroadcastStatus)
{
    EXPECT_EQ(localizedBroadcastStatus(en, QStringLiteral("DELAYED")), QStringLiteral("Delayed"));
    EXPECT_EQ(localizedBroadcastStatus(fa, QStringLiteral("early")), fa.broadcastStatusEarly());
    // An unknown status gets a capital first letter and is otherwise untouched, underscore
    // included, even in Persian.
    EXPECT_EQ(localizedBroadcastStatus(fa, QStringLiteral("on_hold")), QStringLiteral("On_hold"));
    EXPECT_EQ(localizedBroadcastStatus(en, QString()), QString());
}

TEST(LtrIsolate, Wraps)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it, which keeps the text's order
    // inside right-to-left sentences. Empty text gets the pair too, so the marks stay balanced.
    EXPECT_EQ(asLtrIsolate(QString()), QString(QChar(0x2066)) + QChar(0x2069));
    EXPECT_EQ(asLtrIsolate(QStringLiteral("0912")), QChar(0x2066) + QStringLiteral("0912") + QChar(0x2069));
}
