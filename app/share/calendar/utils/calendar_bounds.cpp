/*
 * Works out which years and months the picker may offer, and where a month starts, in the calendar
 * of the mode. yearMonthOf does the conversion, so the other functions compare plain year and
 * month numbers and need no second case for the calendar, except monthStartForYearMonth, which
 * converts back.
 */
#include "share/calendar/utils/calendar_bounds.h"

#include "share/calendar/utils/date_only.h"

#include <algorithm>

namespace zuvo {

namespace {
struct YearMonth
{
    int year;
    int month;
};

YearMonth yearMonthOf(ZuvoCalendarMode mode, const QDateTime &value)
{
    if (mode == ZuvoCalendarMode::jalali) {
        const JalaliDate j = dateOnlyToJalali(value);
        return { j.year, j.month };
    }
    return { value.date().year(), value.date().month() };
}
} // namespace

YearBounds yearBoundsForMode(const QDateTime &first, const QDateTime &last, ZuvoCalendarMode mode,
                             const QDateTime &visibleMonth)
{
    return { yearMonthOf(mode, first).year, yearMonthOf(mode, last).year,
             yearMonthOf(mode, visibleMonth).year };
}

MonthBounds monthBoundsForYear(const QDateTime &first, const QDateTime &last, ZuvoCalendarMode mode,
                               const QDateTime &wantedMonth, int year)
{
    const YearMonth f = yearMonthOf(mode, first);
    const YearMonth l = yearMonthOf(mode, last);
    MonthBounds bounds;
    // Only the first and last years are cut short. With a range of May 2020 to March 2024 and year
    // 2024, the months are 1 to 3, and a wanted August is pulled back to 3.
    bounds.firstMonth = year == f.year ? f.month : 1;
    bounds.lastMonth = year == l.year ? l.month : 12;
    // std::clamp requires its low bound not to exceed its high one; the max keeps that true for a
    // reversed range.
    bounds.selectedMonth = std::clamp(yearMonthOf(mode, wantedMonth).month, bounds.firstMonth,
                                      std::max(bounds.firstMonth, bounds.lastMonth));
    return bounds;
}

QDateTime monthStartForYearMonth(ZuvoCalendarMode mode, int month, int year)
{
    if (mode == ZuvoCalendarMode::jalali)
        return jalaliToDateOnly(JalaliDate::fromYmd(year, month, 1));
    return dateOnlyFromYmd(year, month, 1);
}

QDateTime monthStartOf(ZuvoCalendarMode mode, const QDateTime &date)
{
    const YearMonth ym = yearMonthOf(mode, date);
    return monthStartForYearMonth(mode, ym.month, ym.year);
}

} // namespace zuvo
