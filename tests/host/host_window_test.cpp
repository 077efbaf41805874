#include "host/engine_window.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

EngineProject testProject(QStringList arguments = {})
{
    EngineProject project;
    project.applicationLibraryPath = QStringLiteral(ZUVO_HOST_TEST_APP);
    project.entrypointArguments = std::move(arguments);
    return project;
}

} // namespace

TEST(HostWindow, ShowsAtTheFirstFrameFillsItselfAndEndsWithZeroOnClose)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("zuvo"));
    EXPECT_EQ(window.size(), QSize(1280, 720));

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 30000));
    Engine *engine = window.viewController()->engine();
    EXPECT_TRUE(engine->hasFrame());
    // The platform services were registered before the entry point ran.
    auto *root = window.findChild<QLabel *>(QStringLiteral("root"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("platform services, entry point"));

    for (const QSize size : { QSize(900, 640), QSize(400, 800), QSize(1600, 1000) }) {
        window.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(window.content()->geometry(), window.rect()) << size.width();
    }

    QSignalSpy fontsReloaded(engine, &Engine::systemFontsReloaded);
    QEvent fontChange(QEvent::ApplicationFontChange);
    QApplication::sendEvent(&window, &fontChange);
    EXPECT_EQ(fontsReloaded.count(), 1);

    window.setExitOnClose(true);
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(window.viewController(), nullptr);
}

TEST(HostWindow, FailsToOpenWhenTheEngineCannotLoadItsLibrary)
{
    EngineProject project;
    project.applicationLibraryPath = QStringLiteral("/nonexistent/app.so");
    EngineWindow window(project);
    EXPECT_FALSE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(window.isVisible());
}

TEST(HostWindow, AFailedStartUpEndsTheLoopWithOne)
{
    EngineWindow window(testProject({ QStringLiteral("fail") }));
    ASSERT_TRUE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    window.setExitOnClose(true);
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_FALSE(window.isVisible());
}
