#include "share/download_manager/download_manager.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/network/http_client.h"
#include "core/utils/detach.h"
#include "core/utils/format_bytes.h"

#include <QDebug>

namespace zuvo {

namespace {

Box &taskBox(BoxStore *store)
{
    return HiveBoxes::taskDownloadManger(store);
}

QCoro::Task<void> guarded(IDownloadManager::TaskCompletedHandler handler, QString taskId)
{
    try {
        co_await handler(taskId);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Task completed handler failed (" + taskId + "):" << error.what();
    } catch (...) {
        qDebug().noquote() << "Task completed handler failed (" + taskId + ")";
    }
}

} // namespace

DownloadManagerIMPL::DownloadManagerIMPL(
    std::shared_ptr<HttpClient> client, BoxStore *store, DownloadClientLimits limits)
    : m_client(std::move(client))
    , m_store(store)
    , m_limits(limits)
    , m_downloadClient(makeDownloadClient(limits))
{
    // Taking the box now fails early when start-up did not open it.
    taskBox(m_store);
}

QCoro::Task<void> DownloadManagerIMPL::loadFromDB()
{
    try {
        Box &box = taskBox(m_store);
        m_order.clear();
        m_tasks.clear();
        for (const BoxKey &key : box.keys()) {
            const QVariant value = box.get(key);
            if (!value.canConvert<DownloadTaskModel>())
                continue;
            const auto task = value.value<DownloadTaskModel>();
            if (!m_tasks.count(task.episodeId))
                m_order.append(task.episodeId);
            m_tasks[task.episodeId] = task;
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "Load download tasks failed:" << error.what();
    }
    co_return;
}

QList<DownloadTaskModel> DownloadManagerIMPL::tasks() const
{
    QList<DownloadTaskModel> result;
    for (const QString &id : m_order)
        result.append(m_tasks.at(id));
    return result;
}

std::optional<DownloadTaskModel> DownloadManagerIMPL::task(const QString &taskId) const
{
    auto it = m_tasks.find(taskId);
    if (it == m_tasks.end())
        return std::nullopt;
    return it->second;
}

QCoro::Task<void> DownloadManagerIMPL::saveTask(DownloadTaskModel task)
{
    try {
        taskBox(m_store).put(BoxKey(task.episodeId), QVariant::fromValue(task));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Save download task failed:" << error.what();
        throw;
    }
    if (!m_tasks.count(task.episodeId))
        m_order.append(task.episodeId);
    m_tasks[task.episodeId] = task;
    co_return;
}

QCoro::Task<void> DownloadManagerIMPL::deleteTask(QString taskId)
{
    m_tasks.erase(taskId);
    m_order.removeAll(taskId);
    taskBox(m_store).deleteKey(BoxKey(taskId));
    co_return;
}

QCoro::Task<DownloadTaskModel> DownloadManagerIMPL::add(DownloadAddRequest request)
{
    Q_UNUSED(request)
    const DownloadUnsupportedError error;
    qDebug().noquote() << QString::fromLatin1("Download add failed: ")
            + QString::fromUtf8(error.what());
    throw error;
    co_return DownloadTaskModel {};
}

QCoro::Task<void> DownloadManagerIMPL::start(QString taskId)
{
    const DownloadUnsupportedError error;
    qDebug().noquote() << QString::fromLatin1("Download start failed (") + taskId
            + QString::fromLatin1("): ") + QString::fromUtf8(error.what());
    throw error;
    co_return;
}

void DownloadManagerIMPL::setTaskCompletedHandler(TaskCompletedHandler handler)
{
    m_completedHandler = std::move(handler);
    if (!m_completedHandler)
        return;
    const QList<QString> pending = std::exchange(m_pendingCompletions, {});
    for (const QString &taskId : pending)
        runHandler(taskId);
}

void DownloadManagerIMPL::notifyTaskCompleted(const QString &taskId)
{
    if (!m_completedHandler) {
        m_pendingCompletions.append(taskId);
        return;
    }
    runHandler(taskId);
}

void DownloadManagerIMPL::runHandler(const QString &taskId)
{
    detach(guarded(m_completedHandler, taskId), "task completed handler");
}

QCoro::Task<RemoteFileMetadata> DownloadManagerIMPL::_getRemoteMetadata(QString url)
{
    co_return co_await probeRemoteFile(m_downloadClient, std::move(url), m_limits.probeTimeout);
}

QCoro::Task<qint64> DownloadManagerIMPL::getFileSize(QString url)
{
    QPointer self(this);
    try {
        const RemoteFileMetadata metadata
            = co_await probeRemoteFile(m_downloadClient, url, m_limits.probeTimeout);
        if (self) {
            qDebug().noquote() << QString::fromLatin1("==========Get Size File=================");
            qDebug().noquote() << QString::fromLatin1("url: ") + url;
            qDebug().noquote() << QString::fromLatin1("size: ") + formatBytes(metadata.size);
            qDebug().noquote() << QString::fromLatin1("=======================================");
        }
        co_return metadata.size;
    } catch (const std::exception &error) {
        qDebug().noquote() << QString::fromLatin1("error load size : ")
                + QString::fromUtf8(error.what());
        throw;
    }
}

QCoro::Task<void> DownloadManagerIMPL::updateWatchPosition(QString episodeId, qint64 seconds)
{
    if (seconds < 0)
        co_return;
    try {
        const std::optional<DownloadTaskModel> current = task(episodeId);
        if (!current || current->watchPositionSeconds == seconds)
            co_return;
        DownloadTaskModel updated = *current;
        updated.watchPositionSeconds = seconds;
        co_await saveTask(std::move(updated));
    } catch (const std::exception &error) {
        qDebug().noquote() << QString::fromLatin1("Update watch position failed: ")
                + QString::fromUtf8(error.what()) + QLatin1Char('\n');
    }
}

} // namespace zuvo
