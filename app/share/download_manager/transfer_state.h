#pragma once
// What the workers of one transfer attempt share.
#include "core/model/download_chunk_model.h"
#include "core/network/http_types.h"
#include "core/utils/async_primitives.h"
#include "share/download_manager/resume/download_resume_manifest.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

namespace zuvo {

// One attempt of a part-file or preallocated transfer.
struct PartTransfer
{
    QString taskId;
    QString url;
    QString savePath;
    qint64 total = 0;
    QList<DownloadChunkModel> chunks;
    QList<std::shared_ptr<CancelToken>> tokens;
    std::shared_ptr<AsyncMutex> lock;
    qint64 received = 0;
    qint64 lastEmit = 0;
    qint64 lastPersist = 0;
    qint64 windowStart = 0;
    qint64 windowBase = 0;
    double speed = 0;
};

// One attempt of a checkpointed transfer.
struct V2Transfer
{
    QString taskId;
    QString url;
    QString savePath;
    QString workPath;
    QString handle;
    qint64 total = 0;
    std::optional<QString> validator;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    std::optional<DownloadResumeManifest> manifest;
    qint64 generation = 0;
    QList<DownloadChunkModel> pieces;
    std::shared_ptr<AsyncMutex> stateLock = std::make_shared<AsyncMutex>();
    std::shared_ptr<AsyncMutex> checkpointLock = std::make_shared<AsyncMutex>();
    QSet<int> claimed;
    // Writes of one piece run one after another through its lock, in the order queued.
    QHash<int, std::shared_ptr<AsyncMutex>> chains;
    qint64 queuedBytes = 0;
    qint64 commitsInProgress = 0;
    QList<std::shared_ptr<AsyncEvent>> drainWaiters;
    // Written blocks kept for reuse.
    QList<QByteArray> spareBlocks;
    std::exception_ptr writeFailure;
    std::exception_ptr checkpointFailure;
    qint64 durable = 0;
    qint64 network = 0;
    qint64 windowStart = 0;
    qint64 windowBase = 0;
    double speed = 0;
    qint64 lastEmit = 0;
    QList<std::shared_ptr<CancelToken>> tokens;
    bool checkpointRunning = false;
    std::shared_ptr<QTimer> timer;
    // The first worker failure: the others stop at their next step.
    bool aborted = false;

    // A worker failed: the others end at their next step and leave their ranges now.
    void abort()
    {
        aborted = true;
        for (const std::shared_ptr<CancelToken> &token : tokens)
            if (!token->isCancelled())
                token->cancel();
    }

    std::exception_ptr recordedFailure() const
    {
        return writeFailure ? writeFailure : checkpointFailure;
    }

    void notifyDrained()
    {
        if (commitsInProgress != 0 || queuedBytes != 0)
            return;
        const QList<std::shared_ptr<AsyncEvent>> waiters = std::exchange(drainWaiters, {});
        for (const std::shared_ptr<AsyncEvent> &waiter : waiters)
            if (!waiter->isSet())
                waiter->set();
    }
};

} // namespace zuvo
