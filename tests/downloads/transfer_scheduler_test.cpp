/*
 * Drives the download manager against a loopback service and checks when it starts, retries,
 * queues, pauses or gives up on a task. A typical test plans files and faults on the service,
 * records a pending task, starts it and then runs the event loop until the expected state appears.
 * The fixture's clock records the sleeps the manager asks for, so waiting times are checked as
 * numbers. Two tests destroy the manager while one of its calls is held at a gate, then open the
 * gate to see that the suspended work leaves the dead manager alone.
 */
#include "core/network/service_origin.h"
#include "core/network/transport_error.h"
#include "loopback_transfers.h"
#include "support/fake_service/download_routes.h"

#include <QTest>

using namespace zuvo;
using zuvo::test::wait;

namespace {

class TransferScheduling : public test::LoopbackTransfers
{
protected:
    void SetUp() override
    {
        LoopbackTransfers::SetUp();
        // Stalled bodies give up quickly.
        limits.receiveTimeout = std::chrono::milliseconds(300);
    }

    // Status 0 means no response is attached at all, which is how the classification test gets
    // http_0 from a bad response.
    std::exception_ptr transportFailure(TransportErrorKind kind, int status = 0)
    {
        RequestOptions request;
        std::optional<HttpResponse> response;
        if (status) {
            response = HttpResponse {};
            response->statusCode = status;
        }
        return std::make_exception_ptr(TransportError(kind, request, response));
    }
};

// The code alone does not decide whether a failure counts as offline: a send time-out and a
// receive time-out both give timeout, yet only the second is offline. Likewise network is offline
// when a DownloadFailure carries it, but not when it stands for a bad certificate, a cancel or an
// unknown transport error.
TEST_F(TransferScheduling, FailuresAreClassifiedIntoCodes)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        QString code;
        bool offline;
    };
    const Case cases[] = {
        { "coded", std::make_exception_ptr(DownloadFailure("incomplete", "x")), "incomplete",
            false },
        { "coded network", std::make_exception_ptr(DownloadFailure("network", "x")), "network",
            true },
        { "coded timeout", std::make_exception_ptr(DownloadFailure("timeout", "x")), "timeout",
            true },
        { "connect time-out", transportFailure(TransportErrorKind::connectionTimeout), "timeout",
            true },
        { "send time-out", transportFailure(TransportErrorKind::sendTimeout), "timeout", false },
        { "receive time-out", transportFailure(TransportErrorKind::receiveTimeout), "timeout",
            true },
        { "connection", transportFailure(TransportErrorKind::connectionError), "connection", true },
        { "404", transportFailure(TransportErrorKind::badResponse, 404), "http_404", false },
        { "no answer", transportFailure(TransportErrorKind::badResponse), "http_0", false },
        { "certificate", transportFailure(TransportErrorKind::badCertificate), "network", false },
        { "cancel", transportFailure(TransportErrorKind::cancel), "network", false },
        { "other", transportFailure(TransportErrorKind::unknown), "network", false },
        { "storage", std::make_exception_ptr(DownloadFileError("write: NOT_ENOUGH_STORAGE")),
            "no_space", false },
        { "storage text", std::make_exception_ptr(std::runtime_error("NOT ENOUGH STORAGE left")),
            "no_space", false },
        { "anything", std::make_exception_ptr(std::runtime_error("boom")), "unknown", false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DownloadManagerIMPL::_errorCode(c.failure), c.code) << c.name;
        EXPECT_EQ(DownloadManagerIMPL::_isOfflineError(c.failure), c.offline) << c.name;
    }
}

// Three attempts are the limit, with sleeps of 500 and 1000 ms between them and none after the
// last. A range mismatch, lack of space, a cancel, and a 404 that cannot be refreshed end the loop
// at the first failure.
TEST_F(TransferScheduling, TheRetryLoopWaitsAndGivesUpByKind)
{
    DownloadManagerIMPL &m = make();
    pending("e1", "/r.mp4");
    struct Case
    {
        const char *name;
        QList<std::exception_ptr> failures; // then success
        int attempts;
        QList<qint64> sleeps;
        std::optional<QString> passedOn;
    };
    const auto other = transportFailure(TransportErrorKind::unknown);
    const auto mismatch = std::make_exception_ptr(DownloadFailure("range_mismatch", "x"));
    const auto noSpace = std::make_exception_ptr(DownloadFailure("no_space", "x"));
    const auto incomplete = std::make_exception_ptr(DownloadFailure("incomplete", "x"));
    const Case cases[] = {
        { "twice, then success", { other, other }, 3, { 500, 1000 }, std::nullopt },
        { "three times", { other, other, other }, 3, { 500, 1000 }, "network" },
        { "incomplete once", { incomplete }, 2, { 500 }, std::nullopt },
        { "range mismatch", { mismatch }, 1, {}, "range_mismatch" },
        { "no space", { noSpace }, 1, {}, "no_space" },
        // No link list to refresh from: the 404 is final.
        { "404 without a refresh", { transportFailure(TransportErrorKind::badResponse, 404) }, 1,
            {}, "http_404" },
        { "cancelled", { transportFailure(TransportErrorKind::cancel) }, 1, {}, "network" },
    };
    for (const Case &c : cases) {
        clock->sleeps.clear();
        int attempts = 0;
        const QList<std::exception_ptr> failures = c.failures;
        // Called once per attempt, so it counts attempts and uses the count as an index: with two
        // failures, calls 0 and 1 throw and call 2 succeeds. It throws before returning any task,
        // so the loop must guard the call itself as well as the await. The inner coroutine lambda
        // captures nothing, since its closure is a temporary that is gone once this function
        // returns, while the task may still have to run.
        auto action = [&attempts, failures]() -> QCoro::Task<void> {
            const int now = attempts++;
            if (now < failures.size())
                std::rethrow_exception(failures[now]);
            return []() -> QCoro::Task<void> { co_return; }();
        };
        std::optional<QString> passed;
        try {
            wait(m._runTransferWithRetry("e1", action));
        } catch (...) {
            passed = DownloadManagerIMPL::_errorCode(std::current_exception());
        }
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_EQ(clock->sleeps, c.sleeps) << c.name;
        EXPECT_EQ(passed, c.passedOn) << c.name;
    }
}

// Follows one task through the whole sequence: two clean probes, three stalled attempts with
// sleeps of 500 and 1000 ms, an offline pause with the error timeout, then a resume by the manager
// itself after at least 5000 and less than 7500 ms. An unchanged file completes; one that grew
// from 20000 to 20001 bytes during the pause must fail with range_mismatch.
TEST_F(TransferScheduling, ReceiveTimeOutsPauseOfflineAndTheResumeChecksTheFile)
{
    for (const bool changed : { false, true }) {
        DownloadManagerIMPL &m = make();
        const QString path = changed ? "/changed.mp4" : "/same.mp4";
        const QString id = changed ? "e2" : "e1";
        fake::RangeFile file = sized(20000);
        file.acceptRanges = "none";
        files->setFile(path, file);
        // Probe, range probe, then three attempts that stall.
        const fake::RangeFaultStep stall { fake::RangeFault::stallAfter, 100 };
        files->planFaults(path, { {}, {}, stall, stall, stall });
        pending(id, path);
        clock->sleeps.clear();
        std::optional<DownloadTaskModel> whenResumeWaits;
        // The length tells the sleeps apart: retry sleeps are below 5000 ms, the resume sleep is
        // not. At that moment the task is already paused and the resume has not begun, so this is
        // where the pause is observed and the file swapped.
        clock->onSleep = [&](qint64 ms) {
            if (ms < 5000)
                return;
            whenResumeWaits = m.task(id);
            if (changed)
                files->setFile(path, sized(20001));
        };
        wait(m.start(id));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto now = m.task(id);
                return now->status == DownloadStatusEnum::completed
                    || now->status == DownloadStatusEnum::failed;
            },
            30000));
        ASSERT_TRUE(whenResumeWaits) << changed;
        EXPECT_EQ(whenResumeWaits->status, DownloadStatusEnum::paused);
        EXPECT_EQ(whenResumeWaits->pauseReason, "offline");
        EXPECT_EQ(whenResumeWaits->lastError, "timeout");
        ASSERT_EQ(clock->sleeps.size(), 3);
        EXPECT_EQ(clock->sleeps.mid(0, 2), (QList<qint64> { 500, 1000 }));
        EXPECT_GE(clock->sleeps[2], 5000);
        EXPECT_LT(clock->sleeps[2], 7500);
        const DownloadTaskModel ended = *m.task(id);
        if (changed) {
            EXPECT_EQ(ended.status, DownloadStatusEnum::failed);
            EXPECT_EQ(ended.pauseReason, "error");
            EXPECT_EQ(ended.lastError, "range_mismatch");
        } else {
            EXPECT_EQ(ended.status, DownloadStatusEnum::completed);
            EXPECT_EQ(contents(ended.savePath), fake::rangeFileBytes(0, 20000, 7));
        }
        // The callback refers to this round's locals and manager, while the clock belongs to the
        // fixture, so it is removed before they go.
        clock->onSleep = nullptr;
        manager.reset();
    }
}

// A manager whose store takes its time over a failed task's record, and then cannot write it.
class SchedulerSlowFailingStore : public DownloadManagerIMPL
{
public:
    using DownloadManagerIMPL::DownloadManagerIMPL;

    // Not a coroutine itself: it hands back the task of whichever branch applies, so records in
    // other states are written normally and only a failed one is held at the gate.
    QCoro::Task<void> saveTask(DownloadTaskModel task) override
    {
        if (task.status != DownloadStatusEnum::failed)
            return DownloadManagerIMPL::saveTask(std::move(task));
        return refuseLater(gate, waiting);
    }

    // Nothing of the manager is reached from here: it may be gone when the gate opens.
    static QCoro::Task<void> refuseLater(
        std::shared_ptr<AsyncEvent> gate, std::shared_ptr<bool> waiting)
    {
        *waiting = true;
        co_await gate->wait();
        *waiting = false;
        throw std::runtime_error("The disk is full.");
    }

    // Shared, because the test and the suspended write both use them after the manager that
    // created them is destroyed.
    std::shared_ptr<AsyncEvent> gate = std::make_shared<AsyncEvent>();
    std::shared_ptr<bool> waiting = std::make_shared<bool>(false);
};

TEST_F(TransferScheduling, AManagerDestroyedWhileAFailedStartIsRecordedLeavesItAlone)
{
    service.route("*", "/broken.mp4",
        [](const fake::FakeRequest &) { return fake::FakeResponse::empty(500, "Broken"); });
    auto slow = std::make_unique<SchedulerSlowFailingStore>(nullptr, nullptr, services());
    const std::shared_ptr<AsyncEvent> gate = slow->gate;
    const std::shared_ptr<bool> waiting = slow->waiting;
    manager = std::move(slow);
    pending("e1", "/broken.mp4");
    wait(manager->start("e1"));
    ASSERT_TRUE(test::waitUntil([&] { return *waiting; }));

    // The order is the test: the write is pending, the manager goes, and only then does the write
    // fail, so the code awaiting it resumes with no manager left.
    manager.reset();
    gate->set();
    // The failed write ends the start in the turn the gate opens.
    ASSERT_TRUE(test::waitUntil([&] { return !*waiting; }));
}

// Notification permission that is not granted, answered once the test opens the gate; asking the
// user for it is counted. The test keeps it alive.
class SchedulerGatedPermission : public DownloadPlatform
{
public:
    // Sets asked before suspending and answered after, which lets the test destroy the manager
    // exactly between the two.
    QCoro::Task<bool> hasNotificationPermission() override
    {
        asked = true;
        co_await gate.wait();
        answered = true;
        co_return false;
    }
    QCoro::Task<QString> requestNotificationPermission(bool) override
    {
        ++requests;
        co_return QStringLiteral("denied");
    }

    AsyncEvent gate;
    bool asked = false;
    bool answered = false;
    int requests = 0;
};

TEST_F(TransferScheduling, AManagerDestroyedWhileItChecksNotificationPermissionAsksNothingMore)
{
    auto permission = std::make_shared<SchedulerGatedPermission>();
    DownloadManagerIMPL::Services given = services();
    given.permissions = permission;
    manager = std::make_unique<DownloadManagerIMPL>(nullptr, nullptr, given);
    files->setFile("/permission.mp4", sized(3000));
    pending("e1", "/permission.mp4");
    wait(manager->start("e1"));
    ASSERT_TRUE(test::waitUntil([&] { return permission->asked; }));

    manager.reset();
    permission->gate.set();
    ASSERT_TRUE(test::waitUntil([&] { return permission->answered; }));
    // The answer was false, yet no request may follow it, because the manager that would make it
    // is gone.
    EXPECT_EQ(permission->requests, 0);
}

TEST_F(TransferScheduling, AProbeAnswered404RefreshesTheLinkOrFails)
{
    fake::registerDownloadLinkLists(service);
    // This setting lives outside the fixture, so the last line of the test clears it for the tests
    // that follow.
    setServiceOriginOverride(service.origin());
    DownloadManagerIMPL &m = make(std::make_shared<HttpClient>(HttpClientOptions {}));
    files->setFile("/media/refresh-1080.mp4", sized(3000));
    files->setFile("/dead.mp4", sized(3000));
    // One fault is planned for one request: the probe gets the 404. The first task uses it up,
    // which is why it is planned again for the second.
    files->planFaults("/dead.mp4", { { fake::RangeFault::status404 } });
    // The quality, server and list address give the manager a list to find a fresh link in. The
    // second task is not given them, and its 404 is final.
    DownloadTaskModel refreshable = pending("e1", "/dead.mp4");
    refreshable.quality = QStringLiteral("1080p");
    refreshable.server = QStringLiteral("m2");
    refreshable.jsonPlayer = QStringLiteral("https://m2.example/lists/refresh/bare-1080.json");
    wait(m.updateTask(refreshable, true));
    const DownloadTaskModel done = runToEnd("e1");
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    EXPECT_TRUE(done.url.endsWith("/media/refresh-1080.mp4"));
    EXPECT_EQ(contents(done.savePath), fake::rangeFileBytes(0, 3000, 7));

    files->planFaults("/dead.mp4", { { fake::RangeFault::status404 } });
    pending("e2", "/dead.mp4");
    const DownloadTaskModel failed = runToEnd("e2");
    EXPECT_EQ(failed.status, DownloadStatusEnum::failed);
    EXPECT_EQ(failed.lastError, "http_404");
    EXPECT_EQ(failed.pauseReason, "error");
    setServiceOriginOverride(std::nullopt);
}

TEST_F(TransferScheduling, TwoRunAtOnceAndAQueuedPauseNeverLaunches)
{
    DownloadManagerIMPL &m = make();
    for (const char *name : { "/q1.mp4", "/q2.mp4", "/q3.mp4" })
        files->setFile(name, sized(8000, 1000, 20));
    pending("e1", "/q1.mp4");
    pending("e2", "/q2.mp4");
    pending("e3", "/q3.mp4");
    wait(m.start("e1"));
    wait(m.start("e2"));
    wait(m.start("e3"));
    // Starting a running task again must neither queue it nor start it twice, so the queue still
    // holds only e3.
    wait(m.start("e1"));
    EXPECT_EQ(m.queue(), QList<QString> { "e3" });
    EXPECT_TRUE(m.isActive("e1"));
    EXPECT_TRUE(m.isActive("e2"));
    EXPECT_FALSE(m.isActive("e3"));

    // Pausing a queued task takes it off the queue and drops its space reservation, which then
    // reads -1. Otherwise it would start once e1 or e2 frees a slot; the request count of 0
    // further down shows that not even a probe was sent.
    wait(m.pause("e3"));
    EXPECT_TRUE(m.queue().isEmpty());
    EXPECT_EQ(m.spaceReservation("e3"), -1);
    EXPECT_EQ(m.task("e3")->status, DownloadStatusEnum::paused);
    EXPECT_EQ(m.task("e3")->pauseReason, "user");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.isActive("e1") && !m.isActive("e2"); }, 30000));
    EXPECT_EQ(m.task("e1")->status, DownloadStatusEnum::completed);
    EXPECT_EQ(m.task("e2")->status, DownloadStatusEnum::completed);
    EXPECT_EQ(m.task("e3")->status, DownloadStatusEnum::paused);
    EXPECT_EQ(files->requests("/q3.mp4"), 0);
    lease->completed.sort();
    EXPECT_EQ(lease->completed, (QStringList { "e1", "e2" }));
}

// With 51 MiB, or 53477376 bytes, free, need plus margin are met exactly and the task fails;
// 1/1024 MiB adds 1024 bytes and it completes, so the comparison is strict.
TEST_F(TransferScheduling, FreeSpaceMustExceedTheNeedAndTheMargin)
{
    const qint64 size = 1048576;
    files->setFile("/s.mp4", sized(size));
    struct Case
    {
        double megabytes;
        DownloadStatusEnum status;
    };
    // 1 MiB needed, 50 MiB kept free: exactly 51 MiB is not enough.
    const Case cases[] = { { 51.0, DownloadStatusEnum::failed },
        { 51.0 + 1.0 / 1024, DownloadStatusEnum::completed } };
    for (const Case &c : cases) {
        volumeSpace->megabytes = c.megabytes;
        make();
        pending("e1", "/s.mp4");
        const DownloadTaskModel ended = runToEnd("e1");
        EXPECT_EQ(ended.status, c.status) << c.megabytes;
        if (c.status == DownloadStatusEnum::failed) {
            EXPECT_EQ(ended.lastError, "no_space");
        }
        wait(manager->deleteTask("e1"));
    }
}

// The part after the colon of an interrupt picks the pause reason: timeout gives systemTimeout and
// x gives error. Actions the manager does not know, such as a bare :abc, must leave the transfer
// running.
TEST_F(TransferScheduling, BackgroundActionsPauseTheActiveTasks)
{
    struct Case
    {
        const char *action;
        std::optional<QString> reason;
    };
    const Case cases[] = {
        { "interrupt:timeout", "systemTimeout" },
        { "interrupt:x", "error" },
        { "pauseAll", "user" },
        { "pause:e1", "user" },
        { ":abc", std::nullopt },
        { "whatever", std::nullopt },
    };
    for (const Case &c : cases) {
        DownloadManagerIMPL &m = make();
        files->setFile("/a.mp4", sized(200000, 2000, 20));
        pending("e1", "/a.mp4");
        wait(m.start("e1"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m.task("e1")->status == DownloadStatusEnum::downloading; }, 30000));
        m.handleBackgroundAction(QString::fromLatin1(c.action));
        if (c.reason) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return !m.isActive("e1") && m.task("e1")->status == DownloadStatusEnum::paused;
                },
                30000))
                << c.action;
            EXPECT_EQ(m.task("e1")->pauseReason, *c.reason) << c.action;
        } else {
            // Nothing signals that an action was ignored, so the event loop gets 50 ms in which a
            // wrong pause would show.
            QTest::qWait(50);
            EXPECT_TRUE(m.isActive("e1")) << c.action;
            EXPECT_EQ(m.task("e1")->status, DownloadStatusEnum::downloading) << c.action;
        }
        wait(m.deleteTask("e1"));
        manager.reset();
    }
}

TEST_F(TransferScheduling, TheProductRefusesToStart)
{
    // With default-constructed services the manager must refuse by throwing, and e1 must not be
    // left in the queue.
    DownloadManagerIMPL product(nullptr, nullptr, DownloadManagerIMPL::Services {});
    EXPECT_THROW(wait(product.start("e1")), DownloadUnsupportedError);
    EXPECT_TRUE(product.queue().isEmpty());
}

} // namespace
