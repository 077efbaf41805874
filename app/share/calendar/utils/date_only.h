#pragma once
// Date-only values: local date-times at midnight, the unit of the calendar picker.
#include "share/calendar/jalali_date.h"

#include <QDateTime>

namespace zuvo {

// Local midnight of the given day. Where a time-zone change skips midnight, the first valid
// instant of that day.
QDateTime dateOnlyFromYmd(int year, int month, int day);
// Year, month and day as the value holds them (local or UTC fields), at local midnight.
QDateTime dateOnly(const QDateTime &dateTime);
bool isSameDateOnly(const QDateTime &a, const QDateTime &b);
bool isDateInRange(const QDateTime &date, const QDateTime &first, const QDateTime &last);
QDateTime jalaliToDateOnly(const JalaliDate &date);
JalaliDate dateOnlyToJalali(const QDateTime &dateTime);
// "1990-07-04": month and day padded, the year not.
QString toApiYyyyMmDd(const QDateTime &dateTime);

} // namespace zuvo
