/*
 * Reduces date-times to their calendar day and converts that day to and from Jalali. Comparisons
 * use date() alone, so the time of day has no influence on them.
 */
#include "share/calendar/utils/date_only.h"

namespace zuvo {

QDateTime dateOnlyFromYmd(int year, int month, int day)
{
    // A day that does not exist, such as 30 February, gives an invalid date-time.
    return QDate(year, month, day).startOfDay(Qt::LocalTime);
}

QDateTime dateOnly(const QDateTime &dateTime)
{
    return dateTime.date().startOfDay(Qt::LocalTime);
}

bool isSameDateOnly(const QDateTime &a, const QDateTime &b) { return a.date() == b.date(); }

bool isDateInRange(const QDateTime &date, const QDateTime &first, const QDateTime &last)
{
    const QDate d = date.date();
    // Both ends count as inside the range, whatever their time of day.
    return !(d < first.date()) && !(d > last.date());
}

QDateTime jalaliToDateOnly(const JalaliDate &date) { return date.toGregorian().startOfDay(Qt::LocalTime); }

JalaliDate dateOnlyToJalali(const QDateTime &dateTime)
{
    return JalaliDate::fromGregorian(dateTime.date());
}

QString toApiYyyyMmDd(const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace zuvo
