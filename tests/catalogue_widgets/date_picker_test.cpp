/*
 * Drives the calendar date picker through its days, months and years levels, in Gregorian and
 * Jalali mode. A harness puts one picker on a themed page and collects the dates it reports; the
 * tests tap, let pending events run, then read the level, the visible month and the selection. The
 * dates are fixed, so the limits fall on the same days whenever the tests run.
 */
#include "catalogue_support.h"
#include "widgets/fixture.h"

#include "share/calendar/jalali_date.h"
#include "share/calendar/utils/date_only.h"
#include "share/calendar/widgets/calendar_cell_grid.h"
#include "share/calendar/widgets/calendar_top_bar.h"
#include "share/calendar/zuvo_calendar_date_picker.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

QDateTime day(int y, int m, int d)
{
    return dateOnlyFromYmd(y, m, d);
}

struct PickerHarness
{
    // The default range starts on 21 March 1921, which is 1 Farvardin 1300, and ends in mid-June
    // 2024, inside a month in both calendars.
    explicit PickerHarness(ZuvoCalendarMode mode, QDateTime initial,
        QDateTime first = day(1921, 3, 21), QDateTime last = day(2024, 6, 15),
        const QString &language = QStringLiteral("en"))
        : root(true, language, 1000, 800)
    {
        config.initialDate = initial;
        config.firstDate = first;
        config.lastDate = last;
        config.mode = mode;
        // Captures `this`, so a harness has to stay where it was built: a copy's picker would
        // still report to the first one.
        config.onDateChanged = [this](const QDateTime &d) { picked << d; };
        picker = new ZuvoCalendarDatePicker(config);
        root.pushPage(picker);
    }
    // Call it after a tap, before reading the level or tapping again.
    void settle() { QApplication::processEvents(); }

    test::ThemedRoot root;
    ZuvoCalendarDatePickerConfig config;
    ZuvoCalendarDatePicker *picker;
    QList<QDateTime> picked;
};

TEST(DatePicker, AnInitialDateAfterTheLastOpensOnTheLastWithNextDisabled)
{
    for (ZuvoCalendarMode mode : { ZuvoCalendarMode::gregorian, ZuvoCalendarMode::jalali }) {
        PickerHarness h(mode, day(2030, 1, 1));
        EXPECT_EQ(h.picker->selected(), day(2024, 6, 15));
        EXPECT_EQ(h.picker->level(), PickerLevel::days);
        // The last date lies in the month on view, so the next month would start after it; the
        // previous one is still in range.
        EXPECT_FALSE(h.picker->topBar()->isEnabled(CalendarTopBar::Part::next));
        EXPECT_TRUE(h.picker->topBar()->isEnabled(CalendarTopBar::Part::previous));
        EXPECT_FALSE(h.picker->tapNext());
        // Days after the last one do not react.
        EXPECT_FALSE(h.picker->tapDay(QDate(2024, 6, 16)));
        // Pulling the initial date back from 2030 to the last date is not reported as a choice
        // either.
        EXPECT_TRUE(h.picked.isEmpty());
    }
}

TEST(DatePicker, ChoosingADayReturnsItAsADateOnlyValue)
{
    PickerHarness h(ZuvoCalendarMode::gregorian, day(1990, 7, 4));
    EXPECT_EQ(h.picker->topBar()->header().monthLabel, QStringLiteral("July"));
    EXPECT_EQ(h.picker->topBar()->header().yearLabel, QStringLiteral("1990"));
    // A real click on the cell of the 20th.
    CalendarCellGrid *grid = h.picker->grid();
    // Stays -1 if no cell carries the label, so the assertion below stops the test before cellRect
    // gets a bad index.
    int index = -1;
    for (int i = 0; i < grid->cells().size(); ++i)
        if (grid->cells().at(i).label == QLatin1String("20"))
            index = i;
    ASSERT_GE(index, 0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(index).center().toPoint());
    ASSERT_EQ(h.picked.size(), 1);
    EXPECT_EQ(h.picked.first(), day(1990, 7, 20));
    EXPECT_EQ(h.picked.first().time(), QTime(0, 0));
    h.settle();
    EXPECT_EQ(h.picker->selected(), day(1990, 7, 20));
}

TEST(DatePicker, JalaliYearsRunFromThisYearDownTo1300AndMonthsStopAtTheLastDate)
{
    // A fixed "today": the result must not depend on the day the test runs.
    const QDateTime today = day(2024, 6, 15);
    // 15 June 2024 is 26 Khordad 1403, so `thisYear` is 1403 and `lastMonth` below is 3.
    const int thisYear = JalaliDate::fromGregorian(today.date()).year;
    PickerHarness h(ZuvoCalendarMode::jalali, today, day(1921, 3, 21), today, QStringLiteral("fa"));
    ASSERT_TRUE(h.picker->tapYearChip());
    h.settle();
    ASSERT_EQ(h.picker->level(), PickerLevel::years);
    EXPECT_EQ(h.picker->topBar()->title(), QString::fromUtf8("انتخاب سال"));
    const QList<CalendarCell> &years = h.picker->grid()->cells();
    // The years run downwards: 1403 comes first and 1300, the year of the first date, last.
    EXPECT_EQ(years.first().value, thisYear);
    EXPECT_EQ(years.last().value, 1300);
    EXPECT_TRUE(years.first().selected);

    ASSERT_TRUE(h.picker->tapYear(thisYear));
    h.settle();
    ASSERT_EQ(h.picker->level(), PickerLevel::months);
    const int lastMonth = JalaliDate::fromGregorian(today.date()).month;
    // With a last month of 3, months 1 to 3 are enabled and 4 to 12 are not.
    for (const CalendarCell &month : h.picker->grid()->cells())
        EXPECT_EQ(month.enabled, month.value <= lastMonth) << month.value;
    // A last month of 12 would leave no later month to tap.
    if (lastMonth < 12) {
        EXPECT_FALSE(h.picker->tapMonth(lastMonth + 1));
    }
    ASSERT_TRUE(h.picker->tapMonth(1));
    h.settle();
    EXPECT_EQ(h.picker->level(), PickerLevel::days);
    EXPECT_EQ(dateOnlyToJalali(h.picker->visibleMonth()).month, 1);
    EXPECT_EQ(dateOnlyToJalali(h.picker->visibleMonth()).day, 1);
}

TEST(DatePicker, PickingTheCurrentYearFromALaterMonthClampsToTheLastMonth)
{
    PickerHarness h(
        ZuvoCalendarMode::gregorian, day(2023, 11, 10), day(1921, 3, 21), day(2024, 6, 15));
    ASSERT_TRUE(h.picker->tapYearChip());
    h.settle();
    // The month on view is November, and November 2024 is past the last date, so the picker falls
    // back to June 2024.
    ASSERT_TRUE(h.picker->tapYear(2024));
    h.settle();
    EXPECT_EQ(h.picker->visibleMonth(), day(2024, 6, 1));
    EXPECT_EQ(h.picker->topBar()->title(), QStringLiteral("Select month (2024)"));
    // Back from the months goes to the years, from the years to the days.
    ASSERT_TRUE(h.picker->tapBack());
    h.settle();
    EXPECT_EQ(h.picker->level(), PickerLevel::years);
    // At the years level the title leads nowhere further, so the tap is refused.
    EXPECT_FALSE(h.picker->tapTitle());
    ASSERT_TRUE(h.picker->tapBack());
    h.settle();
    EXPECT_EQ(h.picker->level(), PickerLevel::days);
}

TEST(DatePicker, TheFirstMonthCannotGoBackAndChangingModeReturnsToTheDays)
{
    PickerHarness h(
        ZuvoCalendarMode::gregorian, day(1921, 3, 25), day(1921, 3, 21), day(2024, 6, 15));
    // The month before would be February 1921, wholly before the first date.
    EXPECT_FALSE(h.picker->tapPrevious());
    // One day before the first date: refused although it lies in the month on view.
    EXPECT_FALSE(h.picker->tapDay(QDate(1921, 3, 20)));
    ASSERT_TRUE(h.picker->tapMonthChip());
    h.settle();
    ASSERT_EQ(h.picker->level(), PickerLevel::months);
    // A copy with another mode and the same dates, so whatever changes below comes from the mode.
    ZuvoCalendarDatePickerConfig other = h.config;
    other.mode = ZuvoCalendarMode::jalali;
    h.picker->setConfig(other);
    h.settle();
    EXPECT_EQ(h.picker->level(), PickerLevel::days);
    // The chosen day survives the change of calendar while the month is worked out anew: 25 March
    // is 5 Farvardin, whose month starts on 21 March, not on 1 March.
    EXPECT_EQ(h.picker->selected(), day(1921, 3, 25));
    EXPECT_EQ(h.picker->visibleMonth(), day(1921, 3, 21)); // 1 Farvardin 1300
    EXPECT_EQ(h.picker->topBar()->header().yearLabel, QStringLiteral("1300"));
    EXPECT_EQ(toString(PickerLevel::months), QStringLiteral("_PickerLevel.months"));
}

} // namespace
