#pragma once

class QWidget;

namespace zuvo {

// Makes the font engines of `root`'s base font, of the text styles of both form factors and of
// the contained buttons' labels, one font per later turn of the loop, so that the first screen
// drawing with them need not. Call it once the faces are registered: registering a face empties
// Qt's engine cache. It stops when `root` is deleted.
void warmTextEngines(QWidget *root);

} // namespace zuvo
