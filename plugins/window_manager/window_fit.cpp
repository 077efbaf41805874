/*
 * Computes a window's minimum and frame from plain geometry, without touching a window.
 */
#include "plugins/window_manager/window_fit.h"

#include <algorithm>

namespace zuvo {

WindowPlacement placeWindow(
    const QRect &frame, const QMargins &margins, QSize wantedMinimum, const QRect &available)
{
    const QSize border(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize room = (available.size() - border).expandedTo(QSize(0, 0));
    WindowPlacement placement;
    placement.minimum = wantedMinimum.expandedTo(QSize(0, 0)).boundedTo(room);
    const QSize size
        = frame.size().expandedTo(placement.minimum + border).boundedTo(available.size());
    // QRect::right() is the last pixel inside, hence the + 1: with an area from 0 to 1919 and a
    // width of 800, x ends at 1120. The size was bounded by the area first, so clamp's upper bound
    // is not below its lower.
    const int x = std::clamp(frame.x(), available.left(), available.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), available.top(), available.bottom() + 1 - size.height());
    placement.frame = QRect(QPoint(x, y), size);
    return placement;
}

} // namespace zuvo
