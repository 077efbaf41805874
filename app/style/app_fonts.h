#pragma once
#include <QString>

namespace zuvo {

// Registers the bundled fonts under <assetsDir>/fonts ("Vazir", and Montserrat standing in for
// "Gotham"). Safe to call more than once. Returns the number of font files registered.
int loadAppFonts(const QString &assetsDir);

} // namespace zuvo
