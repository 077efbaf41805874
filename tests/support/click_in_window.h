#pragma once
// A user's click: the mouse pressed and released at a control's centre on its shown window, so
// whatever lies on top there (or nothing, when the control is hidden) receives it.
#include <QTest>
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

} // namespace zuvo::test
