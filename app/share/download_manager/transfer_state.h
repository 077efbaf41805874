#pragma once
// What the workers of one transfer attempt share.
#include "core/model/download_chunk_model.h"
#include "core/network/http_types.h"
#include "core/utils/async_primitives.h"
#include "share/download_manager/download_clock.h"
#include "share/download_manager/resume/download_resume_manifest.h"
#include "share/download_manager/transfer_helpers.h"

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

    // Counts bytes written into a chunk, under the lock, and moves the speed window once it has
    // run its length. The answer is whether progress is due now, and then whether it is
    // persisted: part files report once an interval is exceeded, the preallocated file once it
    // has passed.
    std::optional<bool> addWritten(
        int slot, qint64 bytes, qint64 now, const DownloadTimings &timings, bool dueAtInterval)
    {
        DownloadChunkModel &chunk = chunks[slot];
        chunk.receivedBytes += bytes;
        chunk.percent = fractionOf(chunk.receivedBytes, lengthOf(chunk));
        received += bytes;
        if (now - windowStart >= timings.speedWindow) {
            speed = double(received - windowBase) / (double(now - windowStart) / 1000.0);
            windowBase = received;
            windowStart = now;
        }
        const auto passed = [&](qint64 since, qint64 interval) {
            return dueAtInterval ? now - since >= interval : now - since > interval;
        };
        if (!passed(lastEmit, timings.progressInterval))
            return std::nullopt;
        lastEmit = now;
        const bool persist = passed(lastPersist, timings.persistInterval);
        if (persist)
            lastPersist = now;
        return persist;
    }
};

// One attempt of a checkpointed transfer.
struct CheckpointedTransfer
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
