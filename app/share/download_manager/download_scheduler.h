#pragma once
// The download scheduler: the waiting queue and the active limit, one start from launch to its
// end, retries and the failure codes they go by, the offline resume, and what the background
// lease is told about the transfers. Its own piece: it decides when a transfer runs and what its
// failure means, never how bytes move.
#include "share/download_manager/download_clock.h"
#include "share/download_manager/download_policy.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/transfer_engine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class DownloadDiskReservations;
class DownloadServerProbes;
class DownloadSettings;
class DownloadStartup;

// The manager's task store as the scheduler sees it.
class DownloadSchedulerHost : public DownloadTaskHost
{
public:
    virtual QList<DownloadTaskModel> tasks() const = 0;
    virtual bool isDeleting(const QString &taskId) const = 0;
    // Runs a transfer as the task's running transfer, which a halt waits for.
    virtual QCoro::Task<void> _runTracked(QString taskId, QCoro::Task<void> transfer) = 0;
    // A stop asked of an earlier run no longer holds.
    virtual void clearStopRequest(const QString &taskId) = 0;
    // The task's run has ended: its cancel tokens and progress lock go.
    virtual void untrackTransfer(const QString &taskId) = 0;
    virtual QCoro::Task<void> _pauseWithReason(QString taskId, QString reason) = 0;
};

class DownloadScheduler : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        DownloadSchedulerHost &host;
        TransferFileMarks &marks;
        DownloadStartup &startup;
        DownloadServerProbes &probes;
        DownloadTransferEngine &direct;
        DownloadTransferEngine &checkpointed;
        DownloadDiskReservations &reservations;
        DownloadSettings &settings;
        std::shared_ptr<DownloadTransferPolicy> policy;
        std::shared_ptr<BackgroundExecutionLease> lease;
        std::shared_ptr<DownloadClock> clock;
        DownloadTimings timings;
    };

    explicit DownloadScheduler(Parts parts);

    // Queues the task unless it is waiting, running or starting; refused by the policy.
    QCoro::Task<void> start(QString taskId);
    // Launches waiting tasks while the active limit allows.
    void drainQueue();
    QCoro::Task<void> _startNow(QString taskId);
    using TransferAction = std::function<QCoro::Task<void>()>;
    QCoro::Task<void> _runTransferWithRetry(QString taskId, TransferAction action);
    static QString _errorCode(const std::exception_ptr &failure);
    static bool _isOfflineError(const std::exception_ptr &failure);

    // A halt: the task leaves the queue and gives up its offline resume.
    void withdraw(const QString &taskId);
    // A progress report of the task; the lease hears of it at most every two seconds.
    void noteProgress(const QString &taskId);
    QCoro::Task<void> _syncForeground();
    // The background lease's buttons ("pauseAll", "resumeAll", "pause:" or "resume:" + task id,
    // "interrupt:" + cause) and its interruptions.
    void handleBackgroundAction(const QString &action);
    void handleInterruption(BackgroundLeaseFailure failure);

    QList<QString> queue() const { return m_queue; }
    bool isActive(const QString &taskId) const { return m_active.contains(taskId); }
    QList<QString> activeTasks() const
    {
        return QList<QString>(m_active.cbegin(), m_active.cend());
    }

private:
    void finishQueued(const QString &taskId);
    void launch(const QString &taskId);
    QCoro::Task<void> runLaunched(QString taskId);
    QCoro::Task<void> runPlan(TransferPlan plan);
    QCoro::Task<void> endStep(QString taskId);
    void scheduleOfflineResume(const QString &taskId);
    QCoro::Task<void> runOfflineResume(QString taskId, quint64 generation, qint64 delay);
    QCoro::Task<void> heartbeat();

    Parts m_parts;

    QList<QString> m_queue;
    QHash<QString, std::shared_ptr<AsyncEvent>> m_queuedCompletions;
    QSet<QString> m_active;
    QSet<QString> m_running;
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
    QTimer m_heartbeatTimer;
};

} // namespace zuvo
