// A run killed while an episode plays: what the tracker had not sent yet is on disk within ten
// seconds of play, and the next start sends it as the closed player would have; a run that
// ended its tracker normally leaves the next start nothing to send again.
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "progress_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace zuvo;
using namespace std::chrono_literals;
using zuvo::test::wait;

namespace {

// The boxes of the next start: copies of the files as a killed run left them on disk.
struct UnsentNextStart
{
    QTemporaryDir dir;
    BoxStore store;
};

// A run of ep1's tracker that ends in `end`, with what it sends while alive and what the next
// start sends.
struct UnsentRun
{
    const char *name;
    std::function<void(EpisodeWatchProgressTracker &)> end;
    QList<QJsonObject> live;
    QList<QJsonObject> nextStart;
};

class UnsentProgress : public test::TrackingFixture
{
protected:
    // Starts again over the files as they are now, the running boxes left open as a kill leaves
    // them, and runs the start-up flush. Gives the reports of the next start.
    QList<QJsonObject> startAgain()
    {
        UnsentNextStart next;
        for (const char *name :
            { HiveBoxNames::watchProgressOutboxKey, HiveBoxNames::userInformationKey }) {
            const QString path = BoxStore::instance().dataFilePath(QString::fromLatin1(name));
            EXPECT_TRUE(QFile::copy(path, next.dir.filePath(QFileInfo(path).fileName())));
        }
        next.store.init(next.dir.path());
        _registerAdaptersOnce(next.store);
        wait(openBoxes(&next.store));
        const qsizetype before = progress->received.size();
        WatchProgressSync restarted(repository(), session, &next.store);
        wait(restarted.flush());
        EXPECT_TRUE(HiveBoxes::watchProgressOutbox(&next.store).keys().isEmpty())
            << "everything kept was delivered";
        return bodies().mid(before);
    }

    // Each run on an empty outbox: ep1 plays `playedFirst` seconds, then the run's end, then the
    // tracker goes without a close (a kill, unless the end closed or disposed it).
    void expectRuns(const QList<UnsentRun> &runs, int playedFirst)
    {
        for (const UnsentRun &run : runs) {
            SCOPED_TRACE(run.name);
            HiveBoxes::watchProgressOutbox().clear();
            progress->received.clear();
            {
                EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
                tracker.updatePlaybackState(false, true);
                play(tracker, playedFirst);
                run.end(tracker);
            }
            EXPECT_EQ(bodies(), run.live);
            EXPECT_EQ(startAgain(), run.nextStart);
        }
    }
};

TEST_F(UnsentProgress, AKilledRunsSecondsAreSentByTheNextStart)
{
    // Each played from the start, then killed.
    const QList<UnsentRun> runs {
        { "9 s: less than a step is lost", [&](auto &t) { play(t, 9); }, {}, {} },
        { "10 s: on disk at once", [&](auto &t) { play(t, 10); }, {}, { body(10, 10) } },
        { "24 s: the last step", [&](auto &t) { play(t, 24); }, {}, { body(20, 20) } },
        { "71 s: a minute sent, ten seconds kept", [&](auto &t) { play(t, 71); }, { body(60, 60) },
            { body(10, 70) } },
        { "a seek while paused moves the kept position",
            [&](auto &t) {
                play(t, 24);
                t.updatePlaybackState(false, false);
                t.position = 100s;
                clock->advance(1s);
            },
            {}, { body(24, 100) } },
        { "a seek while a minute was on its way",
            [&](auto &t) {
                play(t, 59);
                t.position += 1s;
                clock->advance(1s); // the minute goes out
                t.position = 200s;
                ASSERT_TRUE(QTest::qWaitFor([&] { return t.pendingSeconds() == 0; }, 30000));
                clock->advance(1s);
            },
            { body(60, 60) }, { body(1, 200) } },
        { "the outbox held seconds of the episode: the kept ones join them",
            [&](auto &t) {
                HiveBoxes::watchProgressOutbox().put(BoxKey(t.episodeId), record(42, "ep1", 5, 3));
                play(t, 24);
            },
            {}, { body(25, 20) } },
    };
    expectRuns(runs, 0);
}

TEST_F(UnsentProgress, WhatTheRunHandedOverIsNotSentAgain)
{
    // Each after 24 s of play.
    const QList<UnsentRun> runs {
        { "closed", [](auto &t) { wait(t.close()); }, { body(24, 24) }, {} },
        { "disposed", [](auto &t) { t.dispose(); }, {}, {} },
        { "paused and flushed, then killed",
            [](auto &t) {
                t.updatePlaybackState(false, false);
                wait(t.flush());
            },
            { body(24, 24) }, {} },
        { "killed right after a minute was sent", [&](auto &t) { play(t, 36); }, { body(60, 60) },
            {} },
        { "the final report failed: the outbox sends it once",
            [&](auto &t) {
                progress->failAll = true;
                wait(t.close());
                progress->failAll = false;
            },
            {}, { body(24, 24) } },
        { "signed out, then closed: nothing is kept",
            [&](auto &t) {
                session->setSignedIn(false);
                play(t, 20);
                wait(t.close());
                session->setSignedIn(true, QStringLiteral("tok"));
            },
            {}, {} },
    };
    expectRuns(runs, 24);
}

TEST_F(UnsentProgress, WhatASessionTheServiceEndedLeftIsSentWhenItsUserReturns)
{
    // Each after 24 s of play: the service ends the session, 20 s more play, the run's end, then
    // the same user signs in again.
    const auto endedByTheService = [&](EpisodeWatchProgressTracker &t) {
        session->endByService();
        play(t, 20);
    };
    const auto signInAgain = [&] {
        session->setSignedIn(true, QStringLiteral("tok"));
        wait(sync->flush());
    };
    const QList<UnsentRun> runs {
        { "closed: the closing report waited in the outbox",
            [&](auto &t) {
                endedByTheService(t);
                wait(t.close());
                signInAgain();
            },
            { body(44, 44) }, {} },
        { "killed: its own slot kept the seconds",
            [&](auto &t) {
                endedByTheService(t);
                signInAgain();
            },
            {}, { body(40, 40) } },
    };
    expectRuns(runs, 24);
}

} // namespace
