/*
 * Supplies the weekday and month texts of the calendar, taking the language from the calendar mode
 * through textsOf. The header and month lists are built in column or calendar order, and
 * monthLabel picks one entry from the month list after converting the date when the mode is
 * Jalali.
 */
#include "share/calendar/calendar_labels.h"

#include "l10n/app_localizations.h"
#include "share/calendar/jalali_date.h"

namespace zuvo {

// Each calendar speaks its own language: the Jalali one Persian, the Gregorian one English.
const AppLocalizations &CalendarLabels::textsOf(ZuvoCalendarMode mode)
{
    return AppLocalizations::forPersian(mode == ZuvoCalendarMode::jalali);
}

QStringList CalendarLabels::weekdayHeaders(ZuvoCalendarMode mode)
{
    const AppLocalizations &t = textsOf(mode);
    // The order has to match the leading blanks that the month grid computes, where column 0 is
    // Saturday here and Sunday below.
    if (mode == ZuvoCalendarMode::jalali)
        return { t.calendarSaturday(), t.calendarSunday(), t.calendarMonday(), t.calendarTuesday(),
            t.calendarWednesday(), t.calendarThursday(), t.calendarFriday() };
    return { t.calendarSunday(), t.calendarMonday(), t.calendarTuesday(), t.calendarWednesday(),
        t.calendarThursday(), t.calendarFriday(), t.calendarSaturday() };
}

QStringList CalendarLabels::monthNames(ZuvoCalendarMode mode)
{
    const AppLocalizations &t = textsOf(mode);
    return { t.calendarMonth1(), t.calendarMonth2(), t.calendarMonth3(), t.calendarMonth4(),
        t.calendarMonth5(), t.calendarMonth6(), t.calendarMonth7(), t.calendarMonth8(),
        t.calendarMonth9(), t.calendarMonth10(), t.calendarMonth11(), t.calendarMonth12() };
}

QString CalendarLabels::monthLabel(ZuvoCalendarMode mode, const QDate &date)
{
    const int month = mode == ZuvoCalendarMode::jalali ? JalaliDate::fromGregorian(date).month
                                                       : date.month();
    // Months count from 1 and the list from 0, so the date must be valid: 20 March 2024 is
    // 1403/1/1 and takes entry 0.
    return monthNames(mode).at(month - 1);
}

} // namespace zuvo
