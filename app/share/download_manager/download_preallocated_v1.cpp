// The preallocated transfer of engine 1: every range written straight into one full-size working
// file, with the chunk list as progress.
#include "share/download_manager/download_manager.h"
#include "share/download_manager/transfer_state.h"

#include "core/network/transport_error.h"
#include "share/download_manager/transfer_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace zuvo {

namespace {

// Tells whether a stored chunk list can still describe a file of this size. Chunk ends are
// inclusive, so for a total of 1000 the last end must be 999, and no chunk may claim more bytes
// than its length. An empty list does not fit, so a first start gets new chunks.
bool fitsTotal(const QList<DownloadChunkModel> &chunks, qint64 total)
{
    if (chunks.isEmpty() || chunks.first().start != 0 || chunks.last().end != total - 1)
        return false;
    for (const DownloadChunkModel &chunk : chunks)
        if (chunk.receivedBytes < 0 || chunk.receivedBytes > lengthOf(chunk))
            return false;
    return true;
}

} // namespace

QCoro::Task<void> DownloadManagerIMPL::_startPreallocated(
    int partCount, bool supportsRange, QString taskId, qint64 totalBytes)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current)
        throw std::runtime_error(("No download task " + taskId).toStdString());
    const QString workPath = current->savePath + QString::fromLatin1(".download");
    QList<DownloadChunkModel> chunks
        = current->progressModel ? current->progressModel->chunks : QList<DownloadChunkModel> {};
    // A working file that had to be made anew holds none of the bytes the list claims.
    if (m_freshWorkingFiles.contains(taskId) || !fitsTotal(chunks, totalBytes))
        chunks = createChunks(totalBytes, std::max(1, partCount));
    // The removal both tests the mark and uses it up, so a later resume keeps its progress.
    if (m_freshWorkingFiles.remove(taskId))
        for (DownloadChunkModel &chunk : chunks) {
            chunk.receivedBytes = 0;
            chunk.percent = 0.0;
        }

    auto transfer = std::make_shared<PartTransfer>();
    transfer->taskId = taskId;
    transfer->url = current->url;
    transfer->savePath = current->savePath;
    transfer->total = totalBytes;
    transfer->chunks = chunks;
    transfer->lock = std::make_shared<AsyncMutex>();
    for (qsizetype i = 0; i < chunks.size(); ++i)
        transfer->tokens.append(std::make_shared<CancelToken>());
    m_progressLocks.insert(taskId, transfer->lock);
    m_cancelTokens.insert(taskId, transfer->tokens);
    // Bytes from an earlier run are the base of the speed window: a resume at 600 of 1000 bytes
    // does not count those 600 as just received.
    transfer->received = receivedOf(chunks);
    transfer->windowStart = m_clock->nowMs();
    transfer->windowBase = transfer->received;
    co_await _emitDownloadProgress(chunks, true, transfer->received, taskId, totalBytes, 0);
    if (!self)
        co_return;

    std::optional<QString> ifRange;
    // If-Range needs a strong validator, so a weak tag is not sent. The date stands in only when
    // the task has no tag at all; with a weak tag the range is asked for without a condition.
    if (supportsRange) {
        if (isStrongTag(current->etag))
            ifRange = current->etag;
        else if (!current->etag && current->lastModified)
            ifRange = current->lastModified;
    }
    std::vector<QCoro::Task<void>> workers;
    // A QCoro task runs as soon as it is called, up to its first wait, so the workers are already
    // under way together when the join begins.
    for (qsizetype i = 0; i < chunks.size(); ++i)
        workers.push_back(
            runPreallocatedWorker(transfer, int(i), supportsRange, ifRange, workPath));
    const JoinedWorkers joined = co_await joinWorkers(std::move(workers));
    const std::exception_ptr firstFailure = joined.firstFailure;
    if (!self)
        co_return;
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    // Workers return quietly on a stop, so this must come before the completeness check, which
    // would take a paused transfer for a broken one. The progress is stored for the next start.
    if (_isStopRequested(taskId)) {
        co_await _emitDownloadProgress(
            transfer->chunks, true, transfer->received, taskId, totalBytes, 0);
        co_return;
    }
    for (const DownloadChunkModel &chunk : std::as_const(transfer->chunks))
        if (chunk.receivedBytes != lengthOf(chunk))
            throw codedFailure("incomplete", "One or more download ranges are incomplete.");
    // Synced before the rename, so the final name is not given to data still waiting to be written
    // out.
    co_await m_fileStore->syncFile(workPath);
    if (!self)
        co_return;
    const QFileInfo working(workPath);
    if (!working.exists() || working.size() != totalBytes)
        throw codedFailure("incomplete", "The downloaded file size is invalid.");
    const QString savePath = current->savePath;
    // QFile::rename does not overwrite, so an existing target has to go first.
    if (QFileInfo::exists(savePath) && !QFile::remove(savePath))
        throw DownloadFileError(("Cannot replace " + savePath).toStdString());
    if (!QFile::rename(workPath, savePath))
        throw DownloadFileError(("Cannot move the finished file to " + savePath).toStdString());
    // Set after the rename and before the record is stored, so a failure while storing finds the
    // task already marked.
    m_committed.insert(taskId);
    step(QString::fromLatin1("committed"));
    if (!task(taskId))
        co_return;
    step(QString::fromLatin1("store-completed"));
    const QList<DownloadChunkModel> finalChunks = transfer->chunks;
    co_await storeCompleted(taskId, totalBytes, finalChunks);
}

// Fetches one chunk until it is full, stopped or failing for good. Each try starts from the
// chunk's receivedBytes, so with ranges a retry asks only for what is missing. A normal return can
// mean full or stopped; _startPreallocated tells them apart.
QCoro::Task<void> DownloadManagerIMPL::runPreallocatedWorker(std::shared_ptr<PartTransfer> transfer,
    int slot, bool supportsRange, std::optional<QString> ifRange, QString workPath)
{
    QPointer self(this);
    const QString taskId = transfer->taskId;
    const std::shared_ptr<CancelToken> token = transfer->tokens[slot];
    int tries = 0;
    for (;;) {
        if (_isStopRequested(taskId))
            co_return;
        DownloadChunkModel chunk = transfer->chunks[slot];
        if (chunk.receivedBytes >= lengthOf(chunk))
            co_return;
        if (!supportsRange && chunk.receivedBytes > 0) {
            // Without ranges the whole file comes again from its first byte.
            AsyncMutex::Guard guard = co_await transfer->lock->lock();
            if (!self)
                co_return;
            // The shared sum gives these bytes back before they are zeroed, or they would count
            // twice when they come again.
            transfer->received -= transfer->chunks[slot].receivedBytes;
            transfer->chunks[slot].receivedBytes = 0;
            transfer->chunks[slot].percent = 0.0;
            chunk = transfer->chunks[slot];
        }
        try {
            RequestOptions options;
            // Offsets and lengths are those of the plain file, so a compressed body would not fit
            // them.
            options.headers.set("Accept-Encoding", "identity");
            // Range ends are inclusive: chunk 500 to 999 with 200 bytes received asks for
            // bytes=700-999.
            const qint64 from = chunk.start + chunk.receivedBytes;
            if (supportsRange) {
                options.headers.set("Range",
                    QByteArray("bytes=") + QByteArray::number(from) + '-'
                        + QByteArray::number(chunk.end));
                if (ifRange)
                    options.headers.set("If-Range", ifRange->toUtf8());
            }
            options.responseType = ResponseType::stream;
            // A 200 answer carries the file from byte 0, which must not be written at a chunk's
            // later offset, so a range request accepts only 206.
            options.acceptedStatus
                = supportsRange ? AcceptedStatus::only206 : AcceptedStatus::only200;
            options.cancelToken = token;
            const HttpResponse answer = co_await m_downloadClient->get(transfer->url, options);
            if (!self)
                co_return;
            const std::shared_ptr<StreamedBody> body = answer.stream;
            if (supportsRange
                && !_contentRangeMatches(answer.headers, from, chunk.end, transfer->total)) {
                body->abort();
                throw codedFailure("range_mismatch", "The server returned an invalid byte range.");
            }
            for (;;) {
                if (_isStopRequested(taskId)) {
                    body->abort();
                    co_return;
                }
                const QByteArray piece = co_await readBodyPiece(body, token);
                if (!self)
                    co_return;
                if (piece.isEmpty())
                    break;
                // A stop may arrive while the read waits. The piece is dropped uncounted, so the
                // next start asks for it again.
                if (_isStopRequested(taskId)) {
                    body->abort();
                    co_return;
                }
                // Held across the write, the counters and the progress report, so workers take
                // turns and the reported list and sum agree.
                AsyncMutex::Guard guard = co_await transfer->lock->lock();
                if (!self)
                    co_return;
                DownloadChunkModel &mine = transfer->chunks[slot];
                // Checked before the write, because surplus bytes would land beyond this chunk's
                // part of the file.
                if (mine.receivedBytes + piece.size() > lengthOf(mine)) {
                    body->abort();
                    throw codedFailure("range_mismatch", "The server sent more bytes than requested.");
                }
                co_await m_fileStore->writeAt(workPath, mine.start + mine.receivedBytes, piece);
                if (!self)
                    co_return;
                // Looked up again after the wait: the list is implicitly shared, and a copy made
                // meanwhile could move its elements and leave the earlier reference dangling.
                // Counting after the write keeps the progress from claiming bytes that were not
                // written.
                DownloadChunkModel &written = transfer->chunks[slot];
                written.receivedBytes += piece.size();
                written.percent = fractionOf(written.receivedBytes, lengthOf(written));
                transfer->received += piece.size();
                const qint64 now = m_clock->nowMs();
                if (now - transfer->windowStart >= m_timings.speedWindow) {
                    // Bytes per second over the window just ended: 3000000 bytes in 1500 ms give
                    // 2000000.
                    transfer->speed = double(transfer->received - transfer->windowBase)
                        / (double(now - transfer->windowStart) / 1000.0);
                    transfer->windowBase = transfer->received;
                    transfer->windowStart = now;
                }
                if (now - transfer->lastEmit >= m_timings.progressInterval) {
                    transfer->lastEmit = now;
                    const bool persist = now - transfer->lastPersist >= m_timings.persistInterval;
                    if (persist)
                        transfer->lastPersist = now;
                    co_await _emitDownloadProgress(transfer->chunks, persist, transfer->received,
                        taskId, transfer->total, transfer->speed);
                    if (!self)
                        co_return;
                }
            }
            const DownloadChunkModel &ended = transfer->chunks[slot];
            if (ended.receivedBytes >= lengthOf(ended))
                co_return;
            throw codedFailure("incomplete", "The download stream ended before the range was complete.");
        } catch (const TransportError &error) {
            if (error.kind == TransportErrorKind::cancel || (self && _isStopRequested(taskId)))
                co_return;
            ++tries;
            // A status below 500 would be the same on the next try, so it is thrown at once; a 503
            // is tried again, up to three failures in the worker's whole life.
            const bool refused = error.kind == TransportErrorKind::badResponse && error.response
                && error.response->statusCode < 500;
            if (tries >= 3 || refused)
                throw;
        }
        if (!self)
            co_return;
        // Waits 400 ms after the first failure and 800 ms after the second. The wait stands
        // outside the handler because C++ forbids co_await inside a catch block.
        co_await m_clock->sleep(400 * (qint64(1) << (tries - 1)));
        if (!self)
            co_return;
    }
}

} // namespace zuvo
