#pragma once
#include <QFont>
#include <QList>

class QWidget;

namespace zuvo {

// The fonts `root`'s screens draw most of their text with: its base font, the text styles of
// both form factors, and the contained buttons' labels.
QList<QFont> commonTextFonts(const QWidget *root);

// Makes the font engines of commonTextFonts(root), one font per later turn of the loop, so that
// the first screen drawing with them need not. Call it once the faces are registered:
// registering a face empties Qt's engine cache. It stops when `root` is deleted.
void warmTextEngines(QWidget *root);

} // namespace zuvo
