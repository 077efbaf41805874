#pragma once
// The pointer moved and pressed through the X server (XTest, by xdotool), as a person's mouse
// does: the window system delivers the events, at the scale factor the client runs at. Points are
// a widget's logical ones, turned into the screen's device pixels.
#include "support/wait.h"

#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace zuvo::test {

// The device pixel of the screen under `local` of the widget (its centre when not given).
inline QPoint devicePixelOf(const QWidget *widget, std::optional<QPoint> local = {})
{
    const QPoint logical = widget->mapToGlobal(local.value_or(widget->rect().center()));
    const qreal ratio = widget->window()->windowHandle()->devicePixelRatio();
    // The middle of the logical pixel, so that no rounding lands on its neighbour.
    return QPoint(
        int(std::floor((logical.x() + 0.5) * ratio)), int(std::floor((logical.y() + 0.5) * ratio)));
}

// Runs xdotool with the arguments while the event loop turns; false when it failed.
inline bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(10000))
        return false;
    if (!waitUntil([&] { return tool.state() == QProcess::NotRunning; }))
        return false;
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

inline QStringList xMoveTo(QPoint device)
{
    return { QStringLiteral("mousemove"), QString::number(device.x()),
        QString::number(device.y()) };
}

// A quick click (press and release a few milliseconds apart) at the widget's centre.
inline bool xClick(const QWidget *widget, std::optional<QPoint> local = {})
{
    return xdotool(xMoveTo(devicePixelOf(widget, local))
        + QStringList { QStringLiteral("click"), QStringLiteral("1") });
}

// The left button pressed at `from` of the widget, moved in `steps` equal steps 20 ms apart
// `by` logical pixels further, and let go there.
inline bool xDrag(const QWidget *widget, QPoint from, QPoint by, int steps = 10)
{
    if (!xdotool(xMoveTo(devicePixelOf(widget, from))
            + QStringList { QStringLiteral("mousedown"), QStringLiteral("1") }))
        return false;
    for (int i = 1; i <= steps; ++i) {
        QStringList step = xMoveTo(devicePixelOf(widget, from + by * i / steps));
        step << QStringLiteral("sleep") << QStringLiteral("0.02");
        if (!xdotool(step))
            return false;
    }
    return xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
}

} // namespace zuvo::test
