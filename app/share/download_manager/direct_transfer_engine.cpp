// Engine 1: a single stream into the target, one part file per range merged at the end, or
// every range written straight into one preallocated working file.
#include "share/download_manager/direct_transfer_engine.h"

#include "core/network/http_client.h"
#include "core/network/transport_error.h"
#include "share/download_manager/download_server_probes.h"
#include "share/download_manager/ranged_download_transport.h"
#include "share/download_manager/transfer_helpers.h"
#include "share/download_manager/transfer_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace zuvo {

namespace {

// Appends and hands the bytes to the system before the next piece is read.
void appendPiece(QFile &file, const QByteArray &piece)
{
    // A short write fails like a refused one. The flush empties QFile's own buffer, so the size
    // seen on disk keeps up with the counts; a later run resumes from that size.
    if (file.write(piece) != piece.size() || !file.flush())
        throw std::runtime_error(
            ("Cannot write " + file.fileName() + ": " + file.errorString()).toStdString());
}

// Tells whether a stored layout can be used for a file of this size. Ends are inclusive, so for a
// total of 100 the first chunk must start at 0 and the last must end at 99.
bool fitsTotal(const QList<DownloadChunkModel> &chunks, qint64 total)
{
    if (chunks.isEmpty() || chunks.first().start != 0 || chunks.last().end != total - 1)
        return false;
    // A count above its range would start the next request past the range: chunk 0 to 49 with 60
    // received would ask from byte 60.
    for (const DownloadChunkModel &chunk : chunks)
        if (chunk.receivedBytes < 0 || chunk.receivedBytes > lengthOf(chunk))
            return false;
    return true;
}

} // namespace

// The host and the marks are kept as references, so both must outlive the engine and its running
// transfers.
DirectTransferEngine::DirectTransferEngine(DownloadTaskHost &host, TransferFileMarks &marks,
    std::shared_ptr<HttpClient> downloadClient, std::shared_ptr<DownloadFileStore> fileStore,
    std::shared_ptr<DownloadClock> clock, DownloadTimings timings)
    : m_host(host)
    , m_marks(marks)
    , m_downloadClient(std::move(downloadClient))
    , m_fileStore(std::move(fileStore))
    , m_clock(std::move(clock))
    , m_timings(timings)
{ }

// The preallocated mode is tested first and wins even with one part; the part count only decides
// between the other two modes.
QCoro::Task<void> DirectTransferEngine::transfer(TransferPlan plan)
{
    if (plan.preallocated)
        co_await _startPreallocated(
            plan.partCount, plan.supportsRange, plan.taskId, plan.totalBytes);
    else if (plan.partCount > 1)
        co_await _startMultiChunk(plan.partCount, plan.taskId, plan.totalBytes);
    else
        co_await _startSingleStream(plan.taskId, plan.totalBytes);
}

// For "a.zip" and index 2 this gives "a.zip.part2". Writing, resuming, merging and deleting all
// build the name here, so a change would orphan the parts already on disk.
QString DirectTransferEngine::_partPath(const QString &savePath, qint64 index)
{
    return savePath + QString::fromLatin1(".part") + QString::number(index);
}

// Removes parts 0 to count - 1. Numbers with no file are skipped, so a repeated call does no harm,
// but a part that exists and cannot be removed throws.
QCoro::Task<void> DirectTransferEngine::_deletePartFiles(QString savePath, qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        const QString path = _partPath(savePath, i);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error(("Cannot delete " + path).toStdString());
    }
    co_return;
}

// Reads the task again instead of taking the caller's copy, since it may have changed or gone
// during the transfer. A task that is gone ends the call quietly.
QCoro::Task<void> DirectTransferEngine::storeCompleted(
    QString taskId, qint64 totalBytes, QList<DownloadChunkModel> chunks)
{
    const std::optional<DownloadTaskModel> current = m_host.task(taskId);
    if (!current)
        co_return;
    const QDateTime now = m_clock->now();
    DownloadTaskModel done = current->pauseDownloadSession(now);
    // A completion time that is already set is kept, so storing the same task twice does not move
    // it.
    if (!done.completedAt)
        done.completedAt = now;
    done.status = DownloadStatusEnum::completed;
    done.progressModel = DownloadProgressModel {
        .receivedBytes = totalBytes, .percent = 1.0, .speed = 0, .writeSpeed = 0, .chunks = chunks
    };
    co_await m_host.updateTask(done, true);
}

// Takes the length of the target file as the resume point and appends the rest to it. A file of
// the full length is done, a shorter one is continued, and a longer one is emptied and started
// again.
QCoro::Task<void> DirectTransferEngine::_startSingleStream(QString taskId, qint64 totalBytes)
{
    // Becomes null if the engine is destroyed while this coroutine waits. It has to be checked
    // after an await before any member is used, here and in the other coroutines.
    QPointer self(this);
    // The single stream keeps no chunks; a named list, as GCC 12 mishandles temporaries in awaits.
    const QList<DownloadChunkModel> noChunks;
    const std::optional<DownloadTaskModel> current = m_host.task(taskId);
    if (!current)
        co_return;
    const QString savePath = current->savePath;
    const QFileInfo target(savePath);
    const qint64 length = target.exists() ? target.size() : 0;
    if (length == totalBytes && totalBytes > 0) {
        co_await storeCompleted(taskId, totalBytes, noChunks);
        co_return;
    }
    qint64 offset = length;
    // A file longer than the total cannot be the beginning of the wanted one: with 120 bytes on
    // disk and a total of 100, it is emptied and the offset goes back to 0.
    if (length > totalBytes) {
        QFile emptied(savePath);
        if (!emptied.open(QIODevice::WriteOnly | QIODevice::Truncate) || !emptied.flush())
            throw std::runtime_error(("Cannot empty " + savePath).toStdString());
        offset = 0;
    }
    // The token reaches the host before the request goes out, so a stop can cancel even the wait
    // for the answer. There is no lock to pass, as one stream shares no chunk list.
    const auto token = std::make_shared<CancelToken>();
    m_host.trackTransfer(taskId, { token }, nullptr);

    const RequestOptions options
        = rangeRequestOptions(offset, std::nullopt, AcceptedStatus::ok200or206, token);
    const std::optional<HttpResponse> answer = co_await openRangeStream(
        taskId, current->url, options, offset, totalBytes - 1, totalBytes);
    if (!self || !answer)
        co_return;
    const std::shared_ptr<StreamedBody> body = answer->stream;
    // A 200 answer starts at byte 0, so appending it would repeat the beginning: 40 bytes on disk
    // plus a full 100 would make 140. At offset 0 a 200 is fine.
    if (offset > 0 && answer->statusCode != 206) {
        body->abort();
        throw DownloadFailure(QString::fromLatin1("range_mismatch"),
            QString::fromLatin1("The server did not honor the resume range."));
    }

    QFile file(savePath);
    // Append suits both cases: it continues a shorter file and starts at 0 in one that is new or
    // was just emptied.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(
            ("Cannot open " + savePath + ": " + file.errorString()).toStdString());
    qint64 received = offset;
    qint64 windowStart = m_clock->nowMs();
    qint64 windowBase = offset;
    qint64 lastEmit = 0;
    double speed = 0;
    bool stopped = false;
    for (;;) {
        // The stop is tested before the read and again after it, because it can be asked for while
        // the read waits.
        if (m_host._isStopRequested(taskId)) {
            stopped = true;
            body->abort();
            break;
        }
        QByteArray piece;
        try {
            piece = co_await readBodyPiece(body, token);
        } catch (const TransportError &) {
            // Cancelling for a stop can surface as a transport error. The stop flag tells the two
            // apart, so a stop ends in the normal way and a real failure goes on to the caller.
            if (self && m_host._isStopRequested(taskId)) {
                stopped = true;
                break;
            }
            throw;
        }
        if (!self)
            co_return;
        // An empty piece marks the end of the body; whether enough arrived is checked after the
        // loop.
        if (piece.isEmpty())
            break;
        if (m_host._isStopRequested(taskId)) {
            stopped = true;
            body->abort();
            break;
        }
        // Written first and counted second, so a failed write never leaves the count ahead of the
        // file.
        appendPiece(file, piece);
        received += piece.size();
        const qint64 now = m_clock->nowMs();
        // Speed is the average over the last full window, not over the whole transfer: 3,000,000
        // bytes in 1500 ms give 2,000,000 bytes per second. It keeps its old value until the next
        // window ends.
        if (now - windowStart >= m_timings.speedWindow) {
            speed = double(received - windowBase) / (double(now - windowStart) / 1000.0);
            windowBase = received;
            windowStart = now;
        }
        if (now - lastEmit > m_timings.progressInterval) {
            lastEmit = now;
            co_await m_host._emitDownloadProgress(
                noChunks, false, received, taskId, totalBytes, speed);
            if (!self)
                co_return;
        }
    }
    file.close();
    // A stop reports the final count with the persist flag set and speed 0, and leaves the partial
    // target in place for the next run to measure.
    if (stopped) {
        co_await m_host._emitDownloadProgress(noChunks, true, received, taskId, totalBytes, 0);
        co_return;
    }
    if (!m_host.task(taskId))
        co_return;
    // A body can end without a transport error and still be short. The bytes stay in the target,
    // so another run continues from its length.
    if (received != totalBytes)
        throw DownloadFailure(QString::fromLatin1("incomplete"),
            QString::fromLatin1("The download stream ended before the file was complete."));
    co_await storeCompleted(taskId, totalBytes, noChunks);
}

// Settles the layout, measures the part files, runs one worker for each unfinished part and merges
// the parts once all are full. Workers share one PartTransfer, whose lock guards the counts.
QCoro::Task<void> DirectTransferEngine::_startMultiChunk(
    int partCount, QString taskId, qint64 totalBytes)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = m_host.task(taskId);
    if (!current)
        throw std::runtime_error(("No download task " + taskId).toStdString());
    const QString savePath = current->savePath;
    const QList<DownloadChunkModel> stored
        = current->progressModel ? current->progressModel->chunks : QList<DownloadChunkModel> {};
    QList<DownloadChunkModel> chunks = stored;
    // A stored layout that spans the whole file is kept even if partCount now differs, because the
    // part files on disk were cut at its boundaries.
    const bool reusable
        = !stored.isEmpty() && stored.last().end == totalBytes - 1 && stored.first().start == 0;
    if (!reusable) {
        if (QFileInfo::exists(savePath))
            QFile::remove(savePath);
        // The old layout sets how many parts to delete: with 8 stored chunks and 4 wanted now,
        // parts 0 to 7 must go, or parts 4 to 7 would be left behind.
        co_await _deletePartFiles(savePath, stored.isEmpty() ? partCount : stored.size());
        chunks = DownloadServerProbes::createChunks(totalBytes, partCount);
    }
    // The part files decide what is done, whatever the stored counters say.
    for (DownloadChunkModel &chunk : chunks) {
        const qint64 length = lengthOf(chunk);
        const QString path = _partPath(savePath, chunk.index);
        const QFileInfo part(path);
        qint64 received = part.exists() ? part.size() : 0;
        // Bytes past the range do not belong to this part and would shift all that follows in the
        // merge. A 25-byte range with a 30-byte part is cut to 25.
        if (received > length) {
            QFile cut(path);
            if (!cut.resize(length))
                throw std::runtime_error(("Cannot shorten " + path).toStdString());
            received = length;
        }
        chunk.receivedBytes = received;
        chunk.percent = fractionOf(received, length);
    }

    const std::shared_ptr<PartTransfer> transfer
        = beginPartTransfer(taskId, *current, totalBytes, chunks);
    // Reports the measured counts before any new byte arrives, so stored counters that were out of
    // step are corrected first.
    co_await m_host._emitDownloadProgress(chunks, true, transfer->received, taskId, totalBytes, 0);
    if (!self)
        co_return;

    std::vector<QCoro::Task<void>> workers;
    // The slot is the position in the list and selects both the chunk and its token. Full parts
    // get no worker; if all are full, only the merge remains.
    for (qsizetype i = 0; i < chunks.size(); ++i)
        if (chunks[i].receivedBytes < lengthOf(chunks[i]))
            workers.push_back(runPartWorker(transfer, int(i)));
    const bool ended = co_await joinPartWorkers(transfer, std::move(workers));
    if (!self || !ended)
        co_return;
    qint64 received = 0;
    qint64 expected = 0;
    for (const DownloadChunkModel &chunk : std::as_const(transfer->chunks)) {
        received += chunk.receivedBytes;
        expected += lengthOf(chunk);
    }
    // A part worker takes the end of its stream as normal even when bytes are lacking, so this sum
    // is what keeps a short download from being merged.
    if (received < expected)
        throw std::runtime_error(QString::fromLatin1("Download incomplete: %1 / %2 bytes")
                                     .arg(received)
                                     .arg(expected)
                                     .toStdString());
    const QList<DownloadChunkModel> finalChunks = transfer->chunks;
    co_await _mergePartFiles(finalChunks, savePath);
    if (!self)
        co_return;
    // The task may have been removed or stopped by now. The merged file then stays, but the task
    // is not marked completed.
    if (m_host.task(taskId) && !m_host._isStopRequested(taskId))
        co_await storeCompleted(taskId, totalBytes, finalChunks);
}

// Builds the state shared by the workers and registers it with the host before they start. Full
// chunks get a token too, so that one slot number fits both lists.
std::shared_ptr<PartTransfer> DirectTransferEngine::beginPartTransfer(const QString &taskId,
    const DownloadTaskModel &task, qint64 totalBytes, QList<DownloadChunkModel> chunks)
{
    auto transfer = std::make_shared<PartTransfer>();
    transfer->taskId = taskId;
    transfer->url = task.url;
    transfer->savePath = task.savePath;
    transfer->total = totalBytes;
    transfer->chunks = chunks;
    transfer->lock = std::make_shared<AsyncMutex>();
    for (qsizetype i = 0; i < chunks.size(); ++i)
        transfer->tokens.append(std::make_shared<CancelToken>());
    m_host.trackTransfer(taskId, transfer->tokens, transfer->lock);
    transfer->received = receivedOf(chunks);
    transfer->windowStart = m_clock->nowMs();
    // The window starts at the bytes already held, so resumed bytes do not count as speed.
    transfer->windowBase = transfer->received;
    return transfer;
}

// Gives true only when the workers ended with no failure and no stop. The first failure is thrown
// again here, ahead of the stop check; a stop sends a last report and gives false.
QCoro::Task<bool> DirectTransferEngine::joinPartWorkers(
    std::shared_ptr<PartTransfer> transfer, std::vector<QCoro::Task<void>> workers)
{
    QPointer self(this);
    const JoinedWorkers joined = co_await joinWorkers(std::move(workers));
    if (!self)
        co_return false;
    if (joined.firstFailure)
        std::rethrow_exception(joined.firstFailure);
    if (m_host._isStopRequested(transfer->taskId)) {
        co_await m_host._emitDownloadProgress(transfer->chunks, true, transfer->received,
            transfer->taskId, transfer->total, 0);
        co_return false;
    }
    co_return true;
}

// Opens the body and checks it before a byte is used. An empty result means a stop or a destroyed
// engine, and callers just return; a wrong range throws. An answer that is turned down is aborted
// so its stream does not stay open.
QCoro::Task<std::optional<HttpResponse>> DirectTransferEngine::openRangeStream(
    QString taskId, QString url, RequestOptions options, qint64 from, qint64 last, qint64 total)
{
    QPointer self(this);
    const HttpResponse answer = co_await m_downloadClient->get(url, options);
    if (!self)
        co_return std::nullopt;
    if (m_host._isStopRequested(taskId)) {
        answer.stream->abort();
        co_return std::nullopt;
    }
    // A whole-file answer (200) names no range.
    if (answer.statusCode == 206
        && !DownloadServerProbes::_contentRangeMatches(answer.headers, from, last, total)) {
        answer.stream->abort();
        throw codedFailure("range_mismatch", "The server returned an invalid byte range.");
    }
    co_return answer;
}

// Has three results: no value for a stop or a destroyed engine, an empty piece for the end of the
// body, and otherwise bytes to write. Callers must test them in that order.
QCoro::Task<std::optional<QByteArray>> DirectTransferEngine::nextPiece(
    QString taskId, std::shared_ptr<StreamedBody> body, std::shared_ptr<CancelToken> token)
{
    QPointer self(this);
    // A stop asked before or while the piece came ends the range; bytes after it are not kept.
    if (m_host._isStopRequested(taskId)) {
        body->abort();
        co_return std::nullopt;
    }
    const QByteArray piece = co_await readBodyPiece(body, token);
    if (!self)
        co_return std::nullopt;
    // An empty piece is passed on even after a stop, as it holds no bytes to drop.
    if (!piece.isEmpty() && m_host._isStopRequested(taskId)) {
        body->abort();
        co_return std::nullopt;
    }
    co_return piece;
}

// Call it with the transfer's lock held, since it changes counts that all workers share and reads
// them again for the report. Gives false if the engine was destroyed during that report.
QCoro::Task<bool> DirectTransferEngine::countWritten(
    std::shared_ptr<PartTransfer> transfer, int slot, qint64 bytes, bool dueAtInterval)
{
    QPointer self(this);
    // No value means no report is due yet; otherwise the value itself is the persist flag for the
    // report.
    const std::optional<bool> persist
        = transfer->addWritten(slot, bytes, m_clock->nowMs(), m_timings, dueAtInterval);
    if (persist)
        co_await m_host._emitDownloadProgress(transfer->chunks, *persist, transfer->received,
            transfer->taskId, transfer->total, transfer->speed);
    co_return bool(self);
}

// Fetches what is missing from one part. A chunk of 100 to 199 with 30 bytes received asks for 130
// to 199 and appends to its file. The local chunk is a copy and keeps the counts from the start.
QCoro::Task<void> DirectTransferEngine::runPartWorker(
    std::shared_ptr<PartTransfer> transfer, int slot)
{
    QPointer self(this);
    const DownloadChunkModel chunk = transfer->chunks[slot];
    const QString taskId = transfer->taskId;
    const qint64 from = chunk.start + chunk.receivedBytes;
    const QString path = _partPath(transfer->savePath, chunk.index);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::shared_ptr<CancelToken> token = transfer->tokens[slot];
    try {
        // Only a 206 will do: a 200 would pour the whole file into a single part.
        const RequestOptions options
            = rangeRequestOptions(from, chunk.end, AcceptedStatus::only206, token);
        const std::optional<HttpResponse> answer = co_await openRangeStream(
            taskId, transfer->url, options, from, chunk.end, transfer->total);
        if (!self || !answer)
            co_return;
        const std::shared_ptr<StreamedBody> body = answer->stream;
        QFile file(path);
        // Appending is right because receivedBytes was set from this file's length just before the
        // workers started.
        const QIODevice::OpenMode mode = chunk.receivedBytes == 0
            ? QIODevice::WriteOnly | QIODevice::Truncate
            : QIODevice::WriteOnly | QIODevice::Append;
        if (!file.open(mode))
            throw std::runtime_error(
                ("Cannot open " + path + ": " + file.errorString()).toStdString());
        for (;;) {
            const std::optional<QByteArray> piece = co_await nextPiece(taskId, body, token);
            if (!self || !piece)
                co_return;
            if (piece->isEmpty())
                break;
            // The write needs no lock, as each worker has its own part file; only the counts after
            // it are shared.
            appendPiece(file, *piece);
            AsyncMutex::Guard guard = co_await transfer->lock->lock();
            if (!self)
                co_return;
            const bool counted = co_await countWritten(transfer, slot, piece->size(), false);
            if (!self || !counted)
                co_return;
        }
    } catch (const TransportError &error) {
        // A halt cancels the request; the part file keeps what arrived.
        if (error.kind == TransportErrorKind::cancel || (self && m_host._isStopRequested(taskId)))
            co_return;
        // This worker makes no second try. The error reaches joinPartWorkers, and the part file
        // serves as the resume point for a later run.
        throw;
    }
}

// Joins the parts in a side file that takes the final name only when its size is right, so a
// failed merge never leaves a half-built target. The parts are deleted last and until then can be
// merged again.
QCoro::Task<void> DirectTransferEngine::_mergePartFiles(
    QList<DownloadChunkModel> chunks, QString savePath)
{
    const QString merging = savePath + QString::fromLatin1(".merging");
    if (QFileInfo::exists(merging))
        QFile::remove(merging);
    qint64 expected = 0;
    {
        // The inner block closes the file before its size is checked and it is renamed.
        QFile out(merging);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("Cannot open " + merging).toStdString());
        // List order is byte order in the result, so the chunks must stay sorted by start.
        for (const DownloadChunkModel &chunk : std::as_const(chunks)) {
            QFile part(_partPath(savePath, chunk.index));
            if (!part.exists())
                throw std::runtime_error(
                    ("Missing part file " + QString::number(chunk.index)).toStdString());
            if (!part.open(QIODevice::ReadOnly))
                throw std::runtime_error(("Cannot read " + part.fileName()).toStdString());
            while (!part.atEnd()) {
                // Reading at most 1 MiB (1 << 20 bytes) at a time keeps memory use flat however
                // large a part is.
                const QByteArray block = part.read(1 << 20);
                if (block.isEmpty() && part.error() != QFileDevice::NoError)
                    throw std::runtime_error(("Cannot read " + part.fileName()).toStdString());
                appendPiece(out, block);
            }
            expected += lengthOf(chunk);
        }
    }
    if (QFileInfo(merging).size() != expected)
        throw DownloadFailure(QString::fromLatin1("incomplete"),
            QString::fromLatin1("Merged file size did not match the expected size."));
    // QFile::rename does not overwrite an existing file, so the old target has to go first.
    if (QFileInfo::exists(savePath) && !QFile::remove(savePath))
        throw std::runtime_error(("Cannot replace " + savePath).toStdString());
    if (!QFile::rename(merging, savePath))
        throw std::runtime_error(("Cannot move the merged file to " + savePath).toStdString());
    co_await _deletePartFiles(savePath, chunks.size());
}

// Workers write at their own offsets in one working file. Its size says nothing about progress, so
// unlike with part files the stored chunk counts decide where to resume.
QCoro::Task<void> DirectTransferEngine::_startPreallocated(
    int partCount, bool supportsRange, QString taskId, qint64 totalBytes)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = m_host.task(taskId);
    if (!current)
        throw std::runtime_error(("No download task " + taskId).toStdString());
    const QString workPath = current->savePath + QString::fromLatin1(".download");
    QList<DownloadChunkModel> chunks
        = current->progressModel ? current->progressModel->chunks : QList<DownloadChunkModel> {};
    // A working file that had to be made anew holds none of the bytes the list claims.
    const bool fresh = m_marks.takeFresh(taskId);
    if (fresh || !fitsTotal(chunks, totalBytes))
        chunks = DownloadServerProbes::createChunks(totalBytes, std::max(1, partCount));
    if (fresh)
        for (DownloadChunkModel &chunk : chunks) {
            chunk.receivedBytes = 0;
            chunk.percent = 0.0;
        }

    const std::shared_ptr<PartTransfer> transfer
        = beginPartTransfer(taskId, *current, totalBytes, chunks);
    co_await m_host._emitDownloadProgress(chunks, true, transfer->received, taskId, totalBytes, 0);
    if (!self)
        co_return;

    // With If-Range a server sends the range only if the file is unchanged, and otherwise the
    // whole file as a 200, which the workers refuse. This keeps two versions from being mixed. A
    // tag that is not strong is left out, and the date is used only when there is no tag.
    std::optional<QString> ifRange;
    if (supportsRange) {
        if (isStrongTag(current->etag))
            ifRange = current->etag;
        else if (!current->etag && current->lastModified)
            ifRange = current->lastModified;
    }
    std::vector<QCoro::Task<void>> workers;
    for (qsizetype i = 0; i < chunks.size(); ++i)
        workers.push_back(
            runPreallocatedWorker(transfer, int(i), supportsRange, ifRange, workPath));
    const bool ended = co_await joinPartWorkers(transfer, std::move(workers));
    if (!self || !ended)
        co_return;
    for (const DownloadChunkModel &chunk : std::as_const(transfer->chunks))
        if (chunk.receivedBytes != lengthOf(chunk))
            throw codedFailure("incomplete", "One or more download ranges are incomplete.");
    // Synced before the rename, so the final name is not given to data still waiting to be
    // written.
    co_await m_fileStore->syncFile(workPath);
    if (!self)
        co_return;
    const QFileInfo working(workPath);
    if (!working.exists() || working.size() != totalBytes)
        throw codedFailure("incomplete", "The downloaded file size is invalid.");
    const QString savePath = current->savePath;
    if (QFileInfo::exists(savePath) && !QFile::remove(savePath))
        throw DownloadFileError(("Cannot replace " + savePath).toStdString());
    if (!QFile::rename(workPath, savePath))
        throw DownloadFileError(("Cannot move the finished file to " + savePath).toStdString());
    // Marked right after the rename and before the next await, so the marks already show the file
    // in place if storing the completed task fails.
    m_marks.markCommitted(taskId);
    m_host.step(QString::fromLatin1("committed"));
    if (!m_host.task(taskId))
        co_return;
    m_host.step(QString::fromLatin1("store-completed"));
    const QList<DownloadChunkModel> finalChunks = transfer->chunks;
    co_await storeCompleted(taskId, totalBytes, finalChunks);
}

// Fills one range of the working file, with up to three tries. Each try reads the count again and
// goes on from the last byte written. Progress between failures does not reset the number of
// tries.
QCoro::Task<void> DirectTransferEngine::runPreallocatedWorker(
    std::shared_ptr<PartTransfer> transfer, int slot, bool supportsRange,
    std::optional<QString> ifRange, QString workPath)
{
    QPointer self(this);
    const QString taskId = transfer->taskId;
    const std::shared_ptr<CancelToken> token = transfer->tokens[slot];
    int tries = 0;
    for (;;) {
        if (m_host._isStopRequested(taskId))
            co_return;
        DownloadChunkModel chunk = transfer->chunks[slot];
        if (chunk.receivedBytes >= lengthOf(chunk))
            co_return;
        if (!supportsRange && chunk.receivedBytes > 0) {
            // Without ranges the whole file comes again from its first byte.
            AsyncMutex::Guard guard = co_await transfer->lock->lock();
            if (!self)
                co_return;
            // The shared total loses exactly what this chunk gives up, or the repeated bytes would
            // be counted twice. The lock is released at the end of this block, before the new
            // request.
            transfer->received -= transfer->chunks[slot].receivedBytes;
            transfer->chunks[slot].receivedBytes = 0;
            transfer->chunks[slot].percent = 0.0;
            chunk = transfer->chunks[slot];
        }
        try {
            RequestOptions options;
            // A compressed body would have other lengths and offsets than the file, and both the
            // writes and the range checks depend on them.
            options.headers.set("Accept-Encoding", "identity");
            const qint64 from = chunk.start + chunk.receivedBytes;
            if (supportsRange) {
                options.headers.set("Range",
                    QByteArray("bytes=") + QByteArray::number(from) + '-'
                        + QByteArray::number(chunk.end));
                if (ifRange)
                    options.headers.set("If-Range", ifRange->toUtf8());
            }
            options.responseType = ResponseType::stream;
            options.acceptedStatus
                = supportsRange ? AcceptedStatus::only206 : AcceptedStatus::only200;
            options.cancelToken = token;
            const std::optional<HttpResponse> answer = co_await openRangeStream(
                taskId, transfer->url, options, from, chunk.end, transfer->total);
            if (!self || !answer)
                co_return;
            const std::shared_ptr<StreamedBody> body = answer->stream;
            for (;;) {
                const std::optional<QByteArray> piece = co_await nextPiece(taskId, body, token);
                if (!self || !piece)
                    co_return;
                if (piece->isEmpty())
                    break;
                // Held over both the write and the count, so whoever takes the lock never sees one
                // without the other.
                AsyncMutex::Guard guard = co_await transfer->lock->lock();
                if (!self)
                    co_return;
                DownloadChunkModel &mine = transfer->chunks[slot];
                // Extra bytes would land in the next chunk's range: with 48 of 50 received, a
                // piece of 5 makes 53 and is refused before it is written.
                if (mine.receivedBytes + piece->size() > lengthOf(mine)) {
                    body->abort();
                    throw codedFailure(
                        "range_mismatch", "The server sent more bytes than requested.");
                }
                // The offset comes from the count, which rises only after the write returns; a
                // retry therefore starts at the first byte not yet written.
                co_await m_fileStore->writeAt(workPath, mine.start + mine.receivedBytes, *piece);
                if (!self)
                    co_return;
                const bool counted = co_await countWritten(transfer, slot, piece->size(), true);
                if (!self || !counted)
                    co_return;
            }
            const DownloadChunkModel &ended = transfer->chunks[slot];
            if (ended.receivedBytes >= lengthOf(ended))
                co_return;
            throw codedFailure(
                "incomplete", "The download stream ended before the range was complete.");
        } catch (const TransportError &error) {
            if (error.kind == TransportErrorKind::cancel
                || (self && m_host._isStopRequested(taskId)))
                co_return;
            ++tries;
            // An answer below 500, such as 404, would likely be the same next time and is thrown
            // at once. A 503 or a lost connection is tried again until the third failure.
            const bool refused = error.kind == TransportErrorKind::badResponse && error.response
                && error.response->statusCode < 500;
            if (tries >= 3 || refused)
                throw;
        }
        if (!self)
            co_return;
        // Waits 400 ms after the first failure and 800 ms after the second; the third has already
        // thrown. The wait stands outside the handler because C++ does not allow co_await inside a
        // catch block.
        co_await m_clock->sleep(400 * (qint64(1) << (tries - 1)));
        if (!self)
            co_return;
    }
}
} // namespace zuvo
