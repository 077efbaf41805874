// Seconds watched in a run that was killed reach the episode's row and its resume position once
// the next start has sent them.
#include "core/utils/clock.h"
#include "episodes_screen_fixture.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "support/click_in_window.h"

namespace zuvo::test {

TEST_F(EpisodesScreenTest, AKilledRunsWatchingShowsOnTheRowAfterTheNextStart)
{
    signIn();
    setPremium(true);
    const QString episodeId = QStringLiteral("a1-s2-e4");
    auto repository = std::make_shared<EpisodeRepositoryIMPL>(
        std::make_shared<EpisodeDatasourceIMPL>(client, auth));
    auto clock = std::make_shared<ManualClock>();
    {
        auto sync = std::make_shared<WatchProgressSync>(repository, auth);
        EpisodeWatchProgressTracker tracker(episodeId, sync, clock);
        tracker.updatePlaybackState(false, true);
        for (int second = 1; second <= 24; ++second) {
            tracker.position = std::chrono::seconds(second);
            clock->advance(std::chrono::seconds(1));
        }
    } // killed: the tracker neither closed nor disposed
    EXPECT_TRUE(progress->received.isEmpty());

    WatchProgressSync nextStart(repository, auth);
    wait(nextStart.flush()); // start-up's
    ASSERT_EQ(progress->receivedEpisodes(), QStringList { episodeId });

    EpisodesScreen *screen = open(sampleTitle());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    EpisodesItem *row = screen->rows().at(3);
    ASSERT_EQ(row->episode().id, episodeId);
    ASSERT_TRUE(row->episode().watchProgress);
    EXPECT_EQ(row->episode().watchProgress->positionSeconds, 20);
    EXPECT_EQ(EpisodesItem::progressLabel(*row->episode().watchProgress), QStringLiteral("00:20"));
    EXPECT_TRUE(row->findChild<QWidget *>(QStringLiteral("episodeProgress"))->isVisible());

    QWidget *thumbnail = row->findChild<QWidget *>(QStringLiteral("episodeThumbnail"));
    // The rows take their places once the list has laid them out.
    waitFor([&] {
        screen->list()->ensureWidgetVisible(row);
        return receivesClicksAtCentre(thumbnail);
    });
    clickInWindow(thumbnail);
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }));
    EXPECT_EQ(currentQuery("startPositionSeconds"), QStringLiteral("20"));
}

} // namespace zuvo::test
