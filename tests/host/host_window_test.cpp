/*
 * Opens an EngineWindow on an application library whose path is compiled in as ZUVO_HOST_TEST_APP,
 * and follows it from loading through the first frame to the end of the event loop. A successful
 * open() only starts this: the window appears later, while events are being processed, so checks
 * on its widgets come after a wait. The tests look inside through two child widgets found by
 * object name, the label "root" with its "escapes" count and the line edit "field". The keyboard
 * tests need real window activation, which the shared helpers wait for.
 */
#include "host/engine_window.h"
#include "plugins/share/share_plugin.h"
#include "plugins/system_volume/system_volume_plugin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

EngineProject testProject(QStringList arguments = {})
{
    // The arguments become the entry point's arguments, which is how a test selects the
    // application's behaviour: none for a normal start, "fail" for one that breaks off.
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
    // open() has returned true, yet nothing has processed events since, so the window must still
    // be hidden here.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("zuvo"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 30000));
    // The origin and size are the outer frame's: the title bar is on the screen. A screen too
    // small for them (the offscreen one is 800 x 600) holds the window inside its available area.
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    if (available.contains(QRect(10, 10, 1280, 720)))
        EXPECT_EQ(window.frameGeometry(), QRect(10, 10, 1280, 720));
    else
        EXPECT_EQ(window.frameGeometry().size(), QSize(1280, 720).boundedTo(available.size()));
    // The engine belongs to the window's view controller, which is gone after the close below, so
    // this pointer must not be used past that point.
    Engine *engine = window.viewController()->engine();
    EXPECT_TRUE(engine->hasFrame());
    // The platform services were registered before the entry point ran.
    auto *root = window.findChild<QLabel *>(QStringLiteral("root"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("platform services, entry point"));

    for (const QSize size : { QSize(900, 640), QSize(400, 800), QSize(1600, 1000) }) {
        // The content must follow both growth and shrinking, in either direction; processEvents()
        // lets pending layout work finish before the geometries are compared.
        window.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(window.content()->geometry(), window.rect()) << size.width();
    }

    // The spy has to exist before the event is sent. sendEvent() delivers synchronously, so the
    // count can be read without a wait.
    QSignalSpy fontsReloaded(engine, &Engine::systemFontsReloaded);
    QEvent fontChange(QEvent::ApplicationFontChange);
    QApplication::sendEvent(&window, &fontChange);
    EXPECT_EQ(fontsReloaded.count(), 1);

    for (const char *channel : { kSystemVolumeChannel, kShareChannel })
        EXPECT_TRUE(Messenger::instance().hasMethodHandler(QLatin1String(channel))) << channel;

    window.setExitOnClose(true);
    // The zero timer fires once exec() is processing events, so the window closes inside the very
    // loop whose exit code is checked.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(window.viewController(), nullptr);
    // The plug-ins went with the engine, and what their channels held with them.
    for (const char *channel : { kSystemVolumeChannel, kShareChannel })
        EXPECT_FALSE(Messenger::instance().hasMethodHandler(QLatin1String(channel))) << channel;
}

namespace {

// An unset property reads as 0, so the count also works before the first Escape. The root label
// must already exist, because the lookup result is used unchecked.
int hostWindowEscapes(const QWidget &window)
{
    return window.findChild<QLabel *>(QStringLiteral("root"))->property("escapes").toInt();
}

// The host window shown and active, its root view in place.
bool hostWindowShownAndActive(QWidget &window)
{
    if (!QTest::qWaitFor([&] { return window.isVisible(); }, 30000))
        return false;
    // Activation is requested only after the window has shown itself, and is then waited for
    // because the window system grants it asynchronously.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 30000)
        && window.findChild<QLabel *>(QStringLiteral("root"));
}

// Away to another window and back, as Alt+Tab does; `whileAway` runs in between.
bool hostWindowAwayAndBack(QWidget &window, const std::function<void()> &whileAway = {})
{
    // This window lives only inside the helper. It is destroyed on return, after the wait for the
    // tested window to become active again.
    QWidget other;
    other.resize(200, 200);
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other, 30000))
        return false;
    // By now the other window is active, so the callback acts while the tested one is in the
    // background.
    if (whileAway)
        whileAway();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 30000);
}

} // namespace

TEST(HostWindow, OnceActiveItsKeysReachTheRootView)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(hostWindowShownAndActive(window));

    // No click came before this, so whatever has the focus got it from opening and activating the
    // window alone.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(hostWindowEscapes(window), 1);
}

TEST(HostWindow, ComingBackToTheWindowLeavesTheFocusWhereItWas)
{
    EngineWindow window(testProject());
    ASSERT_TRUE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(hostWindowShownAndActive(window));
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    // The click moves the focus off its initial place; otherwise the return could not show that
    // the earlier focus is kept.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), field);

    ASSERT_TRUE(hostWindowAwayAndBack(window));
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
    EXPECT_EQ(field->text(), QStringLiteral("ok"));

    // The focused control goes while the window is in the background: back, the root view has
    // the keyboard.
    ASSERT_TRUE(hostWindowAwayAndBack(window, [field] { delete field; }));
    // The field is deleted by now and its pointer dangles, so the focus is asked for afresh.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(hostWindowEscapes(window), 1);
}

TEST(HostWindow, FailsToOpenWhenTheEngineCannotLoadItsLibrary)
{
    // A missing library is noticed inside open() itself, which returns false, so no event loop is
    // needed here.
    EngineProject project;
    project.applicationLibraryPath = QStringLiteral("/nonexistent/app.so");
    EngineWindow window(project);
    EXPECT_FALSE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(window.isVisible());
}

TEST(HostWindow, AFailedStartUpEndsTheLoopWithOne)
{
    // Here the library loads and open() succeeds; the failure comes later and shows only as the
    // exit code of exec(), which is 1 instead of 0.
    EngineWindow window(testProject({ QStringLiteral("fail") }));
    ASSERT_TRUE(window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)));
    window.setExitOnClose(true);
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_FALSE(window.isVisible());
}
