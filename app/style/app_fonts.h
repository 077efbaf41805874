#pragma once
#include <QString>

class QWidget;

namespace zuvo {

// Registers the bundled fonts under <assetsDir>/fonts ("Vazir", and Montserrat standing in for
// "Gotham"). Safe to call more than once. Returns the number of font files registered.
int loadAppFonts(const QString &assetsDir);

// Registers only the faces the first screen draws with (the splash title's bold face and each
// language's regular face); every face costs start-up time before the first frame.
int loadFirstScreenFonts(const QString &assetsDir);

// Registers the remaining faces once `root` has painted on screen for the first time.
void loadAppFontsAfterFirstPaint(QWidget *root, const QString &assetsDir);

} // namespace zuvo
