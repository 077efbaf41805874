/*
 * Runs the program's start-up from first step to root view and checks what it leaves behind: file
 * modes, stored defaults, log banners, translations, Escape handling and the moment libmpv is
 * mapped. Tests that need a failing or counted step take the set from steps(), swap that one step,
 * and either keep the root through start() or expect runStartup() to throw. The box store, the
 * start-up log and the playback module loader are reached through process-wide accessors, so a
 * test that starts twice closes or clears them in between. The engine tests skip these helpers and
 * drive a real Engine with its own window.
 */
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/widgets/file_open_dialog.h"
#include "core/widgets/after_first_paint.h"
#include "engine/channels.h"
#include "engine/engine.h"
#include "features/player/bloc/playback_module_loader.h"
#include "my_app.h"
#include "routers/app_navigator.h"
#include "startup.h"
#include "startup_fixture.h"
#include "support/file_dialog.h"
#include "support/wait.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace zuvo;

namespace {

// Permission bits of a file or folder.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    // The mask drops the file type bits, so a regular file's 0100600 compares as 0600. A path that
    // cannot be read gives -1, which equals no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Counts occurrences, not messages: a banner printed before and after a step adds two, even if
// both stand in one logged message.
qsizetype countContaining(const QString &needle)
{
    qsizetype n = 0;
    for (const auto &m : std::as_const(test::startupLog()))
        n += m.count(needle);
    return n;
}

class StartupTest : public test::StartupFixture
{
protected:
    void TearDown() override
    {
        // The root has to go before the fixture's own teardown. Left to the member's destructor,
        // it would be destroyed only afterwards.
        m_root.reset();
        StartupFixture::TearDown();
    }

    // The default steps with the source tree's assets, except that the playback engine step
    // finishes at once, so these tests do not depend on its library.
    StartupSteps steps()
    {
        StartupSteps s = defaultStartupSteps(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
        s.initPlaybackEngine = []() -> QCoro::Task<void> { co_return; };
        return s;
    }

    // Waits for start-up to end and keeps the root in m_root; the returned pointer is only
    // borrowed. A failure is thrown out of here before reset() runs. An older root is deleted only
    // after the new one exists, so a test that starts twice resets m_root itself first.
    MyApp *start(StartupSteps s)
    {
        m_root.reset(test::wait(runStartup(std::move(s))));
        return m_root.get();
    }

    std::unique_ptr<MyApp> m_root;
};

QCoro::Task<void> failWith(const char *message)
{
    throw std::runtime_error(message);
    // Never reached, but it makes this function a coroutine: the exception is then kept in the
    // task and surfaces where the task is awaited, not at the call.
    co_return;
}

} // namespace

TEST_F(StartupTest, AStartLeavesTheDataFolderAndItsFilesToTheOwnerAlone)
{
    // What an earlier version left: a folder and a box file others could read.
    const QString earlier = m_dir.filePath(QStringLiteral("languagekey.box"));
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Explicit chmod calls make the starting modes independent of the umask, so the test really
    // begins with a readable file and folder.
    ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);

    start(steps());

    EXPECT_EQ(modeOf(m_dir.path()), 0700);
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    // These two checks also keep the loop below from passing on an empty listing.
    EXPECT_TRUE(files.contains(QStringLiteral("languagekey.box")));
    EXPECT_TRUE(files.contains(QStringLiteral("languagekey.lock")));
    for (const QString &name : files)
        EXPECT_EQ(modeOf(m_dir.filePath(name)), 0600) << name.toStdString();
}

TEST_F(StartupTest, FirstStartWritesPersianAndDarkAndShowsRightToLeft)
{
    MyApp *root = start(steps());
    EXPECT_EQ(HiveBoxes::language().get(BoxKey(0u)).toString(), QStringLiteral("fa"));
    EXPECT_EQ(HiveBoxes::themeMode().get(BoxKey(0u)).toBool(), true);
    EXPECT_EQ(root->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(root->isDark());
    // The whole list is compared, so an extra window call or another order fails as well.
    EXPECT_EQ(m_windowCalls, (QStringList { "ensureInitialized 0x0", "setMinimumSize 400x800" }));
    // One file for each box that start-up opens; the pattern leaves out the .lock files. Adding or
    // removing a box changes this number.
    EXPECT_EQ(QDir(m_dir.path()).entryList({ "*.box" }, QDir::Files).size(), 27);
}

TEST_F(StartupTest, StoredEnglishAndLightGiveLeftToRightAndReapplyOnChange)
{
    {
        MyApp *root = start(steps());
        Q_UNUSED(root)
        HiveBoxes::language().put(BoxKey(0u), QStringLiteral("en"));
        HiveBoxes::themeMode().put(BoxKey(0u), false);
        // The root goes first, then the boxes are closed, so the second start has to open them
        // again and read what was stored.
        m_root.reset();
        BoxStore::instance().closeAll();
    }
    MyApp *root = start(steps());
    EXPECT_EQ(root->layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(root->isDark());
    EXPECT_EQ(root->language(), QStringLiteral("en"));

    // A write anywhere in the program takes effect at once.
    HiveBoxes::language().put(BoxKey(0u), QStringLiteral("fa"));
    EXPECT_EQ(root->layoutDirection(), Qt::RightToLeft);
    HiveBoxes::themeMode().put(BoxKey(0u), true);
    EXPECT_TRUE(root->isDark());
}

// The toolkit's file dialog, opened as the program opens it, reads in the interface language
// and follows a change of it while open.
TEST_F(StartupTest, TheToolkitsOwnDialogSpeaksTheInterfaceLanguage)
{
    start(steps());
    FileOpenDialogPicker picker;
    // The task is kept until the end of the test: the dialog opens while it is pending, and
    // closing the dialog is what finishes it.
    QCoro::Task<QStringList> picked = picker.pickFiles({ QStringLiteral("Images"), { "png" }, false });
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&dialog] { return (dialog = test::shownFileDialog()) != nullptr; }));
    // Finds a label by the object name it has inside Qt's dialog. A missing label gives an empty
    // string, so the comparison fails instead of dereferencing null.
    auto shown = [dialog](const char *name) {
        auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    };
    auto accept = [dialog] {
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        // The mnemonic marker is removed, so "&Open" compares as "Open" and the check does not
        // depend on which letter is the shortcut.
        return open ? open->text().remove(QLatin1Char('&')) : QString();
    };
    EXPECT_EQ(shown("fileNameLabel"), QStringLiteral("&نام پرونده:"));
    EXPECT_EQ(accept(), QStringLiteral("بازکردن"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"),
        QStringLiteral("تاریخ تغییر"));
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);

    HiveBoxes::language().put(BoxKey(0u), QStringLiteral("en"));
    // Qt passes a language change on to widgets as posted events; without delivering them here the
    // labels would still show the old text.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown("fileNameLabel"), QStringLiteral("File &name:"));
    EXPECT_EQ(accept(), QStringLiteral("Open"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"),
        QStringLiteral("Date Modified"));
    EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight);

    HiveBoxes::language().put(BoxKey(0u), QStringLiteral("fa"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown("fileNameLabel"), QStringLiteral("&نام پرونده:"));
    // Rejecting ends the pending pick, which must then yield an empty list and not an error.
    dialog->reject();
    EXPECT_TRUE(test::wait(std::move(picked)).isEmpty());
}

TEST_F(StartupTest, OpenBoxesFailingOnceIsRetriedAfterOneBannerAnd400ms)
{
    StartupSteps s = steps();
    auto realOpen = s.openBoxes;
    // Shared, because the steps are copied on their way into start-up: a counter held by value
    // would count in the copy and stay 0 here.
    auto attempts = std::make_shared<int>(0);
    s.openBoxes = [realOpen, attempts]() -> QCoro::Task<void> {
        // The first call makes the counter 1 and fails; the second makes it 2 and opens the boxes
        // for real.
        return ++*attempts == 1 ? failWith("box locked") : realOpen();
    };
    QElapsedTimer clock;
    clock.start();
    MyApp *root = start(s);
    EXPECT_GE(clock.elapsed(), 399); // millisecond rounding aside, never shorter
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(*attempts, 2);
    EXPECT_EQ(countContaining("=============init openBoxes================"), 2); // one banner pair
    EXPECT_EQ(countContaining("box locked"), 1);
    EXPECT_EQ(countContaining("retry failed"), 0);
}

TEST_F(StartupTest, OpenBoxesFailingTwiceEndsStartUp)
{
    StartupSteps s = steps();
    // Shortens the pause before the retry, since this test looks only at how the second failure
    // ends.
    s.openBoxesRetryDelay = std::chrono::milliseconds(1);
    s.openBoxes = []() -> QCoro::Task<void> {
        throw BoxError(BoxError::Cause::heldElsewhere, QStringLiteral("box locked"),
            QStringLiteral("languagekey.lock"));
        co_return;
    };
    EXPECT_THROW(test::wait(runStartup(s)), std::runtime_error);
    EXPECT_EQ(countContaining("=============init openBoxes retry failed================"), 1);
    // The heldElsewhere cause must reach the log as advice the user can act on, beside the bare
    // error text.
    EXPECT_EQ(countContaining("Quit every running instance of zuvo"), 1);
}

TEST_F(StartupTest, FatalStepsPrintTheirBannersAndEndStartUp)
{
    struct Case
    {
        const char *banner;
        std::function<void(StartupSteps &)> breakStep;
    };
    // An empty banner marks a step for which only the end of start-up is checked, not what it
    // prints.
    const Case cases[] = {
        { "=============init MediaLinkDecryptor================",
            [](StartupSteps &s) {
                s.prepareMediaLinkDecryptor = [] { return failWith("bad key"); };
            } },
        { "=============init Hive================",
            [](StartupSteps &s) { s.initHive = [] { return failWith("no folder"); }; } },
        { "",
            [](StartupSteps &s) {
                s.configureDesktopWindow = [] { return failWith("no window"); };
            } },
    };
    for (const auto &c : cases) {
        // The cases share one process: without a fresh log the counts would add up, and boxes left
        // open by one case could affect the next.
        test::startupLog().clear();
        BoxStore::instance().closeAll();
        StartupSteps s = steps();
        c.breakStep(s);
        EXPECT_THROW(test::wait(runStartup(s)), std::runtime_error) << c.banner;
        if (*c.banner) {
            EXPECT_EQ(countContaining(c.banner), 2) << c.banner;
        }
    }
}

TEST_F(StartupTest, FailingRegistryIsPrintedAndTheRootViewStillShows)
{
    StartupSteps s = steps();
    s.initServiceLocator = [] { return failWith("pass 2 failed"); };
    // Unlike the fatal steps above, this failure must not come out of start(): the error is logged
    // once and a root is still returned.
    MyApp *root = start(s);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(countContaining("=============initServiceLocator================"), 2);
    EXPECT_EQ(countContaining("pass 2 failed"), 1);
}

TEST_F(StartupTest, EscapePopsARouteButNotWhileATextFieldHasFocus)
{
    MyApp *root = start(steps());
    root->resize(400, 800);
    root->show();
    // A widget has the keyboard focus only inside the active window, so the hasFocus() check below
    // depends on this.
    QApplication::setActiveWindow(root);
    AppNavigator *navigator = root->navigator();
    // Depths are compared with this starting value, so the test does not depend on how many routes
    // start-up itself pushes.
    const int base = navigator->depth();

    // Nothing to pop: nothing happens.
    QTest::keyClick(root, Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), base);

    auto *page = new QWidget;
    auto *field = new QLineEdit(page);
    navigator->push(page);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Escape);
    // The page is still there: with the text field focused, Escape must not leave the route.
    EXPECT_EQ(navigator->depth(), base + 1);

    field->clearFocus();
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), base);
    // A modifier makes it another shortcut.
    navigator->push(new QWidget);
    QTest::keyClick(root, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(navigator->depth(), base + 1);
}

TEST_F(StartupTest, EscapeGoesBackAfterTheFocusedControlIsGone)
{
    MyApp *root = start(steps());
    root->resize(400, 800);
    root->show();
    QApplication::setActiveWindow(root);
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    AppNavigator *navigator = root->navigator();
    const int base = navigator->depth();

    // A page whose loading view holds the focus (its back button, clicked) and is then replaced
    // by the content, as a detail page does when its data arrives.
    auto *page = new QWidget;
    auto *loadingBack = new QPushButton(QStringLiteral("back"), page);
    loadingBack->setFocusPolicy(Qt::StrongFocus);
    navigator->push(page);
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return loadingBack->isVisible(); }));
    // Only a press, with no release: it moves the focus to the button without emitting clicked().
    QTest::mousePress(loadingBack, Qt::LeftButton, {}, loadingBack->rect().center());
    ASSERT_TRUE(loadingBack->hasFocus());
    // Deleting the focused widget is the case under test: Escape must still find its way to the
    // navigator.
    delete loadingBack;
    ASSERT_EQ(navigator->depth(), base + 1);

    // The key goes where the window sends it: its focus widget, or the window itself.
    QWidget *window = root->window();
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return window->focusWidget() != nullptr; }, 2000));
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), base);
}

namespace {

// Looks for the library's name among the files mapped into this process, as Linux lists them. If
// the list cannot be opened the answer is false, the same as not mapped.
bool libmpvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmpv");
}

} // namespace

// The playback engine's library (and libmpv with it) loads only after the first frame; without it
// start-up reports the failure as its step always did.
class EngineStartupTest : public StartupTest
{
protected:
    struct Outcome
    {
        QStringList order;
        // Both flags start as true, so a callback that never runs fails the EXPECT_FALSE checks
        // instead of passing them unnoticed.
        bool mappedAtFirstFrame = true;
        bool mappedOnScreen = true;
        QString fatal;
    };

    // Starts the application on a real engine and returns the order in which the first frame, the
    // first paint on screen and a failure came. The window stays hidden until the engine's frame
    // callback shows it, which is what separates "first frame" from "on screen".
    Outcome startWithAssets(const QString &assets)
    {
        // Whatever an earlier test of this process loaded or failed to load.
        PlaybackModuleLoader::instance().install(nullptr);
        EngineProject project;
        project.assetsPath = assets;
        QWidget window;
        window.resize(640, 480);
        auto *view = new EngineView(&window);
        view->resize(window.size());
        // Declared after the window that owns the view, so the engine is destroyed while its view
        // still exists.
        Engine engine(project, view);
        engine.setNextFrameCallback([&window] { window.show(); });
        Outcome outcome;
        // The first paint on the shown window, as the host reveals it after the first frame.
        runAfterFirstPaint(&window, [&] {
            outcome.order << QStringLiteral("on screen");
            outcome.mappedOnScreen = libmpvMapped();
        });
        QObject::connect(&engine, &Engine::firstFrameDrawn, [&] {
            outcome.order << QStringLiteral("first frame");
            outcome.mappedAtFirstFrame = libmpvMapped();
        });
        QObject::connect(&engine, &Engine::fatalStartupFailure, [&](const QString &error) {
            outcome.order << QStringLiteral("failure");
            outcome.fatal = error;
        });
        startApplication(engine.context());
        // Ends as soon as the library is loaded or a failure is reported, at the latest after 1000
        // waits of 10 ms, about ten seconds. Running out of time is no error here; the caller's
        // expectations then fail.
        for (int i = 0;
             i < 1000 && !PlaybackModuleLoader::instance().isLoaded() && outcome.fatal.isEmpty();
             ++i)
            QTest::qWait(10);
        return outcome;
    }
};

TEST_F(EngineStartupTest, TheEngineLibraryLoadsAfterTheFirstFrame)
{
    // Once mapped by an earlier test, the library would make both "not yet mapped" checks
    // meaningless.
    if (libmpvMapped())
        GTEST_SKIP() << "libmpv was already loaded in this process";
    const Outcome outcome = startWithAssets(QStringLiteral(ZUVO_TEST_DATA_FOLDER "/assets"));
    EXPECT_FALSE(outcome.mappedAtFirstFrame);
    // Not only drawn: the revealed window shows the frame before the library starts loading.
    EXPECT_FALSE(outcome.mappedOnScreen);
    EXPECT_TRUE(PlaybackModuleLoader::instance().isLoaded());
    EXPECT_EQ(outcome.order, (QStringList { "first frame", "on screen" }));
    EXPECT_TRUE(libmpvMapped());
    EXPECT_EQ(countContaining(QStringLiteral("video playback engine loaded")), 1);
}

TEST_F(EngineStartupTest, AMissingEngineLibraryIsReportedAfterTheFirstFrame)
{
    // The source tree's assets: no engine library beside them.
    const Outcome outcome = startWithAssets(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
    EXPECT_FALSE(PlaybackModuleLoader::instance().isLoaded());
    EXPECT_EQ(outcome.order, (QStringList { "first frame", "on screen", "failure" }));
    // Only the start is fixed; the rest is the loader's own message and can differ between
    // systems.
    EXPECT_TRUE(
        outcome.fatal.startsWith(QStringLiteral("the video playback engine could not be loaded: ")))
        << outcome.fatal.toStdString();
    EXPECT_EQ(
        countContaining(QStringLiteral("=============init video playback engine================")),
        2);
}
