/*
 * Chooses a calendar mode by a single comparison with Persian, so an empty or unknown language
 * falls to Gregorian.
 */
#include "share/calendar/calendar_mode.h"

namespace zuvo {

QString toString(ZuvoCalendarMode mode)
{
    return mode == ZuvoCalendarMode::jalali ? QStringLiteral("ZuvoCalendarMode.jalali")
                                            : QStringLiteral("ZuvoCalendarMode.gregorian");
}

ZuvoCalendarMode zuvoCalendarModeFromLocale(const QLocale &locale)
{
    return locale.language() == QLocale::Persian ? ZuvoCalendarMode::jalali
                                                 : ZuvoCalendarMode::gregorian;
}

ZuvoCalendarMode zuvoCalendarModeFromLanguage(const QString &languageCode)
{
    // Case is ignored but the whole code must match: "FA" gives Jalali, while "fa-IR" gives
    // Gregorian.
    return languageCode.toLower() == QLatin1String("fa") ? ZuvoCalendarMode::jalali
                                                         : ZuvoCalendarMode::gregorian;
}

} // namespace zuvo
