#include "core/widgets/theme_follow.h"

#include "core/extension/extensions.h"
#include "style/theme_controller.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zuvo {

void followTheme(QWidget *widget, std::function<void()> onChange)
{
    ThemeController *controller = ThemeController::of(widget);
    if (!controller)
        return;
    const char *key = "_zuvoThemeFollowed";
    if (widget->property(key).value<QObject *>() == controller)
        return;
    widget->setProperty(key, QVariant::fromValue<QObject *>(controller));
    QObject::connect(controller, &ThemeController::themeChanged, widget, onChange);
    QObject::connect(controller, &ThemeController::formFactorChanged, widget, onChange);
}

void paintFocusRing(
    QPainter &painter, const QWidget *widget, const QPainterPath &shape, qreal width)
{
    // Only while the keyboard moves the focus, as native controls do: a window handing its first
    // control the focus on activation, or a click, shows no ring.
    if (!widget->hasFocus() || !widget->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The theme's ring colour, not the palette's highlight: that is the brand pink, invisible on
    // the pink buttons.
    QPen pen(StyledCVontext(widget).colors().focusRing(), width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

void paintFocusRing(QPainter &painter, const QWidget *widget, const QRectF &area, qreal radius)
{
    QPainterPath shape;
    shape.addRoundedRect(area.adjusted(1, 1, -1, -1), radius, radius);
    paintFocusRing(painter, widget, shape, 2);
}

bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->focusProxy();
}

bool pressesControl(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
               || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat();
}

} // namespace zuvo
