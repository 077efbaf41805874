#pragma once
#include "l10n/app_localizations.h"

namespace zuvo {

// Toman price texts from rial amounts. A thousands remainder that rounds to 1000 carries into
// the millions, so no text ever reads "1000 thousand". Persian digits in the Persian interface.
// A non-finite amount gives an empty text.
QString formatToman(const AppLocalizations &texts, const QString &languageCode, double rials);
QString formatTomanPerMonth(const AppLocalizations &texts, const QString &languageCode, double rials);

// Latin digits 0-9 to the Persian digits U+06F0-U+06F9.
QString toPersianDigits(const QString &text);

} // namespace zuvo
