// Where the window goes on a screen: its minimum as asked where the available area holds it, else
// lowered to what it holds, and its frame inside the area.
#include "plugins/window_manager/window_fit.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

// One row of the table: a wanted outer frame, the margins the system draws around the client area,
// the client's wanted minimum and the free area of the screen, with the placement that must
// result. The minimum counts without margins, the frame with them.
struct WindowFitCase
{
    const char *name;
    QRect frame;
    QMargins margins;
    QSize wantedMinimum;
    QRect available;
    WindowPlacement expected;
};

TEST(WindowFit, PlacesTheWindowInsideTheAvailableArea)
{
    // Default margins are zero, so in the rows using them frame and client area are the same size.
    const QMargins none;
    // A title bar of 30 and borders of 1.
    const QMargins framed(1, 30, 1, 1);
    // With the frame row, 760 of height minus 30 and 1 leaves 729 for the client, so the minimum
    // drops from 800 to 729 and the frame fills all 760. Position changes only where needed: at
    // 1280 x 800, x = 10 would end at 1290 and becomes 0, while y = 10 ends at 730 and stays. An
    // invalid QSize() means no minimum and comes back as 0 x 0.
    const WindowFitCase cases[] = {
        { "first window on a large screen stays as asked", QRect(10, 10, 1280, 720), none, QSize(),
            QRect(0, 0, 1920, 1080), { QSize(0, 0), QRect(10, 10, 1280, 720) } },
        { "the app's minimum grows it where the screen holds it", QRect(10, 10, 1280, 720), none,
            QSize(400, 800), QRect(0, 0, 1920, 1080),
            { QSize(400, 800), QRect(10, 10, 1280, 800) } },
        { "a laptop's 768 lowers the minimum and moves the window up", QRect(10, 10, 1280, 720),
            none, QSize(400, 800), QRect(0, 0, 1366, 768),
            { QSize(400, 768), QRect(10, 0, 1280, 768) } },
        { "1280 x 800 logical (200 %): the first window moves left into it",
            QRect(10, 10, 1280, 720), none, QSize(), QRect(0, 0, 1280, 800),
            { QSize(0, 0), QRect(0, 10, 1280, 720) } },
        { "1280 x 800 logical holds the player's 480 x 800 exactly", QRect(0, 0, 400, 800), none,
            QSize(480, 800), QRect(0, 0, 1280, 800), { QSize(480, 800), QRect(0, 0, 480, 800) } },
        { "a frame and a panel leave less than 800 for the client", QRect(10, 10, 1280, 720),
            framed, QSize(480, 800), QRect(0, 0, 1280, 760),
            { QSize(480, 729), QRect(0, 0, 1280, 760) } },
        { "an area that does not start at the origin (a panel on top or a second screen)",
            QRect(1900, 0, 600, 500), none, QSize(400, 800), QRect(1920, 32, 1280, 768),
            { QSize(400, 768), QRect(1920, 32, 600, 768) } },
        { "a window larger than the area shrinks to it", QRect(-50, -50, 3000, 2000), none,
            QSize(400, 800), QRect(0, 0, 1366, 768), { QSize(400, 768), QRect(0, 0, 1366, 768) } },
        { "a narrow area lowers the width too", QRect(0, 0, 300, 300), none, QSize(400, 800),
            QRect(0, 0, 320, 480), { QSize(320, 480), QRect(0, 0, 320, 480) } },
    };
    for (const WindowFitCase &c : cases) {
        // Adds the row's name to any failure below, which otherwise would show only the numbers.
        SCOPED_TRACE(c.name);
        const WindowPlacement placed
            = placeWindow(c.frame, c.margins, c.wantedMinimum, c.available);
        EXPECT_EQ(placed.minimum, c.expected.minimum);
        EXPECT_EQ(placed.frame, c.expected.frame);
        // Follows from the expected frames too, but also guards a new row whose expected frame was
        // written down wrongly.
        EXPECT_TRUE(c.available.contains(placed.frame));
    }
}

} // namespace
} // namespace zuvo
