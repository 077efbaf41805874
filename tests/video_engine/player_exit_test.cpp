// Closing the main window while an episode plays ends the process normally with code 0: the
// player's teardown (view, render context, engine) finishes before the application's own. A
// child run of this executable plays the clip and closes its window; the parent reads its exit.
#include "core/di/service_locator.h"
#include "engine/channels.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/zuvo_player_entry.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/open_local_episode_player.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

// Two tests work as a pair, told apart by an environment variable. The parent test starts this
// executable again with the variable set and a filter for the probe test alone. The probe builds a
// small window with a router, opens the clip as a local episode, waits until it plays and closes
// the window. The parent then judges how the whole child process ended, which the probe cannot see
// from inside.
extern "C" zuvo::IPlaybackModule *zuvo_playback_module();

using namespace zuvo;

namespace {

// Set to a non-empty value it enables the probe and disables the parent test; in an ordinary run
// it is the other way round.
constexpr char playerExitProbeVariable[] = "ZUVO_TEST_CLOSE_MID_PLAY";

// Runs the event loop between checks, since playback and window deletion advance only through it.
// The condition is tested before the deadline, so one that already holds succeeds at once.
bool playerExitWait(const std::function<bool()> &condition, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QCoro::Task<bool> playerExitSignedIn()
{
    co_return true;
}

QCoro::Task<QVariant> playerExitWindowCall(QString, QVariant)
{
    co_return QVariant(true);
}

} // namespace

TEST(PlayerExit, ChildClosesItsWindowMidPlay)
{
    if (qEnvironmentVariableIsEmpty(playerExitProbeVariable))
        GTEST_SKIP() << "child probe";
    sl().reset();
    sl().registerFactory<ZuvoPlayerBloc>([] { return std::make_shared<ZuvoPlayerBloc>(nullptr); });
    PlaybackModuleLoader::instance().install(zuvo_playback_module());
    Messenger::instance().setMethodHandler(QStringLiteral("window_manager"),
        [](QString method, QVariant args) { return playerExitWindowCall(method, args); });

    // The window deletes itself on close, and the QPointer then turns null, which is what the last
    // wait looks for.
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(480, 320);
    auto *navigator = new AppNavigator(window);
    navigator->resize(480, 320);
    auto *router = new AppRouter(RouteTable(AppRouters::routes()), AppRouters::builders(),
        RouteGuard([] { return playerExitSignedIn(); }, [] { return std::optional<bool>(false); }),
        navigator, navigator);
    window->show();
    // A page must be current first, because the player is opened from that page's screen.
    test::wait(router->push(QStringLiteral("/mainWrapper/settings")));
    DownloadTaskModel task;
    task.savePath = QStringLiteral(ZUVO_TEST_CLIP);
    task.episodeId = QStringLiteral("e1");
    openLocalEpisodePlayer(router->currentPage()->screen(), task, QStringLiteral("Episode 1"));
    ASSERT_TRUE(playerExitWait([&] {
        RoutePage *page = router->currentPage();
        // The current page can be missing or still show another screen, so both are checked before
        // the state is read.
        auto *player = page ? qobject_cast<DesktopVideoPlayer *>(page->screen()) : nullptr;
        return player && player->state()->playing();
    }));
    window->close();
    ASSERT_TRUE(playerExitWait([&] { return window.isNull(); }));
    Messenger::instance().setMethodHandler(QStringLiteral("window_manager"), nullptr);
}

TEST(PlayerExit, ClosingTheWindowMidPlayExitsWithCodeZero)
{
    // Keeps the child from starting a child of its own.
    if (!qEnvironmentVariableIsEmpty(playerExitProbeVariable))
        GTEST_SKIP() << "inside the child";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(playerExitProbeVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Joins both output streams, so a single readAll() also brings the error text into the failure
    // messages.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=PlayerExit.ChildClosesItsWindowMidPlay") });
    // Longer than the probe's two waits of up to 30 s together.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // A crash after the probe has passed, during the shutdown of the process, shows only in the
    // exit status and code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // It played: the probe ran and passed rather than skipping.
    EXPECT_TRUE(output.contains("[       OK ] PlayerExit.ChildClosesItsWindowMidPlay"))
        << output.toStdString();
}
