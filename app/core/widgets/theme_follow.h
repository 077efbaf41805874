#pragma once
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;
class QPainterPath;
class QRectF;

namespace zuvo {

// Runs onChange whenever the theme, language or form factor of the widget's themed root changes.
// Call it when the widget is shown (it may be created before it has a themed ancestor); repeated
// calls for the same root connect once.
void followTheme(QWidget *widget, std::function<void()> onChange);

// Draws the keyboard focus ring every control shows while it holds the focus.
void paintFocusRing(
    QPainter &painter, const QWidget *widget, const QPainterPath &shape, qreal width);
// The ring of `widget`'s focus as a rounded rectangle 2 wide, 1 inside `area`, its corners of
// `radius` (half the ring's height for a pill).
void paintFocusRing(QPainter &painter, const QWidget *widget, const QRectF &area, qreal radius);
// Whether a control's own policy and state let Tab give it the focus (visibility aside).
bool takesTabFocus(const QWidget *widget);
// Whether a key pressed on a focused control presses it: Space, Return or Enter, not repeated.
bool pressesControl(const QKeyEvent *event);

} // namespace zuvo
