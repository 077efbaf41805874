#pragma once
// Fixed calendar labels: they follow the calendar mode, not the text tables.
#include "share/calendar/calendar_mode.h"

#include <QDate>
#include <QStringList>

namespace zuvo {

struct CalendarLabels
{
    // First column to last: Saturday to Friday (Jalali), Sunday to Saturday (Gregorian).
    static QStringList weekdayHeaders(ZuvoCalendarMode mode);
    // Month names 1 to 12 of the mode's calendar.
    static QStringList monthNames(ZuvoCalendarMode mode);
    // The name of the date's month in the mode's calendar.
    static QString monthLabel(ZuvoCalendarMode mode, const QDate &date);
};

} // namespace zuvo
