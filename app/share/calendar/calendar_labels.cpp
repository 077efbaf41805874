#include "share/calendar/calendar_labels.h"

#include "share/calendar/jalali_date.h"

namespace zuvo {

QStringList CalendarLabels::weekdayHeaders(ZuvoCalendarMode mode)
{
    if (mode == ZuvoCalendarMode::jalali)
        return { QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
                 QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج") };
    return { QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
             QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat") };
}

QStringList CalendarLabels::monthNames(ZuvoCalendarMode mode)
{
    if (mode == ZuvoCalendarMode::jalali)
        return { QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
                 QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
                 QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
                 QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند") };
    return { QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
             QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
             QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
             QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December") };
}

QString CalendarLabels::monthLabel(ZuvoCalendarMode mode, const QDate &date)
{
    const int month = mode == ZuvoCalendarMode::jalali ? JalaliDate::fromGregorian(date).month
                                                       : date.month();
    return monthNames(mode).at(month - 1);
}

} // namespace zuvo
