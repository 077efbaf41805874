#pragma once
// Fixed calendar labels: they follow the calendar mode, not the interface language.
#include "share/calendar/calendar_mode.h"

#include <QDate>
#include <QStringList>

namespace zuvo {

class AppLocalizations;

struct CalendarLabels
{
    // First column to last: Saturday to Friday (Jalali), Sunday to Saturday (Gregorian).
    static QStringList weekdayHeaders(ZuvoCalendarMode mode);
    // Month names 1 to 12 of the mode's calendar.
    static QStringList monthNames(ZuvoCalendarMode mode);
    // The name of the date's month in the mode's calendar.
    static QString monthLabel(ZuvoCalendarMode mode, const QDate &date);

private:
    // The table of the mode's own language.
    static const AppLocalizations &textsOf(ZuvoCalendarMode mode);
};

} // namespace zuvo
