#pragma once
// How well a control stands out on screen, read from the painted window: the colour a widget
// paints where it changes the picture most, the colour behind it there, and their contrast.
#include <QColor>

class QWidget;

namespace zuvo::test {

struct ShownOverBehind
{
    QColor shown; // the window's pixel with the widget painted
    QColor behind; // the same pixel with the widget left out
};

// The window is grabbed over the widget's box twice, with the widget painted and with it fully
// transparent (nothing moves); the pixel where the two differ most is answered. A text's answer
// is a pixel inside a stroke of its letters. A widget with a graphics effect of its own gives
// invalid colours.
ShownOverBehind mostChangedPixel(QWidget *widget);

// The contrast ratio of two opaque colours by their relative luminance, 1 (none) to 21.
double contrastRatio(const QColor &a, const QColor &b);

} // namespace zuvo::test
