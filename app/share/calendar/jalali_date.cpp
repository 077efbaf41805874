/*
 * Converts between Gregorian and Jalali dates by way of the Julian day number, which both structs
 * carry along. jalCal is the base: for a Jalali year it finds the leap state and the March day of
 * Farvardin 1st, and the Jalali factories count days from there. They check their input and throw
 * rather than return a date outside the supported span. addMonths ends in fromYmd and so keeps the
 * same checks.
 */
#include "share/calendar/jalali_date.h"

#include <array>

namespace zuvo {

namespace {

// Truncating division and remainder, as the published algorithm defines them.
constexpr qint64 tdiv(qint64 a, qint64 b) { return a / b; }
constexpr qint64 tmod(qint64 a, qint64 b) { return a - (a / b) * b; }

constexpr std::array<int, 20> kBreaks = { -61,  9,    38,   199,  426,  686,  756,
                                          818,  1111, 1181, 1210, 1635, 2060, 2097,
                                          2192, 2262, 2324, 2394, 2456, 3178 };

constexpr int kFirstYear = -61;
// One less than the last break, so the search in jalCal always stops inside the table.
constexpr int kLastYear = 3177;
constexpr int kLastMonth = 10;
constexpr int kLastDay = 11;

struct YearInfo
{
    int leap; // years since the last leap year: 0 for a leap year
    qint64 gregorianYear;
    qint64 march; // the day of March on which Farvardin 1st falls
};

// Counts the leap years of both calendars up to the year; their difference shifts Farvardin 1st
// around 20 March. For 1403, leapJ and leapG are both 341, so march is 20.
YearInfo jalCal(qint64 jy)
{
    if (jy < kFirstYear || jy > kLastYear)
        throw CalendarRangeError("Jalali year " + std::to_string(jy) + " is out of the supported range -61 to 3177");
    const qint64 gy = jy + 621;
    qint64 leapJ = -14;
    qint64 jp = kBreaks[0];
    qint64 jump = 0;
    // Adds the leap years of each full stretch before jy, 8 per 33 years. On leaving, jp is the
    // start of the stretch holding jy and jump is its length.
    for (size_t i = 1; i < kBreaks.size(); ++i) {
        const qint64 jm = kBreaks[i];
        jump = jm - jp;
        if (jy < jm)
            break;
        leapJ += tdiv(jump, 33) * 8 + tdiv(tmod(jump, 33), 4);
        jp = jm;
    }
    qint64 n = jy - jp;
    // The +3 rounds up, because a stretch opens with a leap year: one year in, (1 + 3) / 4 already
    // counts one.
    leapJ += tdiv(n, 33) * 8 + tdiv(tmod(n, 33) + 3, 4);
    // In a stretch with remainder 4 the leap year near the end falls one year early, so the count
    // for the fourth-last year needs one more.
    if (tmod(jump, 33) == 4 && jump - n == 4)
        leapJ += 1;
    const qint64 leapG = tdiv(gy, 4) - tdiv((tdiv(gy, 100) + 1) * 3, 4) - 150;
    const qint64 march = 20 + leapJ - leapG;
    // The last five years are measured against the leap year that opens the next stretch. Year 28
    // of a 29-year stretch becomes 32 and yields 4, not 0.
    if (jump - n < 6)
        n = n - jump + tdiv(jump + 4, 33) * 33;
    qint64 leap = tmod(tmod(n + 1, 33) - 1, 4);
    // When n + 1 is a multiple of 33, truncation leaves -1; that year is the fourth after a leap
    // year.
    if (leap == -1)
        leap = 4;
    return { int(leap), gy, march };
}

qint64 gregorianToJdn(qint64 gy, qint64 gm, qint64 gd)
{
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // last. (153 * m + 2) / 5 is the number of days before month m: 31 for April, where m is 1.
    qint64 d = tdiv((gy + tdiv(gm - 8, 6) + 100100) * 1461, 4) + tdiv(153 * tmod(gm + 9, 12) + 2, 5)
        + gd - 34840408;
    d = d - tdiv(tdiv(gy + 100100 + tdiv(gm - 8, 6), 100) * 3, 4) + 752;
    return d;
}

const qint64 kFirstJdn = gregorianToJdn(560, 3, 20);
const qint64 kLastJdn = gregorianToJdn(3798, 12, 31);

void checkJdn(qint64 jdn)
{
    if (jdn < kFirstJdn || jdn > kLastJdn)
        throw CalendarRangeError("Julian day " + std::to_string(jdn)
                                 + " is outside the supported range 0560-03-20 to 3798-12-31");
}

} // namespace

GregorianDate GregorianDate::fromJulianDayNumber(qint64 jdn)
{
    const QDate d = QDate::fromJulianDay(jdn);
    return { d.year(), d.month(), d.day(), jdn };
}

GregorianDate GregorianDate::fromDate(const QDate &date)
{
    if (!date.isValid())
        throw std::invalid_argument("invalid Gregorian date");
    return { date.year(), date.month(), date.day(), date.toJulianDay() };
}

bool JalaliDate::isLeap(int year) { return jalCal(year).leap == 0; }

int JalaliDate::monthLength(int year, int month)
{
    if (month < 1 || month > 12)
        throw std::invalid_argument("Jalali month " + std::to_string(month) + " is not 1 to 12");
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeap(year) ? 30 : 29;
}

int JalaliDate::monthLength() const { return monthLength(year, month); }

JalaliDate JalaliDate::fromYmd(int year, int month, int day)
{
    // Also rejects an unsupported year, which monthLength looks at only for month 12.
    const YearInfo info = jalCal(year);
    const int length = monthLength(year, month);
    if (day < 1 || day > length)
        throw std::invalid_argument("Jalali day " + std::to_string(day) + " is not in month "
                                    + std::to_string(month) + " of " + std::to_string(year));
    // The day after this limit falls in Gregorian 3799, and 3799 - 621 is 3178, a year jalCal
    // rejects, so it could not be converted back.
    if (year == kLastYear && (month > kLastMonth || (month == kLastMonth && day > kLastDay)))
        throw CalendarRangeError("Jalali date is after the supported end 3177/10/11");
    // Takes 31 days for each earlier month, then removes one for each 30-day month passed: for
    // month 10, 279 - 3 = 276.
    const qint64 jdn = gregorianToJdn(info.gregorianYear, 3, info.march) + (month - 1) * 31
        - tdiv(month, 7) * (month - 7) + day - 1;
    return { year, month, day, info.leap == 0, jdn };
}

JalaliDate JalaliDate::fromJulianDayNumber(qint64 jdn)
{
    checkJdn(jdn);
    const qint64 gy = QDate::fromJulianDay(jdn).year();
    qint64 jy = gy - 621;
    const YearInfo info = jalCal(jy);
    const qint64 jdn1f = gregorianToJdn(gy, 3, info.march);
    // Days since Farvardin 1st; 0 to 185 cover the six 31-day months, and a negative value lies in
    // the previous Jalali year.
    qint64 k = jdn - jdn1f;
    int jm = 0;
    int jd = 0;
    if (k >= 0) {
        if (k <= 185) {
            jm = int(1 + tdiv(k, 31));
            jd = int(tmod(k, 31) + 1);
            return { int(jy), jm, jd, info.leap == 0, jdn };
        }
        k -= 186;
    } else {
        jy -= 1;
        // Rebases to Mehr 1st of the previous year, whose second half has 179 days, or 180 if it
        // was leap (info.leap is 1). For 1 January 2024, k is -79, then 100, which gives
        // 1402/10/11.
        k += 179;
        if (info.leap == 1)
            k += 1;
    }
    jm = int(7 + tdiv(k, 30));
    jd = int(tmod(k, 30) + 1);
    return { int(jy), jm, jd, isLeap(int(jy)), jdn };
}

JalaliDate JalaliDate::fromGregorian(const QDate &date)
{
    if (!date.isValid())
        throw std::invalid_argument("invalid Gregorian date");
    return fromJulianDayNumber(date.toJulianDay());
}

JalaliDate JalaliDate::addMonths(int months) const
{
    const qint64 index = qint64(year) * 12 + (month - 1) + months;
    // Rounds down for negative years too: index -1 gives year -1, month 12.
    const qint64 y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int m = int(index - y * 12) + 1;
    const int length = monthLength(int(y), m);
    // 1403/12/30 plus 12 months becomes 1404/12/29. A clamped day is not restored by later steps,
    // so single steps and one jump can differ.
    return fromYmd(int(y), m, qMin(day, length));
}

} // namespace zuvo
