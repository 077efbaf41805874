#pragma once
// Where a widget paints its text: its own paint event (children left out) is played into a
// device that records each run of text with its box in the widget's coordinates, so a test can
// tell which side a label or a hand-drawn text lands on without reading pixels.
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace zuvo::test {

struct PaintedText
{
    QRectF box;
    QString text;
};

// The text runs the widget itself paints, in painting order.
QList<PaintedText> paintedTexts(QWidget *widget);

// The runs merged into one box per line (runs whose vertical centres lie within a few pixels):
// bidirectional reordering moves runs inside a line but not the line's extent.
QList<PaintedText> paintedTextLines(QWidget *widget);

} // namespace zuvo::test
