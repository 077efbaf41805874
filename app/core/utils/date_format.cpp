/*
 * Turns instants, durations and a service's day and time texts into the strings shown to the user,
 * in Persian or English form by the locale name of the texts. Instants are converted to local time
 * before any date or hour is taken from them. For a broadcast slot, airingScheduleLabel() joins
 * the results of localizedDay() and localizedTime(), each of which prefers the next airing instant
 * and falls back to the service's text.
 */
#include "core/utils/date_format.h"

#include "share/calendar/jalali_date.h"

#include <QDebug>
#include <QLocale>

namespace zuvo {

namespace {
bool isPersian(const AppLocalizations &texts) { return texts.localeName() == QLatin1String("fa"); }

// Pads to at least two digits and never cuts: 7 gives "07" and 123 gives "123".
QString pad2(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The order matters: localizedDay() takes index + 1 as Qt's day number, where Monday is 1.
const QStringList &englishWeekdays()
{
    static const QStringList days = { QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                                      QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                      QStringLiteral("Friday"),   QStringLiteral("Saturday"),
                                      QStringLiteral("Sunday") };
    return days;
}
} // namespace

QString getLocalTime(const std::optional<QDateTime> &dateTime)
{
    if (!dateTime || !dateTime->isValid())
        return {};
    const QTime t = dateTime->toLocalTime().time();
    return pad2(t.hour()) + QLatin1Char(':') + pad2(t.minute());
}

QString getLocalDateTime(const AppLocalizations &texts, const std::optional<QDateTime> &dateTime,
                         std::optional<QDate> today)
{
    if (!dateTime || !dateTime->isValid())
        return {};
    const QDateTime local = dateTime->toLocalTime();
    const QDate now = today.value_or(QDate::currentDate());
    // Counts from the given date to today, so yesterday gives 1. A future date gives a negative
    // number and is shown as a plain date, tomorrow included.
    const qint64 days = local.date().daysTo(now);
    if (days == 0)
        return texts.today();
    if (days == 1)
        return texts.yesterday();
    return getLocalDateOnly(texts, local);
}

QString getLocalDateOnly(const AppLocalizations &texts, const QDateTime &dateTime)
{
    const QDate d = dateTime.toLocalTime().date();
    if (isPersian(texts)) {
        // A failed conversion is logged and control drops out of the block to the Gregorian form
        // below.
        try {
            const JalaliDate j = JalaliDate::fromGregorian(d);
            return QString::number(j.year) + QLatin1Char('/') + pad2(j.month) + QLatin1Char('/')
                + pad2(j.day);
        } catch (const std::exception &e) {
            qDebug() << "Jalali conversion failed:" << e.what();
        }
    }
    return pad2(d.month()) + QLatin1Char('/') + pad2(d.day()) + QLatin1Char('/')
        + QString::number(d.year());
}

QString durationFormatFMT(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    // Each unit is the whole duration cut down to that unit, less what the larger one holds:
    // 3,725,000 ms is 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds, shown as "01:02:05".
    const qint64 hours = duration_cast<std::chrono::hours>(duration).count();
    const qint64 minutes = duration_cast<std::chrono::minutes>(duration).count() % 60;
    const qint64 seconds = duration_cast<std::chrono::seconds>(duration).count() % 60;
    if (hours < 1)
        return pad2(minutes) + QLatin1Char(':') + pad2(seconds);
    return pad2(hours) + QLatin1Char(':') + pad2(minutes) + QLatin1Char(':') + pad2(seconds);
}

std::optional<QDateTime> localNextAiring(const std::optional<QDateTime> &nextAiring)
{
    if (!nextAiring || !nextAiring->isValid())
        return std::nullopt;
    return nextAiring->toLocalTime();
}

QString weekdayName(const AppLocalizations &texts, int dayOfWeek)
{
    const QLocale locale = isPersian(texts) ? QLocale(QLocale::Persian, QLocale::Iran)
                                            : QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.dayName(dayOfWeek, QLocale::LongFormat);
}

QString formatTimeOfDay(const AppLocalizations &texts, const QTime &time)
{
    // Patterns, not the locale: digits stay Latin and the markers are the C locale's AM/PM.
    return time.toString(isPersian(texts) ? QStringLiteral("H:mm") : QStringLiteral("h:mm AP"));
}

std::optional<QString> localizedDay(const AppLocalizations &texts,
                                    const std::optional<QDateTime> &nextAiring,
                                    const QString &dayText)
{
    // The weekday is that of the local date, so it may differ from dayText when the slot crosses
    // midnight between time zones.
    if (const auto local = localNextAiring(nextAiring))
        return weekdayName(texts, local->date().dayOfWeek());
    if (dayText.isEmpty())
        return std::nullopt;
    // The match is exact, case included: "Monday" has index 0 and becomes day 1, while "monday" is
    // not found and comes back unchanged, untranslated.
    const int index = englishWeekdays().indexOf(dayText);
    if (index < 0)
        return dayText;
    return weekdayName(texts, index + 1);
}

std::optional<QString> localizedTime(const AppLocalizations &texts,
                                     const std::optional<QDateTime> &nextAiring,
                                     const QString &timeText)
{
    if (const auto local = localNextAiring(nextAiring))
        return formatTimeOfDay(texts, QTime(local->time().hour(), local->time().minute()));
    // Parts after the minute are ignored, so "23:30:00" reads as 23:30, while "23" alone gives no
    // time. The text's hour is used as it stands, with no zone conversion.
    const QStringList parts = timeText.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.at(0).toInt(&hourOk);
    const int minute = parts.at(1).toInt(&minuteOk);
    // Out-of-range values must stop here: an invalid QTime formats as an empty string, which the
    // caller would take for a present time.
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return formatTimeOfDay(texts, QTime(hour, minute));
}

std::optional<QString> airingScheduleLabel(const AppLocalizations &texts,
                                           const std::optional<QDateTime> &nextAiring,
                                           const QString &dayText, const QString &timeText,
                                           const QString &fallbackDay)
{
    // The fallback day is used only when neither the instant nor dayText gives a day, and it is
    // not translated.
    std::optional<QString> day = localizedDay(texts, nextAiring, dayText);
    if (!day && !fallbackDay.isEmpty())
        day = fallbackDay;
    const std::optional<QString> time = localizedTime(texts, nextAiring, timeText);
    // With both halves the label reads like "Monday · 7:05 AM"; with one it is that half alone,
    // and with neither it is null.
    if (day && time)
        return *day + QStringLiteral(" \u00B7 ") + *time;
    if (day)
        return day;
    return time;
}

QString localizedBroadcastStatus(const AppLocalizations &texts, const QString &status)
{
    // Only the lookup ignores case. An unknown status keeps its own spelling apart from a capital
    // first letter, so "onHold" becomes "OnHold".
    const QString key = status.toLower();
    if (key == QLatin1String("delayed"))
        return texts.broadcastStatusDelayed();
    if (key == QLatin1String("postponed"))
        return texts.broadcastStatusPostponed();
    if (key == QLatin1String("early"))
        return texts.broadcastStatusEarly();
    if (key == QLatin1String("paused"))
        return texts.broadcastStatusPaused();
    if (status.isEmpty())
        return status;
    return status.left(1).toUpper() + status.mid(1);
}

} // namespace zuvo
