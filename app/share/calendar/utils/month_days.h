#pragma once
// The day lists of a month grid: blanks before the first day, the days, blanks to a full week.
#include "share/calendar/calendar_mode.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace zuvo {

struct CalendarDay
{
    QDateTime date; // date-only value
    QString label;  // day of the month, Latin digits
    bool operator==(const CalendarDay &) const = default;
};

// nullopt entries are blanks; the length is a multiple of 7.
using MonthDayList = QList<std::optional<CalendarDay>>;

// First column Saturday.
MonthDayList jalaliMonthDays(const QDateTime &dateInMonth);
// First column Sunday.
MonthDayList gregorianMonthDays(const QDateTime &dateInMonth);
MonthDayList monthDays(ZuvoCalendarMode mode, const QDateTime &dateInMonth);

} // namespace zuvo
