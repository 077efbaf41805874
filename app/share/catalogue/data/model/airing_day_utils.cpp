/*
 * Maps between the service's weekday names and local dates, with "now" taken from one replaceable
 * clock.
 */
#include "share/catalogue/data/model/airing_day_utils.h"

namespace zuvo {

namespace {

std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> source;
    return source;
}

} // namespace

const QStringList &AiringDayUtils::apiDays()
{
    static const QStringList days { QStringLiteral("Monday"), QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
        QStringLiteral("Saturday"), QStringLiteral("Sunday") };
    return days;
}

void AiringDayUtils::setClock(std::function<QDateTime()> source)
{
    clock() = std::move(source);
}

QDateTime AiringDayUtils::now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QString AiringDayUtils::currentApiDay()
{
    // dayOfWeek() runs from 1 to 7 and the list from 0, hence the minus one. The clock must give a
    // valid date, as an invalid one has day 0.
    return apiDays().at(now().date().dayOfWeek() - 1);
}

int AiringDayUtils::weekdayForApiDay(const QString &day)
{
    // indexOf gives -1 for an unknown text, which becomes 0.
    return int(apiDays().indexOf(day)) + 1;
}

bool AiringDayUtils::isToday(const QString &day)
{
    return day == currentApiDay();
}

QDateTime AiringDayUtils::dateForApiDay(const QString &day)
{
    // Read once, so both uses agree even around midnight. On a Wednesday (3), "Monday" gives 1 - 3
    // = -2 days and "Sunday" 7 - 3 = 4.
    const QDateTime today = now();
    return today.addDays(weekdayForApiDay(day) - today.date().dayOfWeek());
}

} // namespace zuvo
