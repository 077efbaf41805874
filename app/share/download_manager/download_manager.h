#pragma once
// The download manager: the interface the app asks for and the one class that implements it.
#include "core/model/download_task_model.h"
#include "core/utils/async_primitives.h"
#include "core/utils/distinct.h"
#include "share/download_manager/checkpoint_recovery.h"
#include "share/download_manager/checkpointed_transfer_engine.h"
#include "share/download_manager/direct_transfer_engine.h"
#include "share/download_manager/download_client.h"
#include "share/download_manager/download_clock.h"
#include "share/download_manager/download_disk_reservations.h"
#include "share/download_manager/download_policy.h"
#include "share/download_manager/download_scheduler.h"
#include "share/download_manager/download_server_probes.h"
#include "share/download_manager/download_settings.h"
#include "share/download_manager/download_startup.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/ranged_download_transport.h"
#include "share/download_manager/resume/download_resume_manifest.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zuvo {

class BoxStore;
class HttpClient;

// What an in-app download needs to know about its episode and link.
struct DownloadAddRequest
{
    QString animeId {};
    qint64 episode = 0;
    QString episodeId {};
    std::optional<qint64> episodeNumberEnd {};
    QString fileName {};
    QString jsonPlayer {};
    QString quality {};
    qint64 season = 0;
    QString server {};
    QString url {};
    std::optional<qint64> watchPositionSeconds {};
};

class IDownloadManager
{
public:
    using TaskCompletedHandler = std::function<QCoro::Task<void>(QString taskId)>;

    virtual ~IDownloadManager() = default;

    virtual QCoro::Task<void> loadFromDB() = 0;
    // Tasks by task id (the episode id), in the order they were added.
    virtual QList<DownloadTaskModel> tasks() const = 0;
    virtual std::optional<DownloadTaskModel> task(const QString &taskId) const = 0;
    virtual QCoro::Task<void> saveTask(DownloadTaskModel task) = 0;
    virtual QCoro::Task<void> deleteTask(QString taskId) = 0;
    virtual QCoro::Task<DownloadTaskModel> add(DownloadAddRequest request) = 0;
    virtual QCoro::Task<void> start(QString taskId) = 0;
    // The size in bytes of the remote file, by a HEAD probe without credentials; failures are
    // passed on (DownloadFailure "missing_size", or the client's TransportError).
    virtual QCoro::Task<qint64> getFileSize(QString url) = 0;
    // Records the last watched second on the episode's task; never fails.
    virtual QCoro::Task<void> updateWatchPosition(QString episodeId, qint64 seconds) = 0;
    // Completions recorded while no handler was installed reach the new one at once, in order.
    virtual void setTaskCompletedHandler(TaskCompletedHandler handler) = 0;
    // The task now (or its absence) at once, then every change of it, for as long as context
    // lives; disconnecting the answer ends the watch.
    virtual QMetaObject::Connection watchTask(const QString &taskId, QObject *context,
        std::function<void(const std::optional<DownloadTaskModel> &)> listener)
        = 0;
};

// The tasks grouped by anime id, anime ids in the order of their first task.
using DownloadTaskGroups = QList<std::pair<QString, QList<DownloadTaskModel>>>;

// The task store with its watchers and completions, the halt, the progress report and the
// partial-file reset; it composes the parts that schedule and move the transfers.
class DownloadManagerIMPL : public QObject, public IDownloadManager, public DownloadSchedulerHost
{
    Q_OBJECT
public:
    struct Services
    {
        // Refuses add and start when not given.
        std::shared_ptr<DownloadTransferPolicy> policy;
        // The platform service's own roles when not given.
        std::shared_ptr<DownloadPlatform> permissions;
        std::shared_ptr<DownloadFileStore> fileStore;
        std::shared_ptr<BackgroundExecutionLease> lease;
        std::optional<DownloadPlatformCapabilities> capabilities;
        std::shared_ptr<DownloadClock> clock;
        DownloadTimings timings;
        // "downloads" in the application-support folder when empty.
        QString downloadRoot;
        DownloadClientLimits limits;
        // The file system's answer when not given.
        std::shared_ptr<DownloadVolumeSpace> volumeSpace;
        // Called at named steps of a transfer ("manifest:" + state, "committed",
        // "store-completed"); a test seam that may throw or end the process.
        std::function<void(const QString &step)> stepHook;
        // Called with the bytes waiting for the writer of a checkpointed transfer each time a
        // block joins its write queue, and with `held` when a block has to wait for room.
        std::function<void(qint64 queuedBytes, bool held)> writeQueueHook;
    };

    // The task box must be open. `client` is the shared API client, used only to refresh a
    // task's link; the mirror hosts are reached through a download client of the manager's own.
    explicit DownloadManagerIMPL(std::shared_ptr<HttpClient> client, BoxStore *store = nullptr,
        DownloadClientLimits limits = {});
    DownloadManagerIMPL(std::shared_ptr<HttpClient> client, BoxStore *store, Services services);

    QCoro::Task<void> loadFromDB() override;
    QList<DownloadTaskModel> tasks() const override;
    std::optional<DownloadTaskModel> task(const QString &taskId) const override;
    QCoro::Task<void> saveTask(DownloadTaskModel task) override;
    QCoro::Task<void> deleteTask(QString taskId) override;
    QCoro::Task<DownloadTaskModel> add(DownloadAddRequest request) override;
    QCoro::Task<void> start(QString taskId) override;
    void setTaskCompletedHandler(TaskCompletedHandler handler) override;
    QCoro::Task<qint64> getFileSize(QString url) override;
    QCoro::Task<void> updateWatchPosition(QString episodeId, qint64 seconds) override;

    // Halts the transfer, then stores the task paused with the reason and zero speeds.
    QCoro::Task<void> pause(QString taskId);
    QCoro::Task<void> _pauseWithReason(QString taskId, QString reason) override;

    // Stores the task in the map (and the box first when persist), tells its watchers under the
    // throttle rule and, with emitList, the group listeners. Ignored while the task is deleted.
    QCoro::Task<void> updateTask(
        DownloadTaskModel task, bool persist, bool emitList = true) override;
    // All tasks in the order they were added.
    QList<DownloadTaskModel> getAllSync() const { return tasks(); }
    DownloadTaskGroups getAllSyncAsGroup() const;
    QMetaObject::Connection watchTask(const QString &taskId, QObject *context,
        std::function<void(const std::optional<DownloadTaskModel> &)> listener) override;
    // Later group emissions only; readers take getAllSyncAsGroup first.
    QMetaObject::Connection watchAllAsGroup(
        QObject *context, std::function<void(const DownloadTaskGroups &)> listener);
    // A slice of the grouped tasks: the slot hears the projection of the current grouping at
    // once, then of each grouping published whose projection differs from the last. The
    // connection lives as long as `context`.
    template <typename Projection, typename Slot>
    QMetaObject::Connection selectGroups(Projection projection, QObject *context, Slot slot)
    {
        auto onChange = deliverDistinct(std::invoke(projection, getAllSyncAsGroup()), std::move(slot));
        return watchAllAsGroup(context,
            [projection = std::move(projection), onChange = std::move(onChange)](
                const DownloadTaskGroups &groups) { onChange(std::invoke(projection, groups)); });
    }

    bool _isStopRequested(const QString &taskId) const override
    {
        return m_stopRequests.contains(taskId);
    }
    QCoro::Task<void> _haltTransfer(QString taskId);
    QCoro::Task<void> _emitDownloadProgress(QList<DownloadChunkModel> chunks, bool persist,
        qint64 receivedBytes, QString taskId, qint64 totalBytes, double speed) override;
    QCoro::Task<void> _resetPartialFiles(DownloadTaskModel task) override;
    QCoro::Task<void> _runTracked(QString taskId, QCoro::Task<void> transfer) override;

    // A task's transfer finished: the handler runs now, or when one is installed.
    void notifyTaskCompleted(const QString &taskId);
    QList<QString> pendingCompletions() const { return m_pendingCompletions; }

    bool isDeleting(const QString &taskId) const override { return m_deleting.contains(taskId); }
    bool hasOperationLock(const QString &taskId) const { return m_operationLocks.count(taskId); }
    int cancelTokenCount(const QString &taskId) const;

    // The parts, under the names they have on the manager.
    void handleBackgroundAction(const QString &action)
    {
        m_scheduler->handleBackgroundAction(action);
    }
    using TransferAction = DownloadScheduler::TransferAction;
    QCoro::Task<void> _runTransferWithRetry(QString taskId, TransferAction action)
    {
        return m_scheduler->_runTransferWithRetry(std::move(taskId), std::move(action));
    }
    static QString _errorCode(const std::exception_ptr &failure)
    {
        return DownloadScheduler::_errorCode(failure);
    }
    static bool _isOfflineError(const std::exception_ptr &failure)
    {
        return DownloadScheduler::_isOfflineError(failure);
    }
    QList<QString> queue() const { return m_scheduler->queue(); }
    bool isActive(const QString &taskId) const { return m_scheduler->isActive(taskId); }
    qint64 spaceReservation(const QString &taskId) const
    {
        return m_reservations->reservation(taskId);
    }

    QCoro::Task<RemoteFileMetadata> _getRemoteMetadata(QString url)
    {
        return m_probes->_getRemoteMetadata(std::move(url));
    }
    QCoro::Task<bool> _supportsByteRanges(QString url)
    {
        return m_probes->_supportsByteRanges(std::move(url));
    }
    static bool _contentRangeMatches(
        const HttpHeaders &headers, qint64 start, qint64 end, qint64 total)
    {
        return DownloadServerProbes::_contentRangeMatches(headers, start, end, total);
    }
    QCoro::Task<bool> _refreshTaskUrl(QString taskId)
    {
        return m_probes->_refreshTaskUrl(std::move(taskId));
    }
    static int decidePartCount(qint64 totalBytes, int devicePartCount)
    {
        return DownloadServerProbes::decidePartCount(totalBytes, devicePartCount);
    }
    static int decideDevicePartCount() { return DownloadServerProbes::decideDevicePartCount(); }
    QCoro::Task<int> _getDevicePartCount() { return m_probes->_getDevicePartCount(); }
    static QList<DownloadChunkModel> createChunks(qint64 totalBytes, int count)
    {
        return DownloadServerProbes::createChunks(totalBytes, count);
    }
    QCoro::Task<QString> _resolveStorageMode(DownloadTaskModel task)
    {
        return m_probes->_resolveStorageMode(std::move(task));
    }
    static QCoro::Task<bool> _hasPartFiles(QString savePath)
    {
        return DownloadServerProbes::_hasPartFiles(std::move(savePath));
    }

    QCoro::Task<void> _startSingleStream(QString taskId, qint64 totalBytes)
    {
        return m_direct->_startSingleStream(std::move(taskId), totalBytes);
    }
    QCoro::Task<void> _startMultiChunk(int partCount, QString taskId, qint64 totalBytes)
    {
        return m_direct->_startMultiChunk(partCount, std::move(taskId), totalBytes);
    }
    static QString _partPath(const QString &savePath, qint64 index)
    {
        return DirectTransferEngine::_partPath(savePath, index);
    }
    static QCoro::Task<void> _mergePartFiles(QList<DownloadChunkModel> chunks, QString savePath)
    {
        return DirectTransferEngine::_mergePartFiles(std::move(chunks), std::move(savePath));
    }

    QCoro::Task<void> _startV2Preallocated(QString taskId, qint64 totalBytes)
    {
        return m_checkpointed->_startV2Preallocated(std::move(taskId), totalBytes);
    }
    QCoro::Task<bool> _recoverV2Completed(DownloadTaskModel task)
    {
        return m_recovery->_recoverV2Completed(std::move(task));
    }
    static QList<DownloadChunkModel> v2Pieces(qint64 totalBytes)
    {
        return CheckpointedTransferEngine::pieceLayout(totalBytes);
    }

    RangedDownloadTransport &transport() { return *m_transport; }
    std::shared_ptr<HttpClient> downloadClient() const { return m_downloadClient; }
    DownloadResumeManifestStore &resumeManifestStore() { return m_manifests; }

signals:
    void taskWatchers(const QString &taskId, const std::optional<zuvo::DownloadTaskModel> &task);
    void groupsChanged(const zuvo::DownloadTaskGroups &groups);

private:
    // What the parts ask of the task store.
    void trackTransfer(const QString &taskId, QList<std::shared_ptr<CancelToken>> tokens,
        std::shared_ptr<AsyncMutex> progressLock) override;
    void untrackTransfer(const QString &taskId) override;
    void clearStopRequest(const QString &taskId) override { m_stopRequests.remove(taskId); }
    void step(const QString &name) const override;

    void runHandler(const QString &taskId);
    void sendToWatchers(const QString &taskId, const std::optional<DownloadTaskModel> &previous,
        const DownloadTaskModel &next);
    void emitTasks();
    void logDownloading(const QString &label) const;
    std::shared_ptr<AsyncMutex> operationLock(const QString &taskId);
    QSet<QString> usedFolders(const QString &exceptTaskId) const;
    void removeEmptyTaskFolder(const QString &savePath) const;

    std::shared_ptr<HttpClient> m_client;
    BoxStore *m_store;
    DownloadClientLimits m_limits;
    std::shared_ptr<HttpClient> m_downloadClient;
    std::shared_ptr<DownloadPlatformService> m_platform;
    std::shared_ptr<DownloadPlatform> m_permissions;
    std::shared_ptr<DownloadTransferPolicy> m_policy;
    std::shared_ptr<DownloadFileStore> m_fileStore;
    std::shared_ptr<BackgroundExecutionLease> m_lease;
    DownloadPlatformCapabilities m_capabilities;
    std::shared_ptr<DownloadClock> m_clock;
    DownloadTimings m_timings;
    QString m_downloadRoot;
    std::unique_ptr<RangedDownloadTransport> m_transport;
    DownloadSettings m_settings;
    DownloadResumeManifestStore m_manifests;
    std::function<void(const QString &)> m_stepHook;

    QSet<QString> m_watched;
    QHash<QString, qint64> m_lastWatcherEmission;
    QList<QString> m_order;
    std::map<QString, DownloadTaskModel> m_tasks;
    QHash<QString, QList<std::shared_ptr<CancelToken>>> m_cancelTokens;
    QSet<QString> m_stopRequests;
    QHash<QString, std::shared_ptr<AsyncMutex>> m_progressLocks;
    QHash<QString, std::shared_ptr<AsyncEvent>> m_runningTransfers;
    std::map<QString, std::shared_ptr<AsyncMutex>> m_operationLocks;
    QSet<QString> m_deleting;
    TaskCompletedHandler m_completedHandler;
    QList<QString> m_pendingCompletions;

    // The parts; declared last, so they go first.
    TransferFileMarks m_marks;
    std::unique_ptr<DownloadDiskReservations> m_reservations;
    std::unique_ptr<DownloadServerProbes> m_probes;
    std::unique_ptr<DirectTransferEngine> m_direct;
    std::unique_ptr<CheckpointedTransferEngine> m_checkpointed;
    std::unique_ptr<CheckpointRecovery> m_recovery;
    std::unique_ptr<DownloadStartup> m_startup;
    std::unique_ptr<DownloadScheduler> m_scheduler;
};

} // namespace zuvo
