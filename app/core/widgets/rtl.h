#pragma once
// The one place custom painting turns a left-to-right rectangle into the widget's direction.
#include <QRect>
#include <QRectF>
#include <QWidget>

class QLayout;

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

// A layout's margins given by reading direction: Qt keeps a left margin on the left in a
// right-to-left layout too, so an indent or a gap beside a painted mark would land on the wrong
// side. They follow the owner's direction, also when it changes later.
void setStartEndMargins(QLayout *layout, QWidget *owner, int start, int top, int end, int bottom);

} // namespace zuvo
