/*
 * Pins down the conversion between Gregorian and Jalali dates, the month grids, day comparisons
 * and picker limits that work on such dates, and the labels shown for either calendar. Conversions
 * are checked in both directions, first against Qt's own Jalali calendar over two centuries, then
 * at fixed dates and at both ends of the supported range. Later tests that need a Jalali input
 * build it with JalaliDate::fromYmd and jalaliToDateOnly, so a conversion error shows up in them
 * too. The tests share no state and can run in any order.
 */
#include "share/calendar/calendar_labels.h"
#include "share/calendar/jalali_date.h"
#include "share/calendar/utils/calendar_bounds.h"
#include "share/calendar/utils/date_only.h"
#include "share/calendar/utils/month_days.h"

#include <QCalendar>
#include <gtest/gtest.h>

using namespace zuvo;

// Qt's Jalali calendar follows the 2820-year cycle, which parts from the 33-year-cycle
// calendar in two years of this range: it makes 1437 and 1470 leap where the 33-year cycle makes
// 1436 and 1469 leap. Everywhere else the two must agree day for day.
TEST(JalaliDate, AgreesWithQtJalaliCalendarEveryDay1900To2100)
{
    const QCalendar qtJalali(QCalendar::System::Jalali);
    // Inside a window the calendars are one day apart. On 2058-03-20 the 33-year cycle is still at
    // 1436/12/30 while Qt has begun 1437; Qt's own leap day closes 1437 on 2059-03-20, so both
    // start 1438 together the day after.
    const auto inKnownDivergence = [](const QDate &d) {
        return (d >= QDate(2058, 3, 20) && d <= QDate(2059, 3, 20))
            || (d >= QDate(2091, 3, 20) && d <= QDate(2092, 3, 19));
    };
    const QDate end(2100, 12, 31);
    for (QDate d(1900, 1, 1); d <= end; d = d.addDays(1)) {
        const QCalendar::YearMonthDay expected = qtJalali.partsFromDate(d);
        const JalaliDate j = JalaliDate::fromGregorian(d);
        const bool same = j.year == expected.year && j.month == expected.month && j.day == expected.day;
        // Checked both ways: the calendars must agree outside the windows and differ on each day
        // inside them, so a window drawn too wide fails as well. ASSERT stops at the first wrong
        // day instead of reporting thousands.
        ASSERT_EQ(same, !inKnownDivergence(d)) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(j.toGregorian(), d);
        if (same) {
            // Days of 1436 and 1469 that come before a window have equal parts, yet the calendars
            // already disagree on whether that year is leap. Hence the flags must differ there and
            // match in the other years.
            const bool leapDiffers = j.year == 1436 || j.year == 1437 || j.year == 1469 || j.year == 1470;
            ASSERT_EQ(j.isLeapYear == qtJalali.isLeapYear(expected.year), !leapDiffers);
            ASSERT_EQ(JalaliDate::fromYmd(expected.year, expected.month, expected.day).toGregorian(), d);
        }
    }
    // Inside the windows, the 33-year cycle's own leap days.
    EXPECT_EQ(JalaliDate::fromYmd(1436, 12, 30).toGregorian(), QDate(2058, 3, 20));
    EXPECT_EQ(JalaliDate::fromYmd(1469, 12, 30).toGregorian(), QDate(2091, 3, 20));
    EXPECT_FALSE(JalaliDate::isLeap(1437));
    EXPECT_FALSE(JalaliDate::isLeap(1470));
}

TEST(JalaliDate, ReferencePoints)
{
    EXPECT_EQ(JalaliDate::fromYmd(1300, 1, 1).toGregorian(), QDate(1921, 3, 21));
    EXPECT_EQ(JalaliDate::fromYmd(1403, 1, 1).toGregorian(), QDate(2024, 3, 20));
    EXPECT_EQ(JalaliDate::fromGregorian(QDate(2000, 1, 1)).julianDayNumber, 2451545);
    // Day number modulo 7 is 0 on Mondays: 1 January 2024 was a Monday.
    EXPECT_EQ(JalaliDate::fromGregorian(QDate(2024, 1, 1)).julianDayNumber % 7, 0);
    const JalaliDate j = JalaliDate::fromGregorian(QDate(2024, 3, 21));
    EXPECT_EQ((std::tuple { j.year, j.month, j.day }), (std::tuple { 1403, 1, 2 }));
}

TEST(JalaliDate, LeapYearsAndMonthLengths)
{
    const struct {
        int year;
        bool leap;
    } cases[] = { { 1399, true }, { 1400, false }, { 1401, false }, { 1402, false }, { 1403, true } };
    for (const auto &c : cases)
        EXPECT_EQ(JalaliDate::isLeap(c.year), c.leap) << c.year;
    EXPECT_EQ(JalaliDate::monthLength(1403, 12), 30);
    EXPECT_EQ(JalaliDate::monthLength(1402, 12), 29);
    EXPECT_EQ(JalaliDate::monthLength(1402, 6), 31);
    EXPECT_EQ(JalaliDate::monthLength(1402, 7), 30);
    // 1402 is not leap, so its month 12 ends at day 29; day 30 must be refused, not rolled over
    // into 1403.
    EXPECT_THROW(JalaliDate::fromYmd(1402, 12, 30), std::invalid_argument);
}

TEST(JalaliDate, SupportedRangeBounds)
{
    // The range is closed at both ends: 560-03-20 converts and the day before throws. At the top,
    // 3798-12-31 is 3177/10/11, so 3177/10/12 would be the first day of 3799 and throws from
    // either direction.
    EXPECT_EQ(JalaliDate::fromYmd(-61, 1, 1).toGregorian(), QDate(560, 3, 20));
    EXPECT_THROW(JalaliDate::fromGregorian(QDate(560, 3, 19)), CalendarRangeError);
    const JalaliDate last = JalaliDate::fromGregorian(QDate(3798, 12, 31));
    EXPECT_EQ((std::tuple { last.year, last.month, last.day }), (std::tuple { 3177, 10, 11 }));
    EXPECT_THROW(JalaliDate::fromGregorian(QDate(3799, 1, 1)), CalendarRangeError);
    EXPECT_THROW(JalaliDate::fromYmd(3177, 10, 12), CalendarRangeError);
    EXPECT_THROW(JalaliDate::fromYmd(-62, 12, 1), CalendarRangeError);
}

TEST(JalaliDate, AddMonthsCrossesYears)
{
    // Month 11 plus 3 is 14, which becomes month 2 of the next year; the day stays 15.
    const JalaliDate d = JalaliDate::fromYmd(1402, 11, 15).addMonths(3);
    EXPECT_EQ((std::tuple { d.year, d.month, d.day }), (std::tuple { 1403, 2, 15 }));
    // Going back from 1403/1/31 lands in month 12 of 1402, which has 29 days, so the day is cut to
    // 29 instead of spilling into the next month.
    const JalaliDate back = JalaliDate::fromYmd(1403, 1, 31).addMonths(-1);
    EXPECT_EQ((std::tuple { back.year, back.month, back.day }), (std::tuple { 1402, 12, 29 }));
}

namespace {
// Counts the empty cells before the first day. The size check comes first so that a grid without
// any day ends the loop instead of reading past the end.
int leadingBlanks(const MonthDayList &list)
{
    int n = 0;
    while (n < list.size() && !list.at(n))
        ++n;
    return n;
}
int trailingBlanks(const MonthDayList &list)
{
    int n = 0;
    while (n < list.size() && !list.at(list.size() - 1 - n))
        ++n;
    return n;
}
} // namespace

TEST(MonthDays, Grids)
{
    // 1403/1/1 is Wednesday 2024-03-20. With Saturday as first column, four cells stay empty, and
    // 4 + 31 days fill 35 cells exactly, which leaves no trailing blanks.
    const MonthDayList farvardin = jalaliMonthDays(dateOnlyFromYmd(2024, 3, 25));
    EXPECT_EQ(farvardin.size(), 35);
    EXPECT_EQ(leadingBlanks(farvardin), 4);
    EXPECT_EQ(trailingBlanks(farvardin), 0);
    EXPECT_EQ(farvardin.at(4)->date.date(), QDate(2024, 3, 20));
    EXPECT_EQ(farvardin.at(4)->label, QStringLiteral("1"));
    EXPECT_EQ(farvardin.last()->label, QStringLiteral("31"));

    // 1 March 2024 is a Friday. With Sunday as first column that makes 5 blanks; 5 + 31 = 36 cells
    // need a sixth week, so 6 of the 42 stay empty at the end.
    const MonthDayList march = gregorianMonthDays(dateOnlyFromYmd(2024, 3, 10));
    EXPECT_EQ(march.size(), 42);
    EXPECT_EQ(leadingBlanks(march), 5);
    EXPECT_EQ(trailingBlanks(march), 6);

    // Without the blanks at both ends, the grid size is the month length: 30 days for month 12 of
    // leap year 1403, and 29 for February 2024 below.
    const MonthDayList esfand1403 = jalaliMonthDays(jalaliToDateOnly(JalaliDate::fromYmd(1403, 12, 1)));
    EXPECT_EQ(esfand1403.size() - leadingBlanks(esfand1403) - trailingBlanks(esfand1403), 30);
    const MonthDayList feb2024 = gregorianMonthDays(dateOnlyFromYmd(2024, 2, 1));
    EXPECT_EQ(feb2024.size() - leadingBlanks(feb2024) - trailingBlanks(feb2024), 29);
}

TEST(DateOnly, Helpers)
{
    EXPECT_EQ(toApiYyyyMmDd(QDateTime(QDate(1990, 7, 4), QTime(23, 0))), QStringLiteral("1990-07-04"));
    const QDateTime first = dateOnlyFromYmd(2024, 1, 1);
    const QDateTime last = dateOnlyFromYmd(2024, 1, 31);
    // Both limits count as whole days whatever the hour: 23:59 on 31 January is still in range, 1
    // February is not.
    EXPECT_TRUE(isDateInRange(QDateTime(QDate(2024, 1, 1), QTime(23, 59)), first, last));
    EXPECT_TRUE(isDateInRange(QDateTime(QDate(2024, 1, 31), QTime(23, 59)), first, last));
    EXPECT_FALSE(isDateInRange(dateOnlyFromYmd(2024, 2, 1), first, last));
    EXPECT_TRUE(isSameDateOnly(QDateTime(QDate(2024, 1, 5), QTime(1, 0)), dateOnlyFromYmd(2024, 1, 5)));
    EXPECT_EQ(dateOnly(QDateTime(QDate(2024, 1, 5), QTime(13, 7))).time(), QTime(0, 0));
}

TEST(CalendarBounds, MonthAndYearBounds)
{
    const QDateTime first = jalaliToDateOnly(JalaliDate::fromYmd(1300, 1, 1));
    const QDateTime last = jalaliToDateOnly(JalaliDate::fromYmd(1403, 5, 10));
    const QDateTime wanted = jalaliToDateOnly(JalaliDate::fromYmd(1402, 9, 1));
    EXPECT_EQ(yearBoundsForMode(first, last, ZuvoCalendarMode::jalali, wanted),
              (YearBounds { 1300, 1403, 1402 }));
    // The last year with a wanted month after the last date's month clamps to it.
    EXPECT_EQ(monthBoundsForYear(first, last, ZuvoCalendarMode::jalali, wanted, 1403),
              (MonthBounds { 1, 5, 5 }));
    // 1350 lies strictly between the first and last year, so all twelve months are open and the
    // wanted month 9 is kept.
    EXPECT_EQ(monthBoundsForYear(first, last, ZuvoCalendarMode::jalali, wanted, 1350),
              (MonthBounds { 1, 12, 9 }));
    // The month comes before the year here, the reverse of JalaliDate::fromYmd.
    EXPECT_EQ(monthStartForYearMonth(ZuvoCalendarMode::jalali, 1, 1403).date(), QDate(2024, 3, 20));
    EXPECT_EQ(monthStartForYearMonth(ZuvoCalendarMode::gregorian, 2, 2024).date(), QDate(2024, 2, 1));
    EXPECT_EQ(monthStartOf(ZuvoCalendarMode::jalali, dateOnlyFromYmd(2024, 4, 25)).date(),
              QDate(2024, 4, 20));
}

TEST(CalendarMode, FromLocaleAndLabels)
{
    EXPECT_EQ(zuvoCalendarModeFromLocale(QLocale(QLocale::Persian)), ZuvoCalendarMode::jalali);
    EXPECT_EQ(zuvoCalendarModeFromLocale(QLocale(QLocale::English)), ZuvoCalendarMode::gregorian);
    EXPECT_EQ(zuvoCalendarModeFromLanguage(QStringLiteral("FA")), ZuvoCalendarMode::jalali);
    EXPECT_EQ(toString(ZuvoCalendarMode::jalali), QStringLiteral("ZuvoCalendarMode.jalali"));
    // One date, two names: 2024-03-20 is 1403/1/1, so the month has to be taken from the calendar
    // of the mode and not from the QDate itself.
    EXPECT_EQ(CalendarLabels::monthLabel(ZuvoCalendarMode::jalali, QDate(2024, 3, 20)),
              QStringLiteral("فروردین"));
    EXPECT_EQ(CalendarLabels::monthLabel(ZuvoCalendarMode::gregorian, QDate(2024, 3, 20)),
              QStringLiteral("March"));
    // The first header must match the first column of the month grids: Saturday for Jalali, Sunday
    // for Gregorian.
    EXPECT_EQ(CalendarLabels::weekdayHeaders(ZuvoCalendarMode::jalali).first(), QStringLiteral("ش"));
    EXPECT_EQ(CalendarLabels::weekdayHeaders(ZuvoCalendarMode::gregorian).first(), QStringLiteral("Sun"));
}
