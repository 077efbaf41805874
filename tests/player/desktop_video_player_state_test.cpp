/*
 * Runs the desktop player's state against a fake engine, a manual clock and a recording wake lock,
 * so no video, real time or window is needed. A test builds the state from a route, opens a link
 * and then plays the engine's part by setting its values and adding events to its streams. The
 * state's reactions are read from its getters and from the calls the engine noted. Polling moves
 * on when the clock is advanced, and posted work is settled after each such step, so the order of
 * value, event and settling matters.
 */
#include "core/desktop/wake_lock.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "support/fake_engine.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::settle;
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using zuvo::test::FakeEngine;

namespace {

// Keeps both the list of requests and the last value; the tests compare the value, as it tells
// whether the screen is being held awake now.
class RecordingWakeLock : public IWakeLock
{
public:
    QList<bool> requests;
    bool enabled = false;
    QCoro::Task<void> setEnabled(bool value) override
    {
        requests << value;
        enabled = value;
        co_return;
    }
};

// Takes the log by value as a shared pointer, so the list lives as long as the coroutine needs it.
// A call with 480 and 800 is noted as 480x800.
QCoro::Task<void> recordFloor(std::shared_ptr<QStringList> log, int width, int height)
{
    log->append(QString::number(width) + QLatin1Char('x') + QString::number(height));
    co_return;
}

// The two starts a player can be given, one from the route and one from the episode's info, in
// seconds, along with the segments that may limit them.
struct Route
{
    std::optional<qint64> routeStart;
    std::optional<qint64> infoStart;
    QList<EpisodeSegmentModel> segments = {};
};

class PlayerStateTest : public ::testing::Test
{
protected:
    // Builds and starts a fresh state, replacing the one before. Without an engine the factory
    // stays empty, which is how the tests reach the state's no-engine path.
    DesktopVideoPlayerState &make(Route route = {}, bool withEngine = true)
    {
        auto info = std::make_shared<HardSubPlayerInfo>(
            EpisodeVideoQualities {}, std::nullopt, route.infoStart, route.segments);
        DesktopVideoPlayerState::Dependencies deps;
        if (withEngine) {
            auto engine = std::make_unique<FakeEngine>();
            // A borrowed pointer, taken before ownership moves on. The factory and the forwarding
            // wrapper hold the fake, so it must not be used once the state has been reset; the
            // journal is shared and can be read after that.
            m_engine = engine.get();
            m_journal = engine->journal;
            // The fake changes from unique to shared ownership here because a lambda holding a
            // unique pointer cannot be copied, and because the wrapper needs a share of its own.
            deps.createEngine
                = [engine = std::shared_ptr<FakeEngine>(std::move(engine))]() mutable {
                      return std::unique_ptr<IPlaybackEngine>(new ForwardingEngine(engine));
                  };
        }
        deps.clock = m_clock;
        deps.wakeLock = m_wakeLock;
        auto floors = m_floors;
        deps.setWindowMinimumSize = [floors](int w, int h) { return recordFloor(floors, w, h); };
        deps.leaveRoute = [this] { ++m_leaves; };
        m_state = std::make_unique<DesktopVideoPlayerState>(
            DesktopVideoPlayerState::RouteInput {
                QStringLiteral("e1"), info, route.routeStart, QStringLiteral("Title") },
            std::move(deps));
        // Runs the start and lets its posted work finish, so that the volume call made there is
        // already noted when the lists are cleared below.
        m_state->initState();
        settle();
        // Without a system volume the start sets the engine to full; the cases watch what follows.
        if (withEngine) {
            m_engine->calls.clear();
            m_journal->clear();
        }
        return *m_state;
    }

    // The state owns its engine; the test keeps the fake alive to inspect it after release.
    class ForwardingEngine : public IPlaybackEngine
    {
    public:
        explicit ForwardingEngine(std::shared_ptr<FakeEngine> inner)
            : m_inner(std::move(inner))
        {
            // Hands the wrapper's streams to the fake. The state listens on the wrapper and the
            // tests add events on the fake, so without these assignments no event would arrive.
            m_inner->playingStream = playingStream;
            m_inner->bufferingStream = bufferingStream;
            m_inner->positionStream = positionStream;
            m_inner->durationStream = durationStream;
            m_inner->completedStream = completedStream;
            m_inner->errorStream = errorStream;
        }
        QCoro::Task<void> open(MediaItem item) override { return m_inner->open(std::move(item)); }
        QCoro::Task<void> play() override { return m_inner->play(); }
        QCoro::Task<void> pause() override { return m_inner->pause(); }
        QCoro::Task<void> seek(milliseconds p) override { return m_inner->seek(p); }
        QCoro::Task<void> setRate(double r) override { return m_inner->setRate(r); }
        QCoro::Task<void> setVolume(double v) override { return m_inner->setVolume(v); }
        QCoro::Task<void> setPanscan(double v) override { return m_inner->setPanscan(v); }
        QCoro::Task<void> stop() override { return m_inner->stop(); }
        QCoro::Task<void> dispose() override { return m_inner->dispose(); }
        bool isPlaying() const override { return m_inner->isPlaying(); }
        milliseconds position() const override { return m_inner->position(); }
        milliseconds duration() const override { return m_inner->duration(); }

    private:
        std::shared_ptr<FakeEngine> m_inner;
    };

    FakeEngine &engine() { return *m_engine; }
    void open(const QString &link = QStringLiteral("https://m1.zuvo.example/media/e1.mp4"))
    {
        m_state->open(link);
        settle();
    }
    void loadDuration(milliseconds d)
    {
        // The value is set before the event, so a listener that asks the engine for its duration
        // on hearing the event reads the same number.
        engine().durationValue = d;
        engine().durationStream.add(d);
    }
    void advance(milliseconds by)
    {
        m_clock->advance(by);
        settle();
    }
    // The fake notes seeks in milliseconds; this returns seconds, so a call with 599000 is listed
    // as 599.0.
    QList<double> seeks() const
    {
        QList<double> out;
        for (const auto &call : m_engine->calls)
            if (call.name == QLatin1String("seek"))
                out << call.value / 1000.0;
        return out;
    }

    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingWakeLock> m_wakeLock = std::make_shared<RecordingWakeLock>();
    std::shared_ptr<QStringList> m_floors = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> m_journal;
    int m_leaves = 0;
    FakeEngine *m_engine = nullptr;
    // Declared last and therefore destroyed first: the callbacks and objects the state was given
    // are still alive while it goes down.
    std::unique_ptr<DesktopVideoPlayerState> m_state;
};

EpisodeSegmentModel ending(double start, double end)
{
    EpisodeSegmentModel s;
    s.type = EpisodeSegmentType::ending;
    s.startTime = qint64(start);
    s.endTime = qint64(end);
    return s;
}

} // namespace

// Where playback starts, and where the start lands once the duration is known.
TEST_F(PlayerStateTest, StartPositionsAndTheirClampOnceTheDurationIsKnown)
{
    // The engine is opened at the unchanged start, since the duration is not known yet, and the
    // clamp follows. A start past the end falls back to 120 s before it: 1440 - 120 = 1320. An
    // ending at 1300 sets the limit one second earlier, 1299. A route start of 0 does not count as
    // a start, so the info's 95 is used.
    struct Case
    {
        const char *name;
        Route route;
        std::optional<qint64> openedAt;
        milliseconds duration;
        std::optional<qint64> clamped;
    } cases[] = {
        { "route 0, info 95", { 0, 95 }, 95, 1440s, 95 },
        { "route 30 wins over info 95", { 30, 95 }, 30, 1440s, 30 },
        { "1500 in 1440 without ending", { 1500, {} }, 1500, 1440s, 1320 },
        { "beyond the ending's start", { 1350, {}, { ending(1300, 1400) } }, 1350, 1440s, 1299 },
        { "50 in a 100 s clip", { 50, {} }, 50, 100s, std::nullopt },
        { "no start", { {}, {} }, std::nullopt, 1440s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(c.route);
        open();
        ASSERT_EQ(engine().count(QStringLiteral("open")), 1);
        const auto start = engine().calls.first().item.start;
        EXPECT_EQ(start ? std::optional<qint64>(start->count() / 1000) : std::nullopt, c.openedAt);
        loadDuration(c.duration);
        const auto pending = m_state->pendingSeek();
        EXPECT_EQ(
            pending ? std::optional<qint64>(pending->count() / 1000) : std::nullopt, c.clamped);
        // Releases the state together with its engine before the next case builds its own.
        m_state.reset();
    }
}

TEST_F(PlayerStateTest, OpenPassesVolumeAndRateButNoSeekBeforeTheFileIsLoaded)
{
    auto &state = make({ 600, {} });
    state.setPlaybackSpeed(1.5);
    open();
    // The file is opened first, then rate and volume follow. The start position travels inside the
    // open call, so no seek belongs in this list.
    EXPECT_EQ(engine().names(), (QStringList { "open", "rate", "volume" }));
    EXPECT_EQ(engine().calls[1].value, 1.5);
    EXPECT_EQ(engine().calls[2].value, 100.0);
    // A slow resume: polls before the duration is known issue no seek.
    advance(3s);
    EXPECT_TRUE(seeks().isEmpty());
    EXPECT_EQ(state.position(), 600s);
}

// The engine lands short of the target: 10 s short is chased, 3 s short counts as reached.
TEST_F(PlayerStateTest, TheSeekChase)
{
    {
        auto &state = make({ 600, {} });
        open();
        loadDuration(1440s);
        engine().positionValue = 590s;
        engine().positionStream.add(590s);
        EXPECT_EQ(state.position(), 600s) << "the target stays shown";
        // Twenty steps of 250 ms are 5 s, enough to use up the allowed seeks. Small steps let
        // posted work run between polls, which one jump of 5 s would not.
        for (int i = 0; i < 20; ++i)
            advance(250ms);
        EXPECT_EQ(seeks().size(), DesktopVideoPlayerState::kMaxPendingSeeks);
        EXPECT_EQ(seeks().first(), 600.0);
        // The engine never got there: after the sixth the engine's position is shown.
        advance(250ms);
        EXPECT_EQ(state.position(), 590s);
        EXPECT_FALSE(state.pendingSeek());
        m_state.reset();
    }
    {
        auto &state = make({ 600, {} });
        open();
        // The position is set before the duration is announced, because that announcement can
        // already trigger the first seek.
        engine().positionValue = 597s;
        loadDuration(1440s);
        engine().positionStream.add(597s);
        EXPECT_FALSE(state.pendingSeek());
        EXPECT_EQ(state.position(), 597s);
        EXPECT_TRUE(seeks().isEmpty());
        m_state.reset();
    }
    {
        auto &state = make({ 600, {} });
        open();
        engine().positionValue = 10s;
        loadDuration(1440s);
        ASSERT_EQ(seeks().size(), 1);
        // The engine is 590 s short, so one seek went out as soon as the duration was known.
        // Dropping the target must stop the chase: two more seconds add no seek, and the engine's
        // own 10 s is shown.
        state.dropPendingSeek();
        advance(2s);
        EXPECT_EQ(seeks().size(), 1);
        EXPECT_EQ(state.position(), 10s);
    }
}

TEST_F(PlayerStateTest, CompletionEndsOnlyAtTheEndAndLeavesTheEnginePausedASecondBefore)
{
    {
        auto &state = make();
        open();
        engine().positionValue = 1s;
        loadDuration(1s);
        engine().completedStream.add(true);
        settle();
        // A file of one second that reports completion does not count as a watched episode.
        EXPECT_FALSE(state.episodeEnded());
        m_state.reset();
    }
    auto &state = make();
    open();
    engine().playingValue = true;
    engine().playingStream.add(true);
    EXPECT_TRUE(m_wakeLock->enabled);
    // 598.5 s of 600 s is close enough to count as the end. The state then goes to 600 - 1 = 599
    // s, so both the shown position and the single seek are 599.
    engine().positionValue = 598500ms;
    loadDuration(600s);
    engine().completedStream.add(true);
    settle();
    EXPECT_TRUE(state.episodeEnded());
    EXPECT_FALSE(state.playing());
    EXPECT_FALSE(state.controlsVisible());
    EXPECT_EQ(state.position(), 599s);
    EXPECT_EQ(seeks(), (QList<double> { 599.0 }));
    // Cuts the list at the first seek to check the order: the engine is moved first and paused
    // afterwards.
    EXPECT_EQ(
        engine().names().mid(engine().names().indexOf("seek")), (QStringList { "seek", "pause" }));
    EXPECT_FALSE(m_wakeLock->enabled);
}

TEST_F(PlayerStateTest, AStartBeyondTheEndIsNoEndOfTheEpisode)
{
    auto &state = make({ 200, {} });
    open();
    // The engine ran to the end of a 150 s file at the asked start.
    engine().positionValue = 150s;
    loadDuration(150s);
    engine().completedStream.add(true);
    settle();
    EXPECT_FALSE(state.episodeEnded());
    // The start of 200 s is clamped to 150 - 120 = 30 s. As the engine has already completed, a
    // seek alone would not get it going again, so one play call is expected too.
    EXPECT_EQ(seeks(), (QList<double> { 30.0 }));
    EXPECT_EQ(engine().count(QStringLiteral("play")), 1);
    EXPECT_EQ(state.position(), 30s);
}

TEST_F(PlayerStateTest, EngineErrorsShowOnlyWhileNotPlaying)
{
    auto &state = make();
    open();
    engine().playingStream.add(true);
    engine().errorStream.add(QStringLiteral("  decoder hiccup "));
    // An error reported while the engine plays is ignored, as the picture is still running.
    EXPECT_FALSE(state.playbackError());
    engine().playingStream.add(false);
    engine().errorStream.add(QStringLiteral(" loading failed: HTTP error 404 Not Found "));
    EXPECT_EQ(state.playbackError(), QStringLiteral("loading failed: HTTP error 404 Not Found"));
    // A shown error also ends the buffering state, so the two are not up together.
    EXPECT_FALSE(state.buffering());
    // Playing again clears it.
    engine().playingStream.add(true);
    EXPECT_FALSE(state.playbackError());
}

TEST_F(PlayerStateTest, WithoutAnEngineTheCreationErrorStaysAndOpeningSaysUnavailable)
{
    auto &state = make({}, false);
    EXPECT_EQ(state.playbackError(), QStringLiteral("no playback engine"));
    // Clears the first message, so that the text checked below must come from the attempt to open.
    state.setPlaybackError(std::nullopt);
    test::wait(state.openPlayback(QStringLiteral("https://m1.zuvo.example/a.mp4"), false));
    EXPECT_EQ(state.playbackError(), QStringLiteral("Player unavailable"));
    EXPECT_FALSE(state.buffering());
}

TEST_F(PlayerStateTest, ExitDuringAPendingOpenSetsNoRateOrVolumeAndReleasesOnceInOrder)
{
    auto &state = make();
    state.setPlaybackSpeed(2.0);
    // Leaves the open call pending, so everything that follows it, rate and volume included, has
    // not been sent when the player exits.
    engine().autoComplete = false;
    open();
    ASSERT_EQ(engine().names(), QStringList { "open" });
    engine().autoComplete = true;
    test::wait(state.exitPlayer());
    // The second exit must change nothing: one leave is counted, and the journal holds one
    // release.
    test::wait(state.exitPlayer());
    settle();
    EXPECT_EQ(m_leaves, 1);
    EXPECT_FALSE(state.hasVideoController());
    EXPECT_EQ(state.player(), nullptr);
    // The open finishes late: stale.
    engine().complete(0);
    m_state->dispose();
    settle();
    EXPECT_EQ(*m_journal, (QStringList { "open", "pause", "stop", "dispose" }));
}

TEST_F(PlayerStateTest, WindowFloorAndWakeLockFollowTheScreen)
{
    auto &state = make();
    EXPECT_EQ(*m_floors, QStringList { "480x800" });
    EXPECT_TRUE(state.windowFloorApplied());
    open();
    engine().playingStream.add(true);
    EXPECT_TRUE(m_wakeLock->enabled);
    engine().playingStream.add(false);
    EXPECT_FALSE(m_wakeLock->enabled);
    engine().playingStream.add(true);
    // Disposed while playing, so the release of the wake lock must come from the disposal and not
    // from a pause event.
    m_state->dispose();
    settle();
    // The player asks for a wider minimum, 480, and puts 400 back when it goes.
    EXPECT_EQ(*m_floors, (QStringList { "480x800", "400x800" }));
    EXPECT_FALSE(m_wakeLock->enabled);
    EXPECT_EQ(*m_journal, (QStringList { "open", "volume", "pause", "stop", "dispose" }));
}
