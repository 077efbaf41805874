/*
 * Builds a download manager whose surroundings a test controls: time, free space, permission to
 * transfer and the background lease are replaced, while the boxes and the files are real. A test
 * first changes the fixture's fields, then calls make(), which gathers them into the manager's
 * services; a value changed afterwards does not reach that manager, though objects held by shared
 * pointer stay common to both. Tests then read results from the manager, the box, the recorded
 * lease calls or the clock's list of sleeps.
 */
#pragma once
// A download manager that may run transfers, over real boxes, a temporary download root and a
// test clock.
#include "core/db/hive_boxes.h"
#include "core_di/di_fixture.h"
#include "share/download_manager/download_manager.h"

#include <QTemporaryDir>
#include <QTimer>

namespace zuvo::test {

// A sleep moves the time on by its delay at once and resumes on the next turn of the loop.
class ManualDownloadClock : public DownloadClock
{
public:
    // Time stands still between calls, so tests can compare stamps and elapsed times exactly.
    QDateTime now() const override { return m_now; }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }
    QCoro::Task<void> sleep(qint64 ms) override
    {
        // The delay is recorded and the hook runs before the time moves, so a hook that reads
        // now() sees the moment the sleep began.
        sleeps.append(ms);
        if (onSleep)
            onSleep(ms);
        advance(ms);
        // The timer of zero length makes the coroutine really suspend. Without it a loop of sleeps
        // would run on without letting sockets and other tasks have a turn.
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
    }

    QList<qint64> sleeps;
    std::function<void(qint64)> onSleep;

private:
    QDateTime m_now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);
};

// The test policy: transfers allowed.
class AllowingTransferPolicy : public DownloadTransferPolicy
{
public:
    bool allowsInAppDownloads() const override { return true; }
};

// Reports the same free space for any path. A test may lower the number, or empty it to stand for
// a volume whose space is unknown.
class FixedVolumeSpace : public DownloadVolumeSpace
{
public:
    std::optional<double> freeMegabytes(const QString &) const override { return megabytes; }
    std::optional<double> megabytes = 1e6;
};

// Records what the manager tells the background lease.
class RecordingLease : public BackgroundExecutionLease
{
public:
    QCoro::Task<bool> ensureStarted(QString text, QString) override
    {
        started.append(text);
        // A test sets starts to false to play a platform that refuses the background start; the
        // request is recorded either way.
        co_return starts;
    }
    QCoro::Task<void> sync(
        bool, bool, QList<DownloadNotificationTask> tasks, QString text, QString) override
    {
        syncs.append(text);
        // Only the latest list is kept, whereas the texts of all sync calls pile up in syncs.
        lastTasks = tasks;
        co_return;
    }
    QCoro::Task<void> stopForeground() override
    {
        ++stops;
        co_return;
    }
    QCoro::Task<void> showCompleted(DownloadNotificationTask task) override
    {
        completed.append(task.taskId);
        co_return;
    }

    bool starts = true;
    QStringList started;
    QStringList syncs;
    QList<DownloadNotificationTask> lastTasks;
    QStringList completed;
    int stops = 0;
};

// Gives each test emptied boxes, a new clock and its own download root. The manager is not built
// in SetUp, so a test can still change fields or fill the boxes first.
class DownloadManagerFixture : public BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // The boxes' folder lives for the whole run.
        for (Box *box : { &HiveBoxes::taskDownloadManger(), &HiveBoxes::downloadNotificationId(),
                 &HiveBoxes::downloadMaxConnections(), &HiveBoxes::downloadParallelParts() })
            box->clear();
        clock = std::make_shared<ManualDownloadClock>();
    }

    void TearDown() override
    {
        // The manager goes first, while the boxes of the base fixture are still there.
        manager.reset();
        BoxesFixture::TearDown();
    }

    DownloadManagerIMPL &make(std::shared_ptr<HttpClient> client = nullptr,
        std::shared_ptr<DownloadClock> useClock = nullptr)
    {
        // The new manager is complete before the assignment destroys the old one, and references
        // from an earlier make() are dangling after it.
        manager = std::make_unique<DownloadManagerIMPL>(
            std::move(client), nullptr, services(std::move(useClock)));
        return *manager;
    }

    // The services of the fixture's fields.
    DownloadManagerIMPL::Services services(std::shared_ptr<DownloadClock> useClock = nullptr) const
    {
        DownloadManagerIMPL::Services given;
        given.policy = std::make_shared<AllowingTransferPolicy>();
        // A clock passed to make() wins over the fixture's clock, which then no longer steers that
        // manager.
        given.clock = useClock ? useClock : clock;
        given.downloadRoot = root.path();
        given.capabilities = capabilities;
        given.fileStore = fileStore;
        given.lease = lease;
        given.volumeSpace = volumeSpace;
        given.stepHook = stepHook;
        given.writeQueueHook = writeQueueHook;
        given.timings = timings;
        given.limits = limits;
        return given;
    }

    DownloadTaskModel taskFor(const QString &episodeId, const QString &animeId = "a1") const
    {
        return DownloadTaskModel { .url = QStringLiteral("https://m1.example/v.mp4"),
            .fileName = episodeId + QStringLiteral(".mp4"),
            .animeId = animeId,
            .episodeId = episodeId,
            .savePath = root.filePath(episodeId + QStringLiteral("/") + episodeId + ".mp4") };
    }

    // Reads the box directly, past the manager's own map, so a test can tell what was stored from
    // what is only in memory.
    static DownloadTaskModel stored(const QString &id)
    {
        return HiveBoxes::taskDownloadManger().get(BoxKey(id)).value<DownloadTaskModel>();
    }

    QTemporaryDir root;
    std::shared_ptr<ManualDownloadClock> clock;
    DownloadPlatformCapabilities capabilities;
    std::shared_ptr<DownloadFileStore> fileStore;
    std::shared_ptr<RecordingLease> lease = std::make_shared<RecordingLease>();
    std::shared_ptr<FixedVolumeSpace> volumeSpace = std::make_shared<FixedVolumeSpace>();
    std::function<void(const QString &)> stepHook;
    std::function<void(qint64, bool)> writeQueueHook;
    DownloadTimings timings;
    DownloadClientLimits limits;
    // Members are destroyed in reverse order, so the manager, declared last, goes before the
    // temporary root and the services.
    std::unique_ptr<DownloadManagerIMPL> manager;
};

} // namespace zuvo::test
