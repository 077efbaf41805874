/*
 * Puts WatchProgressSync, the episode repository and the download seeder in front of the fake
 * service and checks three places: what the service accepted, what it refused and what is left in
 * the outbox. A report takes the session's token, goes through the repository and is posted; when
 * that fails, the sync keeps it in the outbox under its episode, where a later report or flush
 * picks it up. Outbox records are written and compared as raw text, so their stored JSON format is
 * checked too. The session's sign-in state and the stored user together decide whether a record is
 * sent, kept or dropped.
 */
#include "core/model/user_response_model.h"
#include "features/player/data/watch_progress/download_watch_progress_seeder.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "progress_fixture.h"

using namespace zuvo;
using zuvo::test::wait;

namespace {

using Progress = test::ProgressFixture;

TEST_F(Progress, ReportIsPostedWithTheBearerHeaderOnlyWhenATokenExists)
{
    struct Case
    {
        std::optional<QString> token;
        QByteArray expectedHeader;
    };
    for (const Case &c : { Case { QStringLiteral("tok-1"), "Bearer tok-1" }, Case { {}, {} } }) {
        progress->received.clear();
        progress->refused.clear();
        // The token is set directly, without signing in: sending through the repository depends on
        // the token alone, while the sign-in check belongs to the sync.
        session->token = c.token;
        // Without a token the service refuses the report, as every private route does.
        EXPECT_EQ(wait(repository()->sendWatchProgress(
                      QStringLiteral("ep-7"), EpisodeProgressRequest { 30, 95 })),
            c.token.has_value());
        // The service files a report by its answer, so the tokenless round looks in the other
        // list. Its empty expected header also rules out a bare "Bearer" without a token.
        const auto &reports = c.token ? progress->received : progress->refused;
        ASSERT_EQ(reports.size(), 1);
        const auto &report = reports.first();
        EXPECT_EQ(report.episodeId, QStringLiteral("ep-7"));
        EXPECT_EQ(report.body, body(30, 95));
        EXPECT_EQ(report.authorization, c.expectedHeader);
    }
    // This is the tokenless round's request, the last one made. Its body is compared as bytes,
    // since the comparison in the loop works on parsed JSON.
    const fake::FakeRequest &last = service.requests().last();
    EXPECT_EQ(last.path, QStringLiteral("/api/v1/episodes/ep-7/progress"));
    EXPECT_EQ(last.body, QByteArray(R"({"position_seconds":95,"watch_delta_seconds":30})"))
        << "whole numbers on the wire";

    progress->failAll = true;
    EXPECT_FALSE(wait(
        repository()->sendWatchProgress(QStringLiteral("ep-7"), EpisodeProgressRequest { 1, 2 })))
        << "a refused report is a false result, never an exception";
}

// Seconds add up while the position is replaced by the newest: 20 kept and 45 new are tried as 65
// at 300 and kept like that after the failure, then 60 more go out as 125 at 360.
TEST_F(Progress, FailedReportGoesToTheOutboxAndTheNextOneCarriesIt)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    storeUser(42);
    HiveBoxes::watchProgressOutbox().put(BoxKey(QStringLiteral("ep1")), record(42, "ep1", 20, 100));
    WatchProgressSync sync(repository(), session);

    progress->failingEpisodes = { QStringLiteral("ep1") };
    EXPECT_TRUE(wait(sync.sendOrEnqueue(EpisodeProgressRequest { 45, 300 }, QStringLiteral("ep1"))))
        << "queued counts as delivered for the caller";
    ASSERT_EQ(progress->refused.size(), 1);
    EXPECT_EQ(progress->refused.first().body, body(65, 300));
    EXPECT_EQ(outboxText(QStringLiteral("ep1")), record(42, "ep1", 65, 300));

    progress->failingEpisodes.clear();
    EXPECT_TRUE(
        wait(sync.sendOrEnqueue(EpisodeProgressRequest { 60, 360 }, QStringLiteral("ep1"))));
    ASSERT_EQ(progress->received.size(), 1);
    EXPECT_EQ(progress->received.first().body, body(125, 360));
    // Delivery has to remove the record, or the next flush would send its 65 seconds a second
    // time.
    EXPECT_FALSE(HiveBoxes::watchProgressOutbox().containsKey(BoxKey(QStringLiteral("ep1"))));
}

TEST_F(Progress, AHugeQueuedCountIsSentAtTheLargestCountNeverWrappedNegative)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    session->setSignedIn(true, QStringLiteral("tok"));
    storeUser(42);
    // Adding 45 to largest - 10 goes 35 past what qint64 holds, and signed overflow is undefined
    // in C++. The sum has to stop at the largest value, while the position is still replaced by
    // 300.
    HiveBoxes::watchProgressOutbox().put(
        BoxKey(QStringLiteral("ep1")), record(42, "ep1", largest - 10, 100));
    WatchProgressSync sync(repository(), session);

    EXPECT_TRUE(wait(sync.sendOrEnqueue(EpisodeProgressRequest { 45, 300 }, QStringLiteral("ep1"))));
    ASSERT_EQ(progress->received.size(), 1);
    EXPECT_EQ(progress->received.first().body, body(largest, 300));
}

// The scripted session starts signed out. The sync has to decide before making a request and must
// not queue the report either: false tells the caller that the seconds are still its own.
TEST_F(Progress, SignedOutReportIsRefusedAndNothingIsKept)
{
    WatchProgressSync sync(repository(), session);
    EXPECT_FALSE(
        wait(sync.sendOrEnqueue(EpisodeProgressRequest { 60, 60 }, QStringLiteral("ep1"))));
    EXPECT_EQ(service.requests().size(), 0);
    EXPECT_TRUE(HiveBoxes::watchProgressOutbox().keys().isEmpty());
}

TEST_F(Progress, FlushSendsInKeyOrderAndStopsAtTheFirstFailure)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    storeUser(7);
    Box &outbox = HiveBoxes::watchProgressOutbox();
    // The records go in as ep3, ep1, ep2, so a flush in insertion order would show.
    outbox.put(BoxKey(QStringLiteral("ep3")), record(7, "ep3", 30, 300));
    outbox.put(BoxKey(QStringLiteral("ep1")), record(7, "ep1", 10, 100));
    outbox.put(BoxKey(QStringLiteral("ep2")), record(7, "ep2", 20, 200));
    WatchProgressSync sync(repository(), session);

    progress->failingEpisodes = { QStringLiteral("ep2") };
    wait(sync.flush());
    EXPECT_EQ(progress->receivedEpisodes(), QStringList { "ep1" });
    EXPECT_EQ(progress->received.first().body, body(10, 100));
    // One refused report means that ep3 was not even tried after ep2 failed.
    ASSERT_EQ(progress->refused.size(), 1);
    EXPECT_EQ(progress->refused.first().episodeId, QStringLiteral("ep2"));
    EXPECT_EQ(outbox.keys(),
        (QList<BoxKey> { BoxKey(QStringLiteral("ep2")), BoxKey(QStringLiteral("ep3")) }))
        << "the failed record and every later one stay";

    progress->failingEpisodes.clear();
    wait(sync.flush());
    // The list still holds ep1 from the first flush; finding it once shows that the delivered
    // record was not sent again.
    EXPECT_EQ(progress->receivedEpisodes(), (QStringList { "ep1", "ep2", "ep3" }));
    EXPECT_TRUE(outbox.keys().isEmpty());
}

TEST_F(Progress, ARecordThatLostItsEpisodeIsSentForItsKeyAndDoesNotBlockTheFlush)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    storeUser(7);
    Box &outbox = HiveBoxes::watchProgressOutbox();
    // Written by hand because record() puts in an episodeId. The box key has to name the episode
    // instead; a flush that stopped here would also hold back ep2, which follows in key order.
    outbox.put(BoxKey(QStringLiteral("ep1")),
        QStringLiteral(R"({"userId":7,"watchDeltaSeconds":10,"positionSeconds":100})"));
    outbox.put(BoxKey(QStringLiteral("ep2")), record(7, "ep2", 20, 200));
    WatchProgressSync sync(repository(), session);

    wait(sync.flush());
    EXPECT_EQ(progress->receivedEpisodes(), (QStringList { "ep1", "ep2" }));
    EXPECT_TRUE(outbox.keys().isEmpty());
}

TEST_F(Progress, ReportAndFlushNeverInterleave)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    storeUser(7);
    HiveBoxes::watchProgressOutbox().put(BoxKey(QStringLiteral("ep1")), record(7, "ep1", 20, 100));
    WatchProgressSync sync(repository(), session);

    // Unserialised, the report would read the record the flush is sending and count it twice.
    auto flushing = sync.flush();
    // Both tasks are started before either is awaited, and a QCoro task runs at the call up to its
    // first suspension, so the flush is first in line. Interleaved, the report would go out as 25
    // at 130 beside the flushed 20: 45 seconds reported for 25 played.
    auto reporting = sync.sendOrEnqueue(EpisodeProgressRequest { 5, 130 }, QStringLiteral("ep1"));
    wait(std::move(flushing));
    EXPECT_TRUE(wait(std::move(reporting)));
    ASSERT_EQ(progress->received.size(), 2);
    EXPECT_EQ(progress->received[0].body, body(20, 100));
    EXPECT_EQ(progress->received[1].body, body(5, 130));
}

TEST_F(Progress, SignInFlushesAndSignOutEmptiesTheOutboxAtOnce)
{
    storeUser(7);
    Box &outbox = HiveBoxes::watchProgressOutbox();
    outbox.put(BoxKey(QStringLiteral("ep1")), record(7, "ep1", 10, 100));
    // The sync has to exist before the sign-in, because it acts on the session's change. The user
    // is stored earlier still, as a flush sends nothing while the user is unknown.
    WatchProgressSync sync(repository(), session);

    session->setSignedIn(true, QStringLiteral("tok"));
    // The test holds no task for this flush, so it turns the event loop until the outbox is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.keys().isEmpty(); }, 30000));
    EXPECT_EQ(progress->receivedEpisodes(), QStringList { "ep1" });

    outbox.put(BoxKey(QStringLiteral("ep2")), record(7, "ep2", 20, 200));
    outbox.put(BoxKey(QStringLiteral("ep3")), record(7, "ep3", 30, 300));
    // Don't put a wait after this line: the clearing has to be finished when the sign-out call
    // returns.
    session->setSignedIn(false);
    EXPECT_TRUE(outbox.keys().isEmpty()) << "cleared without waiting for the event loop";
}

// Unlike the user's own sign-out, an end by the service keeps the outbox. The record names user
// 42, and whoever is stored next decides its fate: 42 gets it sent, 43 gets it dropped unsent.
TEST_F(Progress, ASessionTheServiceEndedLeavesTheOutboxToItsUsersReturn)
{
    struct Case
    {
        const char *name;
        qint64 nextUser;
        QStringList sent;
    };
    const Case cases[] = {
        { "the same user signs in again: sent", 42, { "ep1" } },
        { "another user signs in: dropped", 43, {} },
    };
    Box &outbox = HiveBoxes::watchProgressOutbox();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        progress->received.clear();
        session->setSignedIn(true, QStringLiteral("tok-1"));
        storeUser(42);
        WatchProgressSync sync(repository(), session);
        // Put in last, because both a sign-in and a newly stored user can start a flush that would
        // take the record before the session ends.
        outbox.put(BoxKey(QStringLiteral("ep1")), record(42, "ep1", 45, 300));

        session->endByService();
        // As the session manager forgets the signed-out user.
        HiveBoxes::userInformation().clear();
        EXPECT_EQ(outboxText(QStringLiteral("ep1")), record(42, "ep1", 45, 300));

        // Signed in again; the profile that names the user comes later.
        session->setSignedIn(true, QStringLiteral("tok-2"));
        // The flush has to leave the record alone here: sending it could credit the wrong user,
        // and dropping it would lose 45 seconds of user 42.
        wait(sync.flush());
        EXPECT_TRUE(progress->received.isEmpty()) << "nobody's progress before the user is known";
        EXPECT_EQ(outboxText(QStringLiteral("ep1")), record(42, "ep1", 45, 300));

        // No flush is called after this: storing the user is what has to start the delivery.
        storeUser(c.nextUser);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.keys().isEmpty(); }, 30000));
        EXPECT_EQ(progress->receivedEpisodes(), c.sent);
    }
}

TEST_F(Progress, SeedingPostsOneZeroReportPerEpisodeEvenWhenCalledConcurrently)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    auto sync = std::make_shared<WatchProgressSync>(repository(), session);
    DownloadWatchProgressSeeder seeder(sync);
    Box &marks = HiveBoxes::downloadWatchProgressSeeded();

    auto first = seeder.seedIfNeeded(QStringLiteral("e1"));
    // The second call comes while the first still waits for the service and has to join it: one
    // running seeding, one report, and true for both callers.
    auto second = seeder.seedIfNeeded(QStringLiteral("e1"));
    EXPECT_EQ(seeder.runningSeedings(), 1);
    EXPECT_TRUE(wait(std::move(first)));
    EXPECT_TRUE(wait(std::move(second)));
    ASSERT_EQ(progress->received.size(), 1);
    EXPECT_EQ(progress->received.first().body, body(0, 0));
    EXPECT_EQ(marks.get(BoxKey(QStringLiteral("e1"))), QVariant(true));
    EXPECT_EQ(seeder.runningSeedings(), 0);

    EXPECT_TRUE(wait(seeder.seedIfNeeded(QStringLiteral("e1"))));
    EXPECT_EQ(progress->received.size(), 1) << "a marked episode posts nothing";

    // Sets the mark at once without a report, so the seeding that follows has nothing to post and
    // the count stays at 1.
    seeder.skipIfAlreadyHasProgress(QStringLiteral("e3"));
    EXPECT_EQ(marks.get(BoxKey(QStringLiteral("e3"))), QVariant(true));
    EXPECT_TRUE(wait(seeder.seedIfNeeded(QStringLiteral("e3"))));
    EXPECT_EQ(progress->received.size(), 1);

    // Signed out, the report is neither sent nor queued. The mark must stay unset, since a marked
    // episode is not posted again.
    session->setSignedIn(false);
    EXPECT_FALSE(wait(seeder.seedIfNeeded(QStringLiteral("e2"))));
    EXPECT_FALSE(marks.containsKey(BoxKey(QStringLiteral("e2"))))
        << "a refused seeding is tried again on the next completion";
}

} // namespace
