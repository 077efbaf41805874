/*
 * Runs episode trackers on a manual clock, through the sync to the fake service, and checks which
 * seconds are counted, when they are reported and who holds them after a failure. play() moves
 * position and clock together, so a report's delta shows what was counted and its position where
 * playback stood. Seconds stay with the tracker until the sync reports them handled; from then on
 * the service or the outbox answers for them. Further tests cover PlayerWatchProgress, which
 * creates the tracker and stores positions on the download, and the rules by which outbox records
 * are merged, dropped or kept.
 */
#include "core/db/open_boxes.h"
#include "core/utils/async_primitives.h"
#include "core/utils/clock.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "progress_fixture.h"
#include "share/download_manager/download_manager.h"

using namespace zuvo;
using namespace std::chrono_literals;
using zuvo::test::wait;

namespace {

using Tracking = test::TrackingFixture;

TEST_F(Tracking, MinuteChunksWhilePlayingAndTheRestAtPause)
{
    EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
    // The first argument is buffering, the second playing; seconds count only with false, true. A
    // new tracker does not count yet, so this call has to come before play().
    tracker.updatePlaybackState(false, true);
    play(tracker, 150);
    // No extra wait is needed: play() holds the clock at each full minute until the tracker has
    // handed it over. 150 s thus give two reports on the way and leave 30 s for the flush.
    ASSERT_EQ(progress->received.size(), 2);
    tracker.updatePlaybackState(false, false);
    wait(tracker.flush());
    EXPECT_EQ(bodies(), (QList<QJsonObject> { body(60, 60), body(60, 120), body(30, 150) }));
    EXPECT_EQ(tracker.pendingSeconds(), 0);
}

TEST_F(Tracking, PauseRightAfterAReportSendsThePositionOnly)
{
    EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
    tracker.updatePlaybackState(false, true);
    play(tracker, 60);
    ASSERT_EQ(progress->received.size(), 1);
    tracker.updatePlaybackState(false, false);
    // Nothing is pending after the full minute, yet a flush after a pause still reports: delta 0
    // with position 60, which tells the service where playback stopped.
    wait(tracker.flush());
    EXPECT_EQ(bodies(), (QList<QJsonObject> { body(60, 60), body(0, 60) }));
}

TEST_F(Tracking, BufferingAndPausedTimeAreNotCounted)
{
    EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
    // play() moves the position in all four phases, counted or not. The closing report therefore
    // carries 10 seconds, from the last phase, at position 5 + 30 + 30 + 10 = 75.
    play(tracker, 5); // buffering from the start
    tracker.updatePlaybackState(true, true);
    play(tracker, 30);
    tracker.updatePlaybackState(false, false);
    play(tracker, 30);
    tracker.updatePlaybackState(false, true);
    play(tracker, 10);
    EXPECT_EQ(tracker.pendingSeconds(), 10);
    wait(tracker.close());
    EXPECT_TRUE(tracker.isDisposed());
    EXPECT_EQ(bodies(), QList<QJsonObject> { body(10, 75) });
    play(tracker, 5);
    EXPECT_EQ(tracker.pendingSeconds(), 0) << "a closed tracker counts nothing";
}

// The service answers late. A close is on its way as its last report goes out, before the answer:
// whether the close sends that report or a flush already had it on its way.
TEST_F(Tracking, ACloseIsOnItsWayBeforeTheAnswer)
{
    // The delay opens a gap between a report going out and its answer. Without it the close could
    // be finished before the checks that it is still running.
    service.delayAnswers(QStringLiteral("/api/v1/episodes/"), 2000);
    for (const bool flushFirst : { false, true }) {
        SCOPED_TRACE(flushFirst ? "a flush's report already on its way" : "the close sends it");
        // Each round has its own episode, because the request count per path is not reset between
        // rounds.
        const QString episode = flushFirst ? QStringLiteral("ep2") : QStringLiteral("ep1");
        const QString path = QStringLiteral("/api/v1/episodes/") + episode + "/progress";
        EpisodeWatchProgressTracker tracker(episode, sync, clock);
        tracker.updatePlaybackState(false, true);
        play(tracker, 5);
        tracker.updatePlaybackState(false, false);
        QCoro::Task<void> flushing = flushFirst ? tracker.flush() : QCoro::Task<void> {};
        // The flush's request has to reach the service first, so that the close finds a report on
        // its way instead of sending its own.
        if (flushFirst) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return service.count("POST", path) == 1; }, 30000));
        }
        // The close sets this event once the last report is out, whoever sent it, so a caller can
        // go on without waiting for the answer.
        const auto onItsWay = std::make_shared<AsyncEvent>();
        QCoro::Task<void> closing = tracker.close(onItsWay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return onItsWay->isSet(); }, 30000));
        EXPECT_FALSE(closing.isReady());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !progress->received.isEmpty(); }, 30000));
        EXPECT_FALSE(closing.isReady()) << "the answer is still to come";
        EXPECT_EQ(bodies(), QList<QJsonObject> { body(5, 5) });
        // The flush works on the tracker, which ends with this round, so its task has to finish
        // first. In the other round the task is empty and must not be awaited.
        if (flushFirst)
            wait(std::move(flushing));
        wait(std::move(closing));
        EXPECT_TRUE(tracker.isDisposed());
        // One request in both rounds: the close either sends the 5 seconds itself or waits for the
        // flush's report without adding another.
        EXPECT_EQ(service.count("POST", path), 1) << "nothing more to send";
        progress->received.clear();
    }
}

TEST_F(Tracking, SignedOutTheTrackerKeepsItsSeconds)
{
    EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
    tracker.updatePlaybackState(false, true);
    play(tracker, 20);
    // This sign-out empties the outbox, but the 20 seconds are still in the tracker's own count.
    // The flush is turned down before any request, so the tracker must not reset that count.
    session->setSignedIn(false);
    wait(tracker.flush());
    EXPECT_EQ(tracker.pendingSeconds(), 20);
    EXPECT_TRUE(service.requests().isEmpty());
}

// An episode whose source never played (it failed to load) was not watched: its tracker keeps
// nothing on disk and reports nothing, not even the position it would have started from.
TEST_F(Tracking, ATrackerThatNeverPlayedRecordsNothing)
{
    // With every report failing, one sent by mistake would show up as refused or stay in the
    // outbox, and both are checked below.
    progress->failAll = true;
    {
        EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
        tracker.position = 149s;
        clock->advance(15s);
        tracker.updatePlaybackState(false, false);
        wait(tracker.flush());
        wait(tracker.close());
    }
    {
        // This tracker goes out of scope without a close, as in a killed run. Having a position
        // and 15 s on the clock must not be enough for it to write a record.
        EpisodeWatchProgressTracker killed(QStringLiteral("ep2"), sync, clock);
        killed.position = 149s;
        clock->advance(15s);
    }
    progress->failAll = false;
    EXPECT_TRUE(HiveBoxes::watchProgressOutbox().keys().isEmpty());
    // A second sync over the same boxes stands in for the next start; it has to find nothing to
    // deliver now that the service accepts reports again.
    WatchProgressSync nextStart(repository(), session);
    wait(nextStart.flush());
    EXPECT_TRUE(progress->received.isEmpty());
    EXPECT_TRUE(progress->refused.isEmpty());
}

// Records what the player stores on the download task.
class PositionLog : public DownloadManagerIMPL
{
public:
    PositionLog()
        : DownloadManagerIMPL(nullptr)
    { }
    // Only logs the call. A QCoro task starts when it is called, so the entry is there as soon as
    // the player has made the call, without a wait.
    QCoro::Task<void> updateWatchPosition(QString episodeId, qint64 seconds) override
    {
        stored << std::make_pair(episodeId, seconds);
        co_return;
    }
    QList<std::pair<QString, qint64>> stored;
};

TEST_F(Tracking, DownloadPositionIsStoredEveryTenSecondsOrOnAJump)
{
    auto downloads = std::make_shared<PositionLog>();
    PlayerWatchProgress glue(sync, session, downloads, clock);
    glue.episodeId = QStringLiteral("ep1");
    auto storedSeconds = [&] {
        QList<qint64> out;
        for (const auto &[episode, seconds] : downloads->stored)
            out << seconds;
        return out;
    };
    // Steady playback, a position every second.
    for (int second = 0; second <= 21; ++second) {
        // Position 0 is not stored; 1 is the first, then 11 and 21, each ten seconds of clock time
        // after the one before.
        glue.publishPosition(std::chrono::seconds(second));
        clock->advance(1s);
    }
    EXPECT_EQ(storedSeconds(), (QList<qint64> { 1, 11, 21 }));
    glue.publishPosition(31s); // 10 s on at once, 1 s after the last store: waits
    EXPECT_EQ(storedSeconds().size(), 3);
    // The jump is measured from the last stored position, 21, since 31 was not stored. It is
    // written although the clock has not moved since the call before.
    glue.publishPosition(52s); // a jump of 31 s
    EXPECT_EQ(storedSeconds().last(), 52);
    glue.publishPosition(52s);
    // No tracker was created here, so closing has to store the last position even without one.
    wait(glue.closeWatchProgressTracker()); // forced, even unchanged
    EXPECT_EQ(storedSeconds(), (QList<qint64> { 1, 11, 21, 52, 52 }));
}

TEST_F(Tracking, TheGlueTracksOnlyASignedInEpisode)
{
    auto downloads = std::make_shared<PositionLog>();
    PlayerWatchProgress glue(sync, session, downloads, clock);
    wait(glue.initWatchProgressTracker());
    EXPECT_FALSE(glue.progressTracker()) << "no episode";
    glue.episodeId = QStringLiteral("ep1");
    // These values are set before the tracker exists, and creating it has to take them over: it
    // counts at once without a further state change and starts at 95.
    glue.shownPosition = 95s;
    glue.playing = true;
    glue.buffering = false;
    wait(glue.initWatchProgressTracker());
    ASSERT_TRUE(glue.progressTracker());
    clock->advance(3s);
    EXPECT_EQ(glue.progressTracker()->pendingSeconds(), 3);
    wait(glue.closeWatchProgressTracker());
    EXPECT_FALSE(glue.progressTracker());
    // The position stays at 95 because only the clock moved; the tracker does not work out a
    // position from counted seconds.
    EXPECT_EQ(bodies(), QList<QJsonObject> { body(3, 95) });
}

TEST_F(Tracking, OutboxOutcomes)
{
    Box &outbox = HiveBoxes::watchProgressOutbox();
    {
        SCOPED_TRACE("45 s failing over 20 kept: 65 kept, the next 60 carries 125");
        outbox.put(BoxKey(QStringLiteral("ep1")), record(42, "ep1", 20, 100));
        progress->failingEpisodes = { QStringLiteral("ep1") };
        EXPECT_TRUE(wait(sync->sendOrEnqueue({ 45, 300 }, QStringLiteral("ep1"))));
        EXPECT_EQ(outboxText(QStringLiteral("ep1")), record(42, "ep1", 65, 300));
        progress->failingEpisodes.clear();
        EXPECT_TRUE(wait(sync->sendOrEnqueue({ 60, 360 }, QStringLiteral("ep1"))));
        EXPECT_EQ(progress->received.last().body, body(125, 360));
        EXPECT_TRUE(outbox.keys().isEmpty());
    }
    // One flush over ep1, ep2 and ep3 in which the service turns down ep2: which episodes arrive,
    // and which keys stay in the outbox, in key order.
    struct FlushCase
    {
        const char *name;
        bool unknownSecond; // 404, else 500
        QStringList delivered;
        QList<BoxKey> left;
    };
    const FlushCase cases[] = {
        { "a refused record is dropped and the flush goes on", true, { "ep1", "ep3" }, {} },
        { "a failing record stops the flush", false, { "ep1" },
            { BoxKey(QStringLiteral("ep2")), BoxKey(QStringLiteral("ep3")) } },
    };
    for (const FlushCase &c : cases) {
        SCOPED_TRACE(c.name);
        outbox.clear();
        progress->received.clear();
        for (const char *episode : { "ep1", "ep2", "ep3" })
            outbox.put(BoxKey(QString::fromLatin1(episode)), record(42, episode, 10, 100));
        progress->unknownEpisodes.clear();
        progress->failingEpisodes.clear();
        // A 404 is final, so ep2's record is dropped and ep3 still goes out. A 500 may pass, so
        // ep2 stays and the flush stops before ep3.
        if (c.unknownSecond)
            progress->unknownEpisodes = { QStringLiteral("ep2") };
        else
            progress->failingEpisodes = { QStringLiteral("ep2") };
        wait(sync->flush());
        EXPECT_EQ(progress->receivedEpisodes(), c.delivered);
        EXPECT_EQ(outbox.keys(), c.left);
    }
    progress->failingEpisodes.clear();
    {
        SCOPED_TRACE("a refused live report is dropped and counts as handled");
        progress->unknownEpisodes = { QStringLiteral("ep9") };
        // True without a queued record: the caller may forget the 30 seconds, as repeating a
        // report for an unknown episode would fail again.
        EXPECT_TRUE(wait(sync->sendOrEnqueue({ 30, 30 }, QStringLiteral("ep9"))));
        EXPECT_FALSE(outbox.containsKey(BoxKey(QStringLiteral("ep9"))));
    }
}

TEST_F(Tracking, AnotherUsersSecondsAreNeverSentForThisOne)
{
    Box &outbox = HiveBoxes::watchProgressOutbox();
    // User 42 is signed in, so user 7's record is dropped unsent, and the flush goes on to ep2
    // behind it.
    outbox.put(BoxKey(QStringLiteral("ep1")), record(7, "ep1", 50, 100));
    outbox.put(BoxKey(QStringLiteral("ep2")), record(42, "ep2", 10, 200));
    wait(sync->flush());
    EXPECT_EQ(progress->receivedEpisodes(), QStringList { "ep2" });
    EXPECT_TRUE(outbox.keys().isEmpty());

    outbox.put(BoxKey(QStringLiteral("ep1")), record(7, "ep1", 50, 100));
    progress->failAll = true;
    // A live report must not add up with another user's record either: 5 goes out, not 55. When it
    // fails, it replaces user 7's record under the same key.
    EXPECT_TRUE(wait(sync->sendOrEnqueue({ 5, 110 }, QStringLiteral("ep1"))));
    EXPECT_EQ(progress->refused.last().body, body(5, 110));
    EXPECT_EQ(outboxText(QStringLiteral("ep1")), record(42, "ep1", 5, 110));
}

TEST_F(Tracking, AFailingPutKeepsTheSecondsWithTheTracker)
{
    progress->failAll = true;
    EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
    tracker.updatePlaybackState(false, true);
    play(tracker, 30);
    // Closing the box makes the put fail while the service refuses too, so the seconds can go
    // nowhere. The sync then has to return false, and the tracker keeps its 30.
    BoxStore::instance().closeBox(QString::fromLatin1(HiveBoxNames::watchProgressOutboxKey));
    EXPECT_FALSE(wait(sync->sendOrEnqueue({ 30, 30 }, QStringLiteral("ep1"))));
    wait(tracker.flush());
    EXPECT_EQ(tracker.pendingSeconds(), 30);
}

TEST_F(Tracking, KeptProgressSurvivesARestart)
{
    progress->failAll = true;
    EXPECT_TRUE(wait(sync->sendOrEnqueue({ 40, 400 }, QStringLiteral("ep5"))));
    // The old run's sync goes before its boxes close, leaving the restarted one alone on the
    // reopened boxes. The stored user has to survive as well, since the flush needs it to match
    // the record.
    sync.reset();
    BoxStore::instance().closeAll();
    wait(openBoxes());
    progress->failAll = false;
    WatchProgressSync restarted(repository(), session);
    wait(restarted.flush());
    ASSERT_EQ(progress->received.size(), 1);
    EXPECT_EQ(progress->received.first().body, body(40, 400));
    EXPECT_TRUE(HiveBoxes::watchProgressOutbox().keys().isEmpty());
}

} // namespace
