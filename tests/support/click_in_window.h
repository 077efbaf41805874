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

inline void clickInWindow(const QWidget *widget, std::optional<QPoint> local = {})
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        pointInWindow(widget, local));
}

} // namespace zuvo::test
