#pragma once
// The fixed forms in which dates and times reach the user. Instants are shown in the machine's
// local time zone; numbers use Latin digits in both languages.
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <chrono>
#include <optional>

namespace zuvo {

// "HH:mm" of the local time; "" for none.
QString getLocalTime(const std::optional<QDateTime> &dateTime);

// "Today" or "Yesterday" by local calendar days (a daylight-saving change never shifts them),
// else the local date; "" for none. `today` defaults to the local date now.
QString getLocalDateTime(const AppLocalizations &texts, const std::optional<QDateTime> &dateTime,
                         std::optional<QDate> today = std::nullopt);

// Persian: the Jalali "year/MM/dd"; otherwise the Gregorian "MM/dd/year". A Jalali conversion
// out of range is logged and falls back to the Gregorian form.
QString getLocalDateOnly(const AppLocalizations &texts, const QDateTime &dateTime);

// "mm:ss" below one hour, else "hh:mm:ss" (hours take more digits from 100 on).
QString durationFormatFMT(std::chrono::milliseconds duration);

// Broadcast slot of an anime: the next airing instant, or else the service's day and time texts.
std::optional<QDateTime> localNextAiring(const std::optional<QDateTime> &nextAiring);
std::optional<QString> localizedDay(const AppLocalizations &texts,
                                    const std::optional<QDateTime> &nextAiring,
                                    const QString &dayText);
std::optional<QString> localizedTime(const AppLocalizations &texts,
                                     const std::optional<QDateTime> &nextAiring,
                                     const QString &timeText);
std::optional<QString> airingScheduleLabel(const AppLocalizations &texts,
                                           const std::optional<QDateTime> &nextAiring,
                                           const QString &dayText, const QString &timeText,
                                           const QString &fallbackDay = {});
QString localizedBroadcastStatus(const AppLocalizations &texts, const QString &status);

// Full weekday name (1 = Monday) in the table's language.
QString weekdayName(const AppLocalizations &texts, int dayOfWeek);
// Time of day in the language's standard form ("7:05 AM" in English, "7:05" in Persian).
QString formatTimeOfDay(const AppLocalizations &texts, const QTime &time);

} // namespace zuvo
