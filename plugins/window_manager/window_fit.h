#pragma once
// Where a top-level window goes on its screen: inside the screen's available area (without the
// desktop's panels), its frame included. Sizes and points are logical pixels.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace zuvo {

struct WindowPlacement
{
    // The client area's minimum.
    QSize minimum;
    // The outer frame.
    QRect frame;

    bool operator==(const WindowPlacement &) const = default;
};

// For a window with the outer frame `frame`, whose frame adds `margins` around the client area:
// the client minimum `wantedMinimum`, each side lowered to what the available area holds inside
// the frame, and the frame grown to that minimum, shrunk to the area and moved into it.
Q_DECL_EXPORT WindowPlacement placeWindow(
    const QRect &frame, const QMargins &margins, QSize wantedMinimum, const QRect &available);

} // namespace zuvo
