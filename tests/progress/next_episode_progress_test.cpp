// The move to the next episode closes the old episode's records on its real position and starts
// the new episode's from zero, even when the player is left before the new sources arrive.
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "progress_fixture.h"
#include "share/download_manager/download_manager.h"
#include "support/fake_engine.h"
#include "support/wait.h"

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

class NextEpisodePositionLog : public DownloadManagerIMPL
{
public:
    NextEpisodePositionLog()
        : DownloadManagerIMPL(nullptr)
    { }
    QCoro::Task<void> updateWatchPosition(QString episodeId, qint64 seconds) override
    {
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
    auto info = std::make_shared<HardSubPlayerInfo>(EpisodeVideoQualities {},
        QStringLiteral("https://m1.zuvo.example/lists/e1.json"), std::nullopt,
        QList<EpisodeSegmentModel> {}, std::nullopt, std::nullopt, QStringLiteral("Show"),
        QList { nextProgressEpisode("e1", 1), nextProgressEpisode("e2", 2) });
    DesktopVideoPlayerState state(
        { QStringLiteral("e1"), info, std::nullopt, QStringLiteral("Show") }, std::move(deps));
    state.initState();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->progressTracker() != nullptr; }, 30000));

    engine->durationValue = 1440s;
    engine->durationStream.add(1440s);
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
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return progress->receivedEpisodes().contains("e1"); }, 30000));

    EXPECT_TRUE(downloads->stored.contains(std::make_pair(QStringLiteral("e1"), qint64(700))));
    for (const auto &[episode, seconds] : downloads->stored)
        EXPECT_NE(episode, "e2") << "stored " << seconds << " s for the new episode";
    for (const auto &report : progress->received) {
        const qint64 position = report.body.value("position_seconds").toInteger();
        if (report.episodeId == "e1")
            EXPECT_EQ(position, 700);
        else
            EXPECT_EQ(position, 0) << qPrintable(report.episodeId);
    }
}
