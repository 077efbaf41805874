// The move to the next episode closes the old episode's records on its real position and starts
// the new episode's where that episode starts, even when the player is left before the new
// sources arrive.
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "progress_fixture.h"
#include "share/download_manager/download_manager.h"
#include "support/fake_engine.h"
#include "support/wait.h"

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

// Takes the place of the download manager and keeps each position write in call order, so a test
// can see which episode was written and at what second.
class NextEpisodePositionLog : public DownloadManagerIMPL
{
public:
    NextEpisodePositionLog()
        : DownloadManagerIMPL(nullptr)
    { }
    QCoro::Task<void> updateWatchPosition(QString episodeId, qint64 seconds) override
    {
        // A QCoro task starts running when it is called, so the pair is already in the list when
        // the caller gets the task back.
        stored << std::make_pair(episodeId, seconds);
        co_return;
    }
    QList<std::pair<QString, qint64>> stored;
};

AnimeEpisodeModel nextProgressEpisode(const char *id, qint64 number)
{
    AnimeEpisodeModel e;
    e.id = QString::fromLatin1(id);
    e.episodeNumber = number;
    e.jsonPlayer = QStringLiteral("https://m1.zuvo.example/lists/") + e.id + ".json";
    return e;
}

class NextEpisodeProgress : public test::ProgressFixture
{
};

} // namespace

TEST_F(NextEpisodeProgress, AnExitBeforeTheNewSourcesReportsEachEpisodeAtItsOwnPosition)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    storeUser(42);
    // The tracker and the player state share this clock, so one advance() moves both and no real
    // time has to pass.
    auto clock = std::make_shared<ManualClock>();
    auto downloads = std::make_shared<NextEpisodePositionLog>();
    auto watch = std::make_shared<PlayerWatchProgress>(
        std::make_shared<WatchProgressSync>(repository(), session), session, downloads, clock);
    // The state owns the engine; this pointer only lets the test steer it. It is declared before
    // the state, so it outlives the lambda that writes to it.
    test::FakeEngine *engine = nullptr;
    DesktopVideoPlayerState::Dependencies deps;
    deps.createEngine = [&engine] {
        auto created = std::make_unique<test::FakeEngine>();
        engine = created.get();
        return std::unique_ptr<IPlaybackEngine>(std::move(created));
    };
    deps.clock = clock;
    deps.watchProgress = watch;
    // Neither episode carries any qualities and deps.loader stays unset, so after the move e2 has
    // no media to open.
    auto info = std::make_shared<HardSubPlayerInfo>(EpisodeVideoQualities {},
        QStringLiteral("https://m1.zuvo.example/lists/e1.json"), std::nullopt,
        QList<EpisodeSegmentModel> {}, std::nullopt, std::nullopt, QStringLiteral("Show"),
        QList { nextProgressEpisode("e1", 1), nextProgressEpisode("e2", 2) });
    DesktopVideoPlayerState state(
        { QStringLiteral("e1"), info, std::nullopt, QStringLiteral("Show") }, std::move(deps));
    state.initState();
    // The tracker appears some time after initState() returns, and the playing that follows must
    // not start without it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->progressTracker() != nullptr; }, 30000));

    engine->durationValue = 1440s;
    engine->durationStream.add(1440s);
    // The position stays at 700 s while the clock runs for five seconds, so 700 is the one right
    // answer in every report for e1.
    engine->positionValue = 700s;
    engine->playingValue = true;
    engine->playingStream.add(true);
    for (int i = 0; i < 5; ++i)
        clock->advance(1s);
    test::wait(state.goToNextEpisode());
    ASSERT_EQ(state.episodeId(), "e2");
    ASSERT_TRUE(watch->progressTracker());
    // The old media would still say 700 s if anything asked it.
    for (int i = 0; i < 5; ++i)
        clock->advance(1s);
    test::wait(state.exitPlayer());
    // Only e1 is waited for, since e2 never played and need not send a report.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return progress->receivedEpisodes().contains("e1"); }, 30000));

    EXPECT_TRUE(downloads->stored.contains(std::make_pair(QStringLiteral("e1"), qint64(700))));
    // Any write for e2, be it 0 or the old media's 700, would replace the position kept for an
    // episode that has not played.
    for (const auto &[episode, seconds] : downloads->stored)
        EXPECT_NE(episode, "e2") << "stored " << seconds << " s for the new episode";
    // A position carried over from the old episode would show up here as 700 under e2.
    for (const auto &report : progress->received) {
        const qint64 position = report.body.value("position_seconds").toInteger();
        if (report.episodeId == "e1")
            EXPECT_EQ(position, 700);
        else
            EXPECT_EQ(position, 0) << qPrintable(report.episodeId);
    }
}

// The move to the next episode, by itself at the end of an episode or by "Next episode", starts
// the next one where the viewer left it, as its row in the list would: its saved position stays.
TEST_F(NextEpisodeProgress, TheMoveKeepsTheNextEpisodesSavedPosition)
{
    for (const bool byItself : { true, false }) {
        SCOPED_TRACE(byItself ? "at the end of the episode" : "Next episode");
        // The fake service is shared by both passes, so reports from the first would otherwise
        // satisfy the wait in the second. The clock, tracker and state are built anew each time.
        progress->received.clear();
        session->setSignedIn(true, QStringLiteral("tok"));
        storeUser(42);
        auto clock = std::make_shared<ManualClock>();
        auto downloads = std::make_shared<NextEpisodePositionLog>();
        auto watch = std::make_shared<PlayerWatchProgress>(
            std::make_shared<WatchProgressSync>(repository(), session), session, downloads, clock);
        test::FakeEngine *engine = nullptr;
        DesktopVideoPlayerState::Dependencies deps;
        deps.createEngine = [&engine] {
            auto created = std::make_unique<test::FakeEngine>();
            engine = created.get();
            return std::unique_ptr<IPlaybackEngine>(std::move(created));
        };
        deps.clock = clock;
        deps.watchProgress = watch;
        deps.loader = std::make_shared<ZuvoPlayerBloc>(nullptr);
        AnimeEpisodeModel first = nextProgressEpisode("e1", 1);
        AnimeEpisodeModel second = nextProgressEpisode("e2", 2);
        // Direct addresses let the move open e2 from the episode list, and "e2-480" is what the
        // search through the engine's calls looks for.
        first.qualities.video480p = QStringLiteral("https://m1.zuvo.example/media/e1-480.mp4");
        second.qualities.video480p = QStringLiteral("https://m1.zuvo.example/media/e2-480.mp4");
        // 75 s differs from both positions e1 can be left at, 100 s and 150 s, and from 0, so a
        // wrong start cannot pass for the saved one.
        second.watchProgress = EpisodeWatchProgressModel { 75, {} };
        auto info = std::make_shared<HardSubPlayerInfo>(first.qualities, first.jsonPlayer,
            std::nullopt, QList<EpisodeSegmentModel> {}, std::nullopt, std::nullopt,
            QStringLiteral("Show"), QList { first, second });
        DesktopVideoPlayerState state(
            { QStringLiteral("e1"), info, std::nullopt, QStringLiteral("Show") }, std::move(deps));
        state.initState();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch->progressTracker() != nullptr; }, 30000));

        engine->durationValue = 150s;
        engine->durationStream.add(150s);
        engine->positionValue = 100s;
        engine->playingValue = true;
        engine->playingStream.add(true);
        for (int i = 0; i < 5; ++i)
            clock->advance(1s);
        if (byItself) {
            // The position is put at the full 150 s before completion is signalled, as at a real
            // end. The move that follows by itself waits on the clock, which the ten-second step
            // carries past the delay.
            engine->positionValue = 150s;
            engine->completedStream.add(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return state.episodeEnded(); }, 30000));
            clock->advance(10s);
        } else {
            // Not awaited here: the wait for e2's open call below serves both ways of moving on.
            detach(state.goToNextEpisode(), "next episode");
        }
        // Finds the call that opened e2's media, or null while there is none. The pointer leads
        // into engine->calls and may go stale when another call is recorded, so the search is run
        // again at each use.
        auto openOfSecond = [&]() -> const test::FakeEngine::Call * {
            for (const auto &call : engine->calls)
                if (call.name == "open" && call.item.url.contains(u"e2-480"))
                    return &call;
            return nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return openOfSecond() != nullptr; }, 30000));
        // The start must be present and exact: an open call without one fails here, as does one
        // from 0 or from e1's position.
        EXPECT_EQ(openOfSecond()->item.start, std::optional<std::chrono::milliseconds>(75s));
        // The state already shows the saved position, although the engine's own value has not been
        // moved to 75 s yet.
        EXPECT_EQ(state.position(), 75s);

        // The engine plays from where it was asked to start.
        const std::chrono::milliseconds start = openOfSecond()->item.start.value_or(0s);
        engine->positionValue = start;
        engine->durationStream.add(150s);
        engine->playingStream.add(true);
        // Plays e2 from 75 s to 86 s, one second a step. Events are processed at every step so
        // that work started by the clock can go on.
        for (int i = 0; i < 12; ++i) {
            engine->positionValue = start + std::chrono::seconds(i);
            clock->advance(1s);
            QCoreApplication::processEvents();
        }
        test::wait(state.exitPlayer());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return progress->receivedEpisodes().contains("e2"); }, 30000));
        // Playback started at 75 s and only went forward, so a lower value would mean a report
        // made from a fresh start at 0.
        for (const auto &report : progress->received) {
            if (report.episodeId == "e2") {
                EXPECT_GE(report.body.value("position_seconds").toInteger(), 75);
            }
        }
        // The same bound holds for the positions given to the download manager, which are written
        // separately from the reports to the service.
        for (const auto &[episode, seconds] : downloads->stored) {
            if (episode == "e2") {
                EXPECT_GE(seconds, 75);
            }
        }
    }
}
