#pragma once
#include "core/model/download_task_model.h"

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
    // Completions recorded while no handler was installed reach the new one at once, in order.
    virtual void setTaskCompletedHandler(TaskCompletedHandler handler) = 0;
};

class DownloadManagerIMPL : public QObject, public IDownloadManager
{
    Q_OBJECT
public:
    // The task box must be open.
    explicit DownloadManagerIMPL(std::shared_ptr<HttpClient> client, BoxStore *store = nullptr);

    QCoro::Task<void> loadFromDB() override;
    QList<DownloadTaskModel> tasks() const override;
    std::optional<DownloadTaskModel> task(const QString &taskId) const override;
    QCoro::Task<void> saveTask(DownloadTaskModel task) override;
    QCoro::Task<void> deleteTask(QString taskId) override;
    QCoro::Task<DownloadTaskModel> add(DownloadAddRequest request) override;
    QCoro::Task<void> start(QString taskId) override;
    void setTaskCompletedHandler(TaskCompletedHandler handler) override;

    // A task's transfer finished: the handler runs now, or when one is installed.
    void notifyTaskCompleted(const QString &taskId);
    QList<QString> pendingCompletions() const { return m_pendingCompletions; }

private:
    void runHandler(const QString &taskId);

    std::shared_ptr<HttpClient> m_client;
    BoxStore *m_store;
    QList<QString> m_order;
    std::map<QString, DownloadTaskModel> m_tasks;
    TaskCompletedHandler m_completedHandler;
    QList<QString> m_pendingCompletions;
};

} // namespace zuvo
