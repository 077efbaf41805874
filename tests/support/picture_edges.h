#pragma once
// How a painted picture's rounded corner looks: a smooth edge has pixels between clear and opaque,
// a hard cut (a widget mask) has none.
#include <QWidget>

namespace zuvo::test {

struct CornerLook
{
    int cornerAlpha = -1; // the outermost pixel of the corner
    int centreAlpha = -1; // the middle of the picture
    int partial = 0; // pixels of the corner's square between clear and opaque
};

// Renders the widget as it shows on the page (without a background of its own, with its mask
// and children) and looks at the given corner's radius-sized square.
CornerLook cornerOf(QWidget *picture, int radius, Qt::Corner corner = Qt::TopLeftCorner);

} // namespace zuvo::test
