#pragma once
// Frosted glass: what lies behind a widget is rendered into an image, blurred and painted
// clipped under the widget's own translucent fill. The blur is redone only when the rendered
// backdrop differs from the one last blurred.
#include <QImage>
#include <QPainterPath>
#include <QRect>

class QPainter;
class QWidget;

namespace zuvo {

class FrostedBackdrop
{
public:
    // Paints, into the widget's painter, the blurred backdrop of area (widget coordinates)
    // clipped to clip.
    void paint(QPainter &painter, QWidget *widget, const QRect &area, const QPainterPath &clip,
        qreal sigma);
    // How many times the backdrop has been blurred.
    int blurCount() const { return m_blurs; }

    // What lies behind area of widget: its ancestors and the siblings stacked below it, without
    // the widget and its children.
    static QImage renderBehind(QWidget *widget, const QRect &area);

private:
    QImage m_blurred;
    size_t m_sourceHash = 0;
    QSize m_sourceSize;
    qreal m_sigma = -1;
    int m_blurs = 0;
};

} // namespace zuvo
