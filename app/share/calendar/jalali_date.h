#pragma once
// Gregorian and Jalali (Solar Hijri) dates through the Julian day number, on the arithmetic
// 33-year-cycle calendar (Borkowski) with its published break years.
#include <QDate>
#include <QString>
#include <stdexcept>

namespace zuvo {

// A conversion outside the supported range: Jalali -61/01/01 to 3177/10/11, that is Gregorian
// 20 March 560 to 31 December 3798.
class CalendarRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

struct GregorianDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    qint64 julianDayNumber = 0;

    static GregorianDate fromDate(const QDate &date);
    static GregorianDate fromJulianDayNumber(qint64 jdn);
    QDate toDate() const { return QDate(year, month, day); }
    bool operator==(const GregorianDate &) const = default;
};

struct JalaliDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool isLeapYear = false;
    qint64 julianDayNumber = 0;

    // Throw CalendarRangeError outside the supported range and std::invalid_argument for a
    // day that does not exist.
    static JalaliDate fromYmd(int year, int month, int day);
    static JalaliDate fromGregorian(const QDate &date);
    static JalaliDate fromJulianDayNumber(qint64 jdn);

    QDate toGregorian() const { return QDate::fromJulianDay(julianDayNumber); }
    // Month arithmetic across years; the day is kept, or clamped to the target month's length.
    JalaliDate addMonths(int months) const;
    int monthLength() const;
    bool operator==(const JalaliDate &) const = default;

    static bool isLeap(int year);
    static int monthLength(int year, int month);
};

} // namespace zuvo
