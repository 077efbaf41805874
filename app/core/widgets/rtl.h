#pragma once
// The one place custom painting turns a left-to-right rectangle into the widget's direction.
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace zuvo {

// The rectangle mirrored about the widget's vertical centre line when the widget is laid out
// right to left; unchanged otherwise.
inline QRect mirrored(const QWidget *widget, QRect rect)
{
    if (!widget || !widget->isRightToLeft())
        return rect;
    return QRect(widget->width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

inline QRectF mirrored(const QWidget *widget, QRectF rect)
{
    if (!widget || !widget->isRightToLeft())
        return rect;
    return QRectF(widget->width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

} // namespace zuvo
