/*
 * Finds the year to show for a release date text by trying a date-time, then a plain date, then a
 * bare number, and converts it to the Jalali year for Persian.
 */
#include "core/utils/display_year.h"

#include "share/calendar/jalali_date.h"

#include <QDateTime>

namespace zuvo {

QString getDisplayYear(const QString &text, const AppLocalizations &texts)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QDate date;
    QDateTime dt = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(trimmed, Qt::ISODate);
    if (dt.isValid()) {
        // The date is taken as written, without conversion to local time, so a zone offset cannot
        // move it into another year.
        date = dt.date();
    } else {
        const QDate plain = QDate::fromString(trimmed, Qt::ISODate);
        if (plain.isValid()) {
            date = plain;
        } else {
            bool ok = false;
            // "2024" becomes 1 July 2024, shown as 2024, or as 1403 in Persian.
            const int year = trimmed.toInt(&ok);
            if (!ok)
                return trimmed;
            // A bare year is taken at mid-year, well inside the matching Jalali year.
            date = QDate(year, 7, 1);
            if (!date.isValid())
                return QString::number(year);
        }
    }
    if (texts.localeName() != QLatin1String("fa"))
        return QString::number(date.year());
    try {
        return QString::number(JalaliDate::fromGregorian(date).year);
    } catch (const std::exception &) {
        return QString::number(date.year());
    }
}

} // namespace zuvo
