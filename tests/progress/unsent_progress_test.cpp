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

class UnsentProgress : public test::ProgressFixture
{
protected:
    void SetUp() override
    {
        ProgressFixture::SetUp();
        session->setSignedIn(true, QStringLiteral("tok"));
        storeUser(42);
        sync = std::make_shared<WatchProgressSync>(repository(), session);
        clock = std::make_shared<ManualClock>();
    }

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

    std::shared_ptr<WatchProgressSync> sync;
    std::shared_ptr<ManualClock> clock;
};

TEST_F(UnsentProgress, AKilledRunsSecondsAreSentByTheNextStart)
{
    struct Case
    {
        const char *name;
        std::function<void(EpisodeWatchProgressTracker &)> before; // then the kill
        QList<QJsonObject> live;
        QList<QJsonObject> nextStart;
    };
    const QList<Case> cases {
        { "9 s: less than a step is lost", [&](auto &t) { playTracker(t, *clock, 9); }, {}, {} },
        { "10 s: on disk at once", [&](auto &t) { playTracker(t, *clock, 10); }, {},
            { body(10, 10) } },
        { "24 s: the last step", [&](auto &t) { playTracker(t, *clock, 24); }, {},
            { body(20, 20) } },
        { "71 s: a minute sent, ten seconds kept", [&](auto &t) { playTracker(t, *clock, 71); },
            { body(60, 60) }, { body(10, 70) } },
        { "a seek while paused moves the kept position",
            [&](auto &t) {
                playTracker(t, *clock, 24);
                t.updatePlaybackState(false, false);
                t.position = 100s;
                clock->advance(1s);
            },
            {}, { body(24, 100) } },
        { "a seek while a minute was on its way",
            [&](auto &t) {
                playTracker(t, *clock, 59);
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
                playTracker(t, *clock, 24);
            },
            {}, { body(25, 20) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HiveBoxes::watchProgressOutbox().clear();
        progress->received.clear();
        {
            EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
            tracker.updatePlaybackState(false, true);
            c.before(tracker);
        } // killed: neither closed nor disposed
        EXPECT_EQ(bodies(), c.live);
        EXPECT_EQ(startAgain(), c.nextStart);
    }
}

TEST_F(UnsentProgress, WhatTheRunHandedOverIsNotSentAgain)
{
    struct Case
    {
        const char *name;
        std::function<void(EpisodeWatchProgressTracker &)> end; // after 24 s of play
        QList<QJsonObject> live;
        QList<QJsonObject> nextStart;
    };
    const QList<Case> cases {
        { "closed", [](auto &t) { wait(t.close()); }, { body(24, 24) }, {} },
        { "disposed", [](auto &t) { t.dispose(); }, {}, {} },
        { "paused and flushed, then killed",
            [](auto &t) {
                t.updatePlaybackState(false, false);
                wait(t.flush());
            },
            { body(24, 24) }, {} },
        { "killed right after a minute was sent", [&](auto &t) { playTracker(t, *clock, 36); },
            { body(60, 60) }, {} },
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
                playTracker(t, *clock, 20);
                wait(t.close());
                session->setSignedIn(true, QStringLiteral("tok"));
            },
            {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HiveBoxes::watchProgressOutbox().clear();
        progress->received.clear();
        {
            EpisodeWatchProgressTracker tracker(QStringLiteral("ep1"), sync, clock);
            tracker.updatePlaybackState(false, true);
            playTracker(tracker, *clock, 24);
            c.end(tracker);
        }
        EXPECT_EQ(bodies(), c.live);
        EXPECT_EQ(startAgain(), c.nextStart);
    }
}

} // namespace
