// The player screen through the real route table: a downloaded file opened by
// openLocalEpisodePlayer plays on the real engine, the window floor and the wake lock follow the
// screen, and a pop attempt leaves through the player's own exit.
#include "core/desktop/platform_services.h"
#include "core/desktop/wake_lock.h"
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
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

// Must keep C linkage and this spelling to link; SetUp installs the returned module before a route
// can open the player.
extern "C" zuvo::IPlaybackModule *zuvo_playback_module();

using namespace zuvo;
using namespace std::chrono_literals;

using zuvo::test::waitUntil;

namespace {

// Finishes without suspending, so the route guard has its answer at once and lets the test reach
// pages behind it.
QCoro::Task<bool> signedIn()
{
    co_return true;
}

// Holds just the last value asked for: a test can tell whether the lock is on now, not how often
// it was switched.
class RecordingWakeLock : public IWakeLock
{
public:
    bool enabled = false;
    QCoro::Task<void> setEnabled(bool value) override
    {
        enabled = value;
        co_return;
    }
};

// Outside the fixture because the free coroutine below appends to it; SetUp clears it so that
// calls from an earlier test do not count.
QStringList g_windowCalls;

// Writes a call as its method and size, for example "setMinimumSize 480x800"; a missing width or
// height reads as 0. The arguments are taken by value, so they live in the coroutine's own frame.
QCoro::Task<QVariant> recordWindowCall(QString method, QVariant args)
{
    const QVariantMap map = args.toMap();
    g_windowCalls << method + QLatin1Char(' ')
            + QString::number(map.value(QString::fromLatin1("width")).toInt()) + QLatin1Char('x')
            + QString::number(map.value(QString::fromLatin1("height")).toInt());
    co_return QVariant(true);
}

class PlayerScreenTest : public ::testing::Test
{
protected:
    // The locator, playback module, wake lock and window handler are all in place before the
    // router exists, so a player opened through it finds the test's versions.
    void SetUp() override
    {
        sl().reset();
        sl().registerFactory<ZuvoPlayerBloc>(
            [] { return std::make_shared<ZuvoPlayerBloc>(nullptr); });
        PlaybackModuleLoader::instance().install(zuvo_playback_module());
        PlatformServices::instance().install<IWakeLock>(m_wakeLock);
        g_windowCalls.clear();
        Messenger::instance().setMethodHandler(QStringLiteral("window_manager"),
            [](QString method, QVariant args) { return recordWindowCall(method, args); });
        m_host = std::make_unique<QWidget>();
        m_host->resize(480, 320);
        auto *navigator = new AppNavigator(m_host.get());
        navigator->resize(480, 320);
        m_router = new AppRouter(RouteTable(AppRouters::routes()), AppRouters::builders(),
            RouteGuard([] { return signedIn(); }, [] { return std::optional<bool>(false); }),
            navigator, navigator);
        m_host->show();
    }
    void TearDown() override
    {
        // The widgets go before the handler and the locator, so that what the player does while
        // closing still reaches them. m_router must not be used after this.
        m_host.reset();
        Messenger::instance().setMethodHandler(QStringLiteral("window_manager"), nullptr);
        sl().reset();
    }
    // Null both when there is no page and when the current page shows another screen, so the tests
    // use it to wait for the player to open and to close.
    DesktopVideoPlayer *player() const
    {
        RoutePage *page = m_router->currentPage();
        return page ? qobject_cast<DesktopVideoPlayer *>(page->screen()) : nullptr;
    }

    std::shared_ptr<RecordingWakeLock> m_wakeLock = std::make_shared<RecordingWakeLock>();
    std::unique_ptr<QWidget> m_host;
    AppRouter *m_router = nullptr;
};

} // namespace

TEST_F(PlayerScreenTest, ADownloadedFilePlaysAndAPopLeavesThroughTheExit)
{
    QTemporaryDir dir;
    // The name is full of characters that change meaning in a URL: "#" would start a fragment, and
    // "%20" would turn into a space if decoded once too often. Playing it shows the path survives
    // the route's query unchanged.
    const QString path = dir.filePath(QStringLiteral("ep 1 & 2 #3 %20 a+b قسمت.mp4"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUVO_TEST_CLIP), path));
    // A page has to lie under the player, both as the context it is opened from and as the place
    // the pop returns to.
    test::wait(m_router->push(QStringLiteral("/mainWrapper/settings")));
    DownloadTaskModel task;
    task.savePath = path;
    task.episodeId = QStringLiteral("e1");
    task.watchPositionSeconds = 20;
    openLocalEpisodePlayer(m_router->currentPage()->screen(), task, QStringLiteral("Episode 1"));
    ASSERT_TRUE(waitUntil([&] { return player() != nullptr; }));
    DesktopVideoPlayerState *state = player()->state();
    EXPECT_EQ(player()->startPositionSeconds, 20);
    // Strictly past 20 s: the start position alone is not enough, the engine must also have moved
    // on from it.
    ASSERT_TRUE(waitUntil([&] { return state->playing() && state->position() > 20s; }));
    EXPECT_FALSE(state->playbackError());
    EXPECT_TRUE(m_wakeLock->enabled);
    EXPECT_EQ(g_windowCalls, QStringList { "setMinimumSize 480x800" });
    ASSERT_NE(player()->videoView(), nullptr);

    // What Escape does: the player refuses the pop and leaves by its exit.
    m_router->pop();
    // The exit runs asynchronously, so the screen is polled until it has gone rather than checked
    // right after the pop.
    ASSERT_TRUE(waitUntil([&] { return player() == nullptr; }));
    EXPECT_EQ(m_router->currentPage()->state().name, QStringLiteral("settings"));
    // The second window call may come after the page has changed, so its arrival is awaited before
    // the list is compared: the floor goes from 480x800 back to 400x800.
    ASSERT_TRUE(waitUntil([&] { return g_windowCalls.size() == 2; }));
    EXPECT_EQ(g_windowCalls, (QStringList { "setMinimumSize 480x800", "setMinimumSize 400x800" }));
    EXPECT_FALSE(m_wakeLock->enabled);
}

// No player is opened here; the query is built and compared directly. With 1400 stored of 1440 the
// start becomes 1320, which is 120 before the end; without a duration 1400 stays, and a given 60
// is used as it is.
TEST_F(PlayerScreenTest, TheRouteCarriesASafeStartForADownloadedFile)
{
    DownloadTaskModel task;
    task.savePath = QStringLiteral("/d/e.mp4");
    task.episodeId = QStringLiteral("e9");
    struct Case
    {
        const char *name;
        std::optional<qint64> stored;
        std::optional<qint64> given;
        std::optional<qint64> duration;
        // Empty means the query must not contain the key at all, as for a stored 0.
        std::optional<QString> start;
    } cases[] = {
        { "stored 0, none given", 0, {}, {}, std::nullopt },
        { "stored 1400 of 1440", 1400, {}, 1440, QStringLiteral("1320") },
        { "stored 1400, no duration", 1400, {}, {}, QStringLiteral("1400") },
        { "given wins over stored", 1400, 60, 1440, QStringLiteral("60") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        task.watchPositionSeconds = c.stored;
        const auto query
            = localEpisodePlayerQuery(task, QStringLiteral("T"), c.given, {}, {}, c.duration);
        // A list of pairs, so order counts too: the start position, when there is one, comes last.
        QList<std::pair<QString, QString>> expected { { "localVideoPath", "/d/e.mp4" },
            { "title", "T" }, { "episodeId", "e9" } };
        if (c.start)
            expected.append({ QStringLiteral("startPositionSeconds"), *c.start });
        EXPECT_EQ(query, expected);
    }
}

// Closing the main window mid-play tears the screen down: the video view, then the engine.
TEST_F(PlayerScreenTest, ClosingTheWindowMidPlayReleasesEverything)
{
    test::wait(m_router->push(QStringLiteral("/mainWrapper/settings")));
    DownloadTaskModel task;
    task.savePath = QStringLiteral(ZUVO_TEST_CLIP);
    task.episodeId = QStringLiteral("e1");
    openLocalEpisodePlayer(m_router->currentPage()->screen(), task, QStringLiteral("Episode 1"));
    ASSERT_TRUE(waitUntil([&] { return player() && player()->state()->playing(); }));
    // A QPointer turns null when its widget is destroyed, so the check right after the reset shows
    // that the view went with the window and not at some later turn of the event loop.
    QPointer<QWidget> view = player()->videoView();
    m_host.reset();
    EXPECT_FALSE(view);
    // Lets queued work run before the lock is read. The fixture shares ownership of the lock, so
    // it outlives the window.
    QTest::qWait(100);
    EXPECT_FALSE(m_wakeLock->enabled);
}
