#pragma once
#include "core/model/download_task_model.h"
#include "share/download_manager/download_client.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/resume/download_resume_manifest.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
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
};

class DownloadManagerIMPL : public QObject, public IDownloadManager
{
    Q_OBJECT
public:
    // The task box must be open. `client` is the shared API client, used only to refresh a
    // task's link; the mirror hosts are reached through a download client of the manager's own.
    explicit DownloadManagerIMPL(std::shared_ptr<HttpClient> client, BoxStore *store = nullptr,
        DownloadClientLimits limits = {});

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

    // Size and validators of a remote file; used by the transfers too.
    QCoro::Task<RemoteFileMetadata> _getRemoteMetadata(QString url);

    std::shared_ptr<HttpClient> downloadClient() const { return m_downloadClient; }
    DownloadPlatformService &platformService() { return m_platform; }
    DownloadResumeManifestStore &resumeManifestStore() { return m_manifests; }

    // A task's transfer finished: the handler runs now, or when one is installed.
    void notifyTaskCompleted(const QString &taskId);
    QList<QString> pendingCompletions() const { return m_pendingCompletions; }

private:
    void runHandler(const QString &taskId);

    std::shared_ptr<HttpClient> m_client;
    BoxStore *m_store;
    DownloadClientLimits m_limits;
    std::shared_ptr<HttpClient> m_downloadClient;
    DownloadPlatformService m_platform;
    DownloadResumeManifestStore m_manifests;
    QList<QString> m_order;
    std::map<QString, DownloadTaskModel> m_tasks;
    TaskCompletedHandler m_completedHandler;
    QList<QString> m_pendingCompletions;
};

} // namespace zuvo
