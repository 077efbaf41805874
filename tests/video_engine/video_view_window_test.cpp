// An OpenGL video view turns its window's drawing over to OpenGL composition; once the view is
// gone the window draws in raster again, where it was, as large, shown and focused as before.
#include "mpv_engine.h"
#include "support/wait.h"
#include "video_view.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

bool drawsIn(QWidget &window, QSurface::SurfaceType type)
{
    return test::waitUntil([&] { return window.windowHandle()->surfaceType() == type; });
}

// An OpenGL view shown in the window, once the window draws through OpenGL; null if it never does.
VideoView *showOpenGlView(MpvEngine &engine, QWidget &window, QRect where)
{
    auto *view = new VideoView(&engine, VideoView::Output::automatic, &window);
    view->setGeometry(where);
    view->show();
    return drawsIn(window, QSurface::OpenGLSurface) ? view : nullptr;
}

} // namespace

TEST(VideoViewWindow, LeavingAnOpenGlViewGivesTheWindowBackItsRasterDrawing)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("zuvo"));
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 30);
    window.resize(480, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    const QRect geometry = window.geometry();

    MpvEngine engine;
    VideoView *view = showOpenGlView(engine, window, QRect(0, 50, 320, 180));
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->usesSoftware());
    delete view;
    ASSERT_TRUE(drawsIn(window, QSurface::RasterSurface));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().size(), geometry.size());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("zuvo"));
    EXPECT_EQ(window.focusWidget(), field);
    test::wait(engine.dispose());
}

// A page videos start from asks the window to keep its OpenGL drawing: the next video finds the
// compositor running. The window goes back to raster once it is no longer asked to.
TEST(VideoViewWindow, AWindowAskedToKeepItsVideoDrawingGoesBackToRasterWhenReleased)
{
    QWidget window;
    window.resize(480, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setProperty(kKeepVideoDrawingProperty, true);

    MpvEngine engine;
    VideoView *view = showOpenGlView(engine, window, QRect(0, 0, 320, 180));
    ASSERT_TRUE(view);
    const WId kept = window.winId();
    delete view;
    QTest::qWait(300);
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
    EXPECT_EQ(window.winId(), kept) << "the window was made again while asked to keep it";

    window.setProperty(kKeepVideoDrawingProperty, false);
    EXPECT_TRUE(drawsIn(window, QSurface::RasterSurface));
    EXPECT_TRUE(window.isVisible());
    test::wait(engine.dispose());
}

// Another window passing over it (a menu, a dialog, another program) must not leave its picture
// on the remade window.
TEST(VideoViewWindow, TheRemadeWindowRepaintsWhatAnotherWindowCovered)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 128));
    window.setPalette(palette);
    window.setGeometry(20, 20, 480, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    MpvEngine engine;
    VideoView *view = showOpenGlView(engine, window, QRect(0, 0, 320, 180));
    ASSERT_TRUE(view);
    delete view;
    ASSERT_TRUE(drawsIn(window, QSurface::RasterSurface));
    QTest::qWait(300);

    const QRect covered(window.geometry().topLeft() + QPoint(40, 40), QSize(200, 150));
    QWidget cover(nullptr, Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    QPalette red = cover.palette();
    red.setColor(QPalette::Window, Qt::red);
    cover.setPalette(red);
    cover.setGeometry(covered);
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QTest::qWait(200);
    cover.hide();

    QScreen *screen = window.screen();
    const QPoint middle = covered.center();
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage shot = screen->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage();
        return shot.pixelColor(0, 0) == QColor(0, 128, 128);
    })) << "the covered area still shows what covered it";
    test::wait(engine.dispose());
}
