#pragma once
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;
class QPainterPath;

namespace zuvo {

// Runs onChange whenever the theme, language or form factor of the widget's themed root changes.
// Call it when the widget is shown (it may be created before it has a themed ancestor); repeated
// calls for the same root connect once.
void followTheme(QWidget *widget, std::function<void()> onChange);

// Draws the keyboard focus ring every control shows while it holds the focus.
void paintFocusRing(
    QPainter &painter, const QWidget *widget, const QPainterPath &shape, qreal width);
// Whether a key pressed on a focused control presses it: Space, Return or Enter, not repeated.
bool pressesControl(const QKeyEvent *event);

} // namespace zuvo
