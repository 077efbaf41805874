#pragma once
#include <QLocale>
#include <QString>

namespace zuvo {

enum class ZuvoCalendarMode { jalali, gregorian };

// "ZuvoCalendarMode." followed by the value's name.
QString toString(ZuvoCalendarMode mode);

// Jalali for Persian, Gregorian for every other language.
ZuvoCalendarMode zuvoCalendarModeFromLocale(const QLocale &locale);
ZuvoCalendarMode zuvoCalendarModeFromLanguage(const QString &languageCode);

} // namespace zuvo
