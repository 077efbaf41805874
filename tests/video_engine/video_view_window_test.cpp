// An OpenGL video view turns its window's drawing over to OpenGL composition; once the view is
// gone the window draws in raster again, where it was, as large, shown and focused as before.
#include "mpv_engine.h"
#include "support/wait.h"
#include "video_view.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace zuvo;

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
    auto *view = new VideoView(&engine, VideoView::Output::automatic, &window);
    view->setGeometry(0, 50, 320, 180);
    view->show();
    ASSERT_TRUE(test::waitUntil([&] {
        return window.windowHandle()->surfaceType() == QSurface::OpenGLSurface;
    }));
    ASSERT_FALSE(view->usesSoftware());
    delete view;
    ASSERT_TRUE(test::waitUntil([&] {
        return window.windowHandle()->surfaceType() == QSurface::RasterSurface;
    }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().size(), geometry.size());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("zuvo"));
    EXPECT_EQ(window.focusWidget(), field);
    test::wait(engine.dispose());
}
