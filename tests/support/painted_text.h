#pragma once
// What a widget paints as text: the widget is rendered onto a device that records each run of
// text with its box in the widget's coordinates, whichever way a control draws it (labels,
// styles, text layouts, custom painting), so a test can tell which texts show and which side
// they land on without reading pixels.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace zuvo::test {

struct PaintedText
{
    QRectF box;
    QString text;
};

// The text runs the widget's own paint event paints (children left out), in painting order.
QList<PaintedText> paintedTexts(QWidget *widget);

// The runs merged into one box per line (runs whose vertical centres lie within a few pixels):
// bidirectional reordering moves runs inside a line but not the line's extent.
QList<PaintedText> paintedTextLines(QWidget *widget);

// Every text run the widget and its shown children paint now, as a viewer sees them: hidden
// widgets and those outside a scrolled view draw nothing.
QStringList paintedTreeTexts(QWidget *widget);

// Whether a text holds letters of the Arabic script (Persian's).
bool hasPersianLetters(const QString &text);

} // namespace zuvo::test
