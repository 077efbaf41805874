#pragma once
#include <QFuture>
#include <QString>
#include <QStringList>

class QWidget;

namespace zuvo {

// Registers the bundled fonts under <assetsDir>/fonts ("Vazir", and Montserrat standing in for
// "Gotham"). Safe to call more than once. Returns the number of font files registered.
int loadAppFonts(const QString &assetsDir);

// Registers only the faces the first screen draws with (the splash title's bold face and each
// language's regular face); every face costs start-up time before the first frame. They are read
// on Qt's pool (the font database takes faces from any thread), so other start-up work can use
// those milliseconds: wait for the result before any text is laid out.
QFuture<int> startLoadingFirstScreenFonts(const QString &assetsDir);

// The bundled family that draws `family`: Montserrat for "Gotham", which is not bundled, else
// the family itself. Fonts name it directly: a font naming the missing family costs every new
// size and weight a failed lookup and a sort of the system's fonts for its stand-ins.
QString drawnFamily(const QString &family);

// The families a themed font names: the one drawing `family`, then the bundled face of the
// invisible direction marks and isolates, which no other bundled face holds. Without it the text
// engine looks for them through the system's fonts for every new size and weight.
QStringList themedFamilies(const QString &family);

// Registers the remaining faces once `root` has painted on screen for the first time, then makes
// the font engines its text styles draw with (warmTextEngines).
void loadAppFontsAfterFirstPaint(QWidget *root, const QString &assetsDir);

} // namespace zuvo
