/*
 * Builds the cells of one month for the picker: blanks up to the weekday of the 1st, one entry per
 * day, then blanks to the end of the week. Any date in the month will do as input, since only its
 * year and month are used.
 */
#include "share/calendar/utils/month_days.h"

#include "share/calendar/utils/date_only.h"

namespace zuvo {

namespace {
void padToWeeks(MonthDayList &list)
{
    while (list.size() % 7 != 0)
        list.append(std::nullopt);
}
} // namespace

MonthDayList jalaliMonthDays(const QDateTime &dateInMonth)
{
    const JalaliDate v = dateOnlyToJalali(dateInMonth);
    const JalaliDate first = JalaliDate::fromYmd(v.year, v.month, 1);
    // The Julian day number modulo 7 is 0 on a Monday, so +2 makes Saturday column 0.
    const int leading = int(((first.julianDayNumber + 2) % 7 + 7) % 7);
    // Farvardin 1403 starts on a Wednesday: 4 blanks and 31 days make exactly 35 cells, so no
    // padding follows.
    MonthDayList list(leading, std::nullopt);
    const int length = JalaliDate::monthLength(v.year, v.month);
    for (int i = 1; i <= length; ++i)
        list.append(CalendarDay { jalaliToDateOnly(JalaliDate::fromYmd(v.year, v.month, i)),
                                  QString::number(i) });
    padToWeeks(list);
    return list;
}

MonthDayList gregorianMonthDays(const QDateTime &dateInMonth)
{
    const QDate v = dateInMonth.date();
    const QDate first(v.year(), v.month(), 1);
    // With Monday at 0, +1 makes Sunday column 0. 1 March 2024 is a Friday: 5 blanks and 31 days
    // make 36 cells, padded to 42.
    const int leading = int(((first.toJulianDay() % 7) + 1) % 7);
    MonthDayList list(leading, std::nullopt);
    for (int i = 1; i <= first.daysInMonth(); ++i)
        list.append(CalendarDay { dateOnlyFromYmd(v.year(), v.month(), i), QString::number(i) });
    padToWeeks(list);
    return list;
}

MonthDayList monthDays(ZuvoCalendarMode mode, const QDateTime &dateInMonth)
{
    return mode == ZuvoCalendarMode::jalali ? jalaliMonthDays(dateInMonth)
                                            : gregorianMonthDays(dateInMonth);
}

} // namespace zuvo
