#pragma once
// A user's click: the mouse pressed and released at a control's centre on its shown window, so
// whatever lies on top there (or nothing, when the control is hidden) receives it. The wheel
// likewise turns over a point of the window.
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace zuvo::test {

// Where `local` of the widget (its centre when not given) lies in its window.
inline QPoint pointInWindow(const QWidget *widget, std::optional<QPoint> local = {})
{
    return widget->mapTo(widget->window(), local.value_or(widget->rect().center()));
}

// Whether a click at the widget's centre on its window reaches it (or a child of it): the widget
// is laid out and nothing lies on top there.
inline bool receivesClicksAtCentre(const QWidget *widget)
{
    const QWidget *hit = widget->window()->childAt(pointInWindow(widget));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

inline void clickInWindow(const QWidget *widget, std::optional<QPoint> local = {})
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        pointInWindow(widget, local));
}

// The wheel turned by `angle` eighths of a degree (x to the left, y away from the user, as Qt
// counts them) over `local` of the widget (its centre when not given): the widget on top there gets
// it first and passes on what it does not use, as from the window system.
inline void wheelInWindow(const QWidget *widget, std::optional<QPoint> local, QPoint angle)
{
    QWidget *top = widget->window();
    const QPoint at = pointInWindow(widget, local);
    QWidget *target = top->childAt(at);
    if (!target)
        target = top;
    QWheelEvent event(target->mapFrom(top, QPointF(at)), top->mapToGlobal(QPointF(at)), QPoint(),
        angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

inline void wheelInWindow(const QWidget *widget, std::optional<QPoint> local, int angleY)
{
    wheelInWindow(widget, local, QPoint(0, angleY));
}

} // namespace zuvo::test
