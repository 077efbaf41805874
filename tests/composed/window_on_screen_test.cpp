// The composed client's window on the screen it starts on (ctest runs this on 1920 x 1080, on a
// laptop's 1366 x 768 and on 1920 x 1200 and 2560 x 1600 at 150 % and 200 %): its frame lies inside
// the screen's available area at start, with the player open and after it closed, and the size the
// player's minimum grew it to is given back.
#include "composed/composed_client.h"
#include "core/utils/detach.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "support/wait.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

QString windowOnScreenText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

TEST(WindowOnScreen, TheFrameStaysInsideTheScreenWithThePlayerOpenAndClosed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X display";
    ComposedClient client;
    ASSERT_TRUE(client.start());
    QWidget *window = client.window();
    const QRect available = window->screen()->availableGeometry();
    const auto inside = [&] { return available.contains(window->frameGeometry()); };
    // The application's minimum, as far as the screen holds it.
    const int minimumHeight = std::min(800, available.height());
    ASSERT_TRUE(waitUntil([&] { return window->minimumSize() == QSize(400, minimumHeight); }))
        << window->minimumWidth() << "x" << window->minimumHeight();
    EXPECT_TRUE(inside()) << windowOnScreenText(window->frameGeometry()).toStdString() << " on "
                          << windowOnScreenText(available).toStdString();

    // As narrow as the application allows: the player's wider minimum must grow it.
    window->resize(400, window->height());
    ASSERT_TRUE(waitUntil([&] { return window->width() == 400; }));
    const QSize narrow = window->size();
    const AppRouter::Query query { { QStringLiteral("localVideoPath"),
        QStringLiteral("/nonexistent/clip.mp4") } };
    detach(client.router()->pushNamed(AppRouters::playerRouter().name, {}, query), "test player");
    ASSERT_TRUE(waitUntil([&] { return window->minimumSize() == QSize(480, minimumHeight); }))
        << window->minimumWidth() << "x" << window->minimumHeight();
    EXPECT_EQ(window->width(), 480);
    EXPECT_TRUE(inside()) << windowOnScreenText(window->frameGeometry()).toStdString();

    // Escape runs the player's own exit.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->minimumSize() == QSize(400, minimumHeight); }))
        << window->minimumWidth() << "x" << window->minimumHeight();
    EXPECT_EQ(window->size(), narrow);
    EXPECT_TRUE(inside()) << windowOnScreenText(window->frameGeometry()).toStdString();
}

} // namespace
} // namespace zuvo::test
