#pragma once
#include "core/model/download_task_model.h"
#include "core/utils/async_primitives.h"
#include "share/download_manager/download_client.h"
#include "share/download_manager/download_clock.h"
#include "share/download_manager/download_policy.h"
#include "share/download_manager/download_settings.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/ranged_download_transport.h"
#include "share/download_manager/resume/download_resume_manifest.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuvo {

class BoxStore;
class HttpClient;

// An in-app transfer that the platform does not allow.
class DownloadUnsupportedError : public std::runtime_error
{
public:
    DownloadUnsupportedError()
        : std::runtime_error("Downloads are not supported on this platform.")
    { }
};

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

struct PartTransfer;
struct V2Transfer;

// The tasks grouped by anime id, anime ids in the order of their first task.
using DownloadTaskGroups = QList<std::pair<QString, QList<DownloadTaskModel>>>;

class DownloadManagerIMPL : public QObject, public IDownloadManager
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
    QCoro::Task<void> _pauseWithReason(QString taskId, QString reason);

    // Stores the task in the map (and the box first when persist), tells its watchers under the
    // throttle rule and, with emitList, the group listeners. Ignored while the task is deleted.
    QCoro::Task<void> updateTask(DownloadTaskModel task, bool persist, bool emitList = true);
    // All tasks in the order they were added.
    QList<DownloadTaskModel> getAllSync() const { return tasks(); }
    DownloadTaskGroups getAllSyncAsGroup() const;
    QMetaObject::Connection watchTask(const QString &taskId, QObject *context,
        std::function<void(const std::optional<DownloadTaskModel> &)> listener) override;
    // Later group emissions only; readers take getAllSyncAsGroup first.
    QMetaObject::Connection watchAllAsGroup(
        QObject *context, std::function<void(const DownloadTaskGroups &)> listener);

    // Size and validators of a remote file; used by the transfers too.
    QCoro::Task<RemoteFileMetadata> _getRemoteMetadata(QString url);

    bool _isStopRequested(const QString &taskId) const { return m_stopRequests.contains(taskId); }
    QCoro::Task<void> _haltTransfer(QString taskId);
    QCoro::Task<void> _emitDownloadProgress(QList<DownloadChunkModel> chunks, bool persist,
        qint64 receivedBytes, QString taskId, qint64 totalBytes, double speed);
    QCoro::Task<void> _resetPartialFiles(DownloadTaskModel task);
    // Runs a transfer as the task's running transfer, which a halt waits for.
    QCoro::Task<void> _runTracked(QString taskId, QCoro::Task<void> transfer);

    // Scheduling: the waiting queue, the start-up sequence, retries and their classification.
    QCoro::Task<void> _startNow(QString taskId);
    using TransferAction = std::function<QCoro::Task<void>()>;
    QCoro::Task<void> _runTransferWithRetry(QString taskId, TransferAction action);
    static QString _errorCode(const std::exception_ptr &failure);
    static bool _isOfflineError(const std::exception_ptr &failure);
    QList<QString> queue() const { return m_queue; }
    bool isActive(const QString &taskId) const { return m_active.contains(taskId); }
    qint64 spaceReservation(const QString &taskId) const
    {
        return m_spaceReservations.value(taskId, -1);
    }
    bool hasOfflineResume(const QString &taskId) const { return m_offlineResumes.contains(taskId); }
    QCoro::Task<void> _syncForeground();
    void handleBackgroundAction(const QString &action);
    void handleInterruption(BackgroundLeaseFailure failure);

    // Preallocated transfers: one working file written at absolute offsets.
    QCoro::Task<void> _startPreallocated(
        int partCount, bool supportsRange, QString taskId, qint64 totalBytes);
    QCoro::Task<void> _startV2Preallocated(QString taskId, qint64 totalBytes);
    QCoro::Task<bool> _recoverV2Completed(DownloadTaskModel task);
    // SHA-256 of the file as 64 lower-case hex digits, read off the UI thread.
    static QCoro::Task<QString> _sha256File(QString path);
    static QList<DownloadChunkModel> v2Pieces(qint64 totalBytes);
    PermitPool &connectionPermits() { return m_connectionPermits; }

    // Ranged transport and server probes.
    RangedDownloadTransport &transport() { return *m_transport; }
    QCoro::Task<bool> _supportsByteRanges(QString url);
    static bool _contentRangeMatches(
        const HttpHeaders &headers, qint64 start, qint64 end, qint64 total);
    QCoro::Task<bool> _refreshTaskUrl(QString taskId);
    static int decidePartCount(qint64 totalBytes, int devicePartCount);
    static int decideDevicePartCount();
    QCoro::Task<int> _getDevicePartCount();
    static QList<DownloadChunkModel> createChunks(qint64 totalBytes, int count);
    QCoro::Task<QString> _resolveStorageMode(DownloadTaskModel task);
    static QCoro::Task<bool> _hasPartFiles(QString savePath);

    // Single-stream and part-file transfers.
    QCoro::Task<void> _startSingleStream(QString taskId, qint64 totalBytes);
    QCoro::Task<void> _startMultiChunk(int partCount, QString taskId, qint64 totalBytes);
    static QString _partPath(const QString &savePath, qint64 index);
    static QCoro::Task<void> _mergePartFiles(QList<DownloadChunkModel> chunks, QString savePath);
    static QCoro::Task<void> _deletePartFiles(QString savePath, qint64 count);

    std::shared_ptr<HttpClient> downloadClient() const { return m_downloadClient; }
    DownloadPlatformService &platformService() { return *m_platform; }
    DownloadResumeManifestStore &resumeManifestStore() { return m_manifests; }
    DownloadSettings &settings() { return m_settings; }
    QString downloadRoot() const { return m_downloadRoot; }

    // A task's transfer finished: the handler runs now, or when one is installed.
    void notifyTaskCompleted(const QString &taskId);
    QList<QString> pendingCompletions() const { return m_pendingCompletions; }

    bool isDeleting(const QString &taskId) const { return m_deleting.contains(taskId); }
    bool hasOperationLock(const QString &taskId) const { return m_operationLocks.count(taskId); }
    int cancelTokenCount(const QString &taskId) const;

signals:
    void taskWatchers(const QString &taskId, const std::optional<zuvo::DownloadTaskModel> &task);
    void groupsChanged(const zuvo::DownloadTaskGroups &groups);

private:
    void runHandler(const QString &taskId);
    void sendToWatchers(const QString &taskId, const std::optional<DownloadTaskModel> &previous,
        const DownloadTaskModel &next);
    void emitTasks();
    void logDownloading(const QString &label) const;
    std::shared_ptr<AsyncMutex> operationLock(const QString &taskId);
    QSet<QString> usedFolders(const QString &exceptTaskId) const;
    void removeEmptyTaskFolder(const QString &savePath) const;
    QCoro::Task<void> storeCompleted(
        QString taskId, qint64 totalBytes, QList<DownloadChunkModel> chunks);
    QCoro::Task<void> runPartWorker(std::shared_ptr<PartTransfer> transfer, int slot);
    void step(const QString &name) const;
    void drainQueue();
    void launch(const QString &taskId);
    QCoro::Task<void> runLaunched(QString taskId);
    void finishQueued(const QString &taskId);
    QCoro::Task<void> startupSteps(QString taskId);
    QCoro::Task<void> endStep(QString taskId);
    QCoro::Task<void> storeTask(DownloadTaskModel task);
    QCoro::Task<bool> reserveSpace(QString taskId, qint64 totalBytes);
    QCoro::Task<void> startForeground(QString taskId);
    void scheduleOfflineResume(const QString &taskId);
    QCoro::Task<void> runOfflineResume(QString taskId, quint64 generation, qint64 delay);
    QCoro::Task<void> heartbeat();
    QCoro::Task<void> runPreallocatedWorker(std::shared_ptr<PartTransfer> transfer, int slot,
        bool supportsRange, std::optional<QString> ifRange, QString workPath);
    QCoro::Task<void> runV2Worker(std::shared_ptr<V2Transfer> transfer, int slot);
    QCoro::Task<void> v2Enqueue(std::shared_ptr<V2Transfer> transfer, int piece, QByteArray block);
    QCoro::Task<void> v2Write(std::shared_ptr<V2Transfer> transfer, int piece, QByteArray block);
    QCoro::Task<void> v2Drain(std::shared_ptr<V2Transfer> transfer);
    QCoro::Task<void> v2SettlePiece(std::shared_ptr<V2Transfer> transfer, int piece);
    QCoro::Task<QList<DownloadChunkModel>> v2Checkpoint(
        std::shared_ptr<V2Transfer> transfer, QString state);
    QCoro::Task<void> v2PeriodicCheckpoint(std::shared_ptr<V2Transfer> transfer);
    QCoro::Task<void> v2SaveManifest(
        std::shared_ptr<V2Transfer> transfer, QString state, QList<DownloadChunkModel> pieces);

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
    PermitPool m_connectionPermits { 80 };
    std::optional<int> m_devicePartCount;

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
    QHash<QString, qint64> m_spaceReservations;
    std::shared_ptr<DownloadVolumeSpace> m_volumeSpace;
    std::function<void(const QString &)> m_stepHook;
    std::function<void(qint64, bool)> m_writeQueueHook;
    QList<QString> m_queue;
    QHash<QString, std::shared_ptr<AsyncEvent>> m_queuedCompletions;
    QSet<QString> m_active;
    QSet<QString> m_running;
    // Tasks whose working file did not hold the full length before this start preallocated it.
    QSet<QString> m_freshWorkingFiles;
    // Tasks whose finished file has replaced the target in this transfer.
    QSet<QString> m_committed;
    QHash<QString, quint64> m_offlineResumes;
    quint64 m_offlineGeneration = 0;
    QHash<QString, qint64> m_lastForegroundSync;
    struct ForegroundSync
    {
        bool anyDownloading = false;
        bool anyStopped = false;
        QList<DownloadNotificationTask> tasks;
        QString text;
    };
    std::optional<ForegroundSync> m_lastSync;
    AsyncMutex m_diskLock;
    QTimer m_heartbeatTimer;
    TaskCompletedHandler m_completedHandler;
    QList<QString> m_pendingCompletions;
};

} // namespace zuvo
