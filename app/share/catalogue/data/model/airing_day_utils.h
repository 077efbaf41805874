#pragma once
#include <QDateTime>
#include <QStringList>
#include <functional>

namespace zuvo {

// The service's day values: English weekday names, Monday (1) to Sunday (7), on the device's
// local date and time.
struct AiringDayUtils
{
    static const QStringList &apiDays();
    static QString currentApiDay();
    // 1..7; 0 for a text that is not a day value.
    static int weekdayForApiDay(const QString &day);
    static bool isToday(const QString &day);
    // That weekday's date in the current Monday-to-Sunday week at the current time of day. Moves
    // by calendar days, so a daylight-saving change in between keeps the weekday right.
    static QDateTime dateForApiDay(const QString &day);

    // The time source; tests pin a day. An empty function restores the system clock.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();
};

} // namespace zuvo
