#pragma once
// Year and month bounds of the date picker, in the calendar of its mode.
#include "share/calendar/calendar_mode.h"

#include <QDateTime>

namespace zuvo {

struct YearBounds
{
    int firstYear = 0;
    int lastYear = 0;
    int selectedYear = 0;
    bool operator==(const YearBounds &) const = default;
};

struct MonthBounds
{
    int firstMonth = 1;
    int lastMonth = 12;
    int selectedMonth = 1;
    bool operator==(const MonthBounds &) const = default;
};

YearBounds yearBoundsForMode(const QDateTime &first, const QDateTime &last, ZuvoCalendarMode mode,
                             const QDateTime &visibleMonth);
MonthBounds monthBoundsForYear(const QDateTime &first, const QDateTime &last, ZuvoCalendarMode mode,
                               const QDateTime &wantedMonth, int year);
// The first day of month m of year y in the mode's calendar, as a date-only value.
QDateTime monthStartForYearMonth(ZuvoCalendarMode mode, int month, int year);
// The first day of the month that holds the date, in the mode's calendar.
QDateTime monthStartOf(ZuvoCalendarMode mode, const QDateTime &date);

} // namespace zuvo
