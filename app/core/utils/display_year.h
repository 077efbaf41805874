#pragma once
#include "l10n/app_localizations.h"

namespace zuvo {

// The year of a release date text (ISO 8601 date-time or a bare year) in the interface's
// calendar: Jalali for Persian, Gregorian otherwise. Unreadable text comes back trimmed.
QString getDisplayYear(const QString &text, const AppLocalizations &texts);

} // namespace zuvo
