#pragma once
// The seam between the download manager's scheduler and its transfer engines: what an engine is
// asked to run, what it may ask of the manager's task store while it runs, and what the start-up
// sequence and the engines tell each other about a task's files across attempts.
#include "core/model/download_task_model.h"
#include "core/network/http_types.h"
#include "core/utils/async_primitives.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo {

// The manager's task store as the scheduler and the transfer engines see it.
class DownloadTaskHost
{
public:
    virtual ~DownloadTaskHost() = default;

    virtual std::optional<DownloadTaskModel> task(const QString &taskId) const = 0;
    virtual QCoro::Task<void> updateTask(DownloadTaskModel task, bool persist, bool emitList = true)
        = 0;
    virtual bool _isStopRequested(const QString &taskId) const = 0;
    virtual QCoro::Task<void> _emitDownloadProgress(QList<DownloadChunkModel> chunks, bool persist,
        qint64 receivedBytes, QString taskId, qint64 totalBytes, double speed)
        = 0;
    virtual QCoro::Task<void> _resetPartialFiles(DownloadTaskModel task) = 0;
    // The cancel tokens a halt cancels and the progress lock of the task's running attempt.
    virtual void trackTransfer(const QString &taskId, QList<std::shared_ptr<CancelToken>> tokens,
        std::shared_ptr<AsyncMutex> progressLock)
        = 0;
    // A named step of a transfer ("committed", "store-completed", "manifest:" + state).
    virtual void step(const QString &name) const = 0;
};

// A working file made anew by this start holds no bytes yet, whatever a stored record claims; a
// target replaced by the finished file is final, whatever fails after it.
class TransferFileMarks
{
public:
    void markFresh(const QString &taskId) { m_fresh.insert(taskId); }
    // Whether the mark was set; it is gone afterwards, so only the first attempt sees it.
    bool takeFresh(const QString &taskId) { return m_fresh.remove(taskId); }
    void markCommitted(const QString &taskId) { m_committed.insert(taskId); }
    bool isCommitted(const QString &taskId) const { return m_committed.contains(taskId); }
    void forget(const QString &taskId)
    {
        m_fresh.remove(taskId);
        m_committed.remove(taskId);
    }

private:
    QSet<QString> m_fresh;
    QSet<QString> m_committed;
};

// A transfer as the start-up sequence decided it.
struct TransferPlan
{
    QString taskId;
    qint64 totalBytes = 0;
    // Above 1 only when the server takes ranges and the file is split.
    int partCount = 1;
    bool supportsRange = false;
    // The storage mode "preallocated": one working file of the full length.
    bool preallocated = false;
    // Engine 2: durable checkpoints in a resume manifest.
    bool checkpointed = false;
};

class DownloadTransferEngine
{
public:
    virtual ~DownloadTransferEngine() = default;
    // One attempt; the scheduler's retries call it again after a failure it retries.
    virtual QCoro::Task<void> transfer(TransferPlan plan) = 0;
};

} // namespace zuvo
