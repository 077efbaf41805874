// Engine 2: the checkpointed transfer into one preallocated working file, its workers and write
// queue, its checkpoints, and the recovery of a finished file after a crash.
#include "share/download_manager/checkpointed_transfer_engine.h"

#include "core/network/transport_error.h"
#include "core/utils/detach.h"
#include "share/download_manager/download_server_probes.h"
#include "share/download_manager/download_settings.h"
#include "share/download_manager/ranged_download_transport.h"
#include "share/download_manager/resume/download_resume_manifest.h"
#include "share/download_manager/transfer_helpers.h"
#include "share/download_manager/transfer_state.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>
#include <vector>

namespace zuvo {

namespace {

// The unit a worker claims, and for which a manifest keeps a received count.
constexpr qint64 kPreallocatedPieceSize = 8388608;
constexpr qint64 kBlockSize = 1048576;
// The cap covers the whole transfer, not one piece: eight full blocks may wait for the disk.
constexpr qint64 kQueueCap = 8388608;

// Limits the idle buffers a transfer keeps to 4 MiB.
constexpr qsizetype kSpareBlocks = 4;

// An empty block with room for a whole one.
QByteArray checkpointedSpareBlock(CheckpointedTransfer &transfer)
{
    if (!transfer.spareBlocks.isEmpty())
        return transfer.spareBlocks.takeLast();
    QByteArray block;
    block.reserve(kBlockSize);
    return block;
}

// A written block nobody else holds goes back to the transfer, emptied, its buffer kept.
void checkpointedKeepSpareBlock(CheckpointedTransfer &transfer, QByteArray block)
{
    // A block whose bytes are still shared is not detached; emptying it would give it a new
    // buffer, so keeping it would save nothing.
    if (!block.isDetached() || block.capacity() < kBlockSize
        || transfer.spareBlocks.size() >= kSpareBlocks)
        return;
    block.resize(0);
    transfer.spareBlocks.append(std::move(block));
}

QString sha256Blocking(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DownloadFileError(("Cannot read " + path + ": " + file.errorString()).toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray block = file.read(kBlockSize);
        // A failed read leaves atEnd false, so without this test the loop would spin on empty
        // blocks.
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            throw DownloadFileError(("Cannot read " + path).toStdString());
        hash.addData(block);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

CheckpointedTransferEngine::CheckpointedTransferEngine(DownloadTaskHost &host,
    TransferFileMarks &marks, RangedDownloadTransport &transport,
    DownloadResumeManifestStore &manifests, DownloadSettings &settings,
    std::shared_ptr<DownloadFileStore> fileStore, DownloadPlatformCapabilities capabilities,
    std::shared_ptr<DownloadClock> clock, DownloadTimings timings, WriteQueueHook writeQueueHook)
    : m_host(host)
    , m_marks(marks)
    , m_transport(transport)
    , m_manifests(manifests)
    , m_settings(settings)
    , m_fileStore(std::move(fileStore))
    , m_capabilities(capabilities)
    , m_clock(std::move(clock))
    , m_timings(timings)
    , m_writeQueueHook(std::move(writeQueueHook))
{ }

// Only the id and the size are taken from the plan; the address, path and tags are read from the
// host's task.
QCoro::Task<void> CheckpointedTransferEngine::transfer(TransferPlan plan)
{
    co_await _startV2Preallocated(plan.taskId, plan.totalBytes);
}
// Cuts the file into pieces with inclusive ends. Below 2 MiB the file is one piece of its own
// size. For 20971520 bytes the count is 3: 0 to 8388607, 8388608 to 16777215, and a shorter last
// one from 16777216 to 20971519. A size of 0 gives an empty list.
QList<DownloadChunkModel> CheckpointedTransferEngine::pieceLayout(qint64 totalBytes)
{
    const qint64 size
        = totalBytes >= 2097152 ? kPreallocatedPieceSize : std::max<qint64>(totalBytes, 1);
    QList<DownloadChunkModel> pieces;
    const qint64 count = (totalBytes + size - 1) / size;
    for (qint64 i = 0; i < count; ++i)
        pieces.append(DownloadChunkModel {
            .index = i, .start = size * i, .end = std::min(size * (i + 1) - 1, totalBytes - 1) });
    return pieces;
}

QCoro::Task<QString> CheckpointedTransferEngine::_sha256File(QString path)
{
    // Hashing a large file takes long, so it runs on a pool thread while the event loop goes on.
    QFuture<QString> hashing = QtConcurrent::run(sha256Blocking, path);
    co_return co_await hashing;
}

// Runs one attempt from start to end: it decides between resuming and starting over, opens the
// writer, lets the workers fill the pieces, then verifies, commits and stores the task completed.
// A requested stop returns normally with a checkpoint saved; a failure is rethrown after the
// cleanup.
QCoro::Task<void> CheckpointedTransferEngine::_startV2Preallocated(
    QString taskId, qint64 totalBytes)
{
    // The engine may be destroyed while a co_await is pending, so self is tested after a wait
    // before members are used again.
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = m_host.task(taskId);
    if (!current)
        throw std::runtime_error(("No download task " + taskId).toStdString());
    auto transfer = std::make_shared<CheckpointedTransfer>();
    transfer->taskId = taskId;
    transfer->url = current->url;
    transfer->savePath = current->savePath;
    transfer->workPath = current->savePath + QString::fromLatin1(".download");
    transfer->total = totalBytes;
    transfer->etag = current->etag;
    transfer->lastModified = current->lastModified;
    // Only a strong tag promises identical bytes. A weak one may stay the same while the content
    // differs, which would not do for joining ranges from several requests.
    if (isStrongTag(current->etag))
        transfer->validator = current->etag;

    std::optional<DownloadResumeManifest> manifest = co_await m_manifests.load(transfer->savePath);
    if (!self)
        co_return;
    const QFileInfo working(transfer->workPath);
    // A working file this start had to make anew is zeros, whatever the manifest says.
    const bool fresh = m_marks.takeFresh(taskId);
    // The working file has its full size from the start, so its size shows that it belongs to this
    // download, not how much has arrived. The progress comes from the manifest alone.
    const bool workingHolds = working.exists() && working.size() == totalBytes && !fresh;
    const bool resumes = manifest && manifest->taskId == taskId
        && manifest->totalBytes == totalBytes && workingHolds;
    if (!resumes) {
        const qint64 stored = current->progressModel ? current->progressModel->receivedBytes : 0;
        // The reset is skipped on a first start, when there is no stored progress, no manifest and
        // no working file to clear.
        if (stored > 0 || manifest || working.exists()) {
            co_await m_host._resetPartialFiles(*current);
            if (!self)
                co_return;
        }
        // With the whole length in place, workers can write their pieces at their own offsets and
        // in any order.
        const bool made = co_await m_fileStore->preallocate(transfer->workPath, totalBytes);
        if (!self)
            co_return;
        if (!made)
            throw codedFailure("write_failed", "The download writer could not be restored.");
        manifest.reset();
    }
    transfer->pieces = manifest ? manifest->chunks : pieceLayout(totalBytes);
    bool possible = !transfer->pieces.isEmpty();
    for (const DownloadChunkModel &piece : std::as_const(transfer->pieces))
        possible = possible && isPossiblePiece(piece, totalBytes);
    // One impossible piece discredits the whole manifest: its counts are dropped along with the
    // file and the layout is cut anew.
    if (!possible) {
        co_await m_host._resetPartialFiles(*current);
        if (!self)
            co_return;
        co_await m_fileStore->preallocate(transfer->workPath, totalBytes);
        if (!self)
            co_return;
        transfer->pieces = pieceLayout(totalBytes);
        manifest.reset();
    }
    transfer->manifest = manifest;
    transfer->handle = co_await m_fileStore->openWriter(
        transfer->workPath, current->nativeSessionId.value_or(taskId));
    if (!self)
        co_return;
    // Continues the numbering of the manifest resumed from, since saveManifest raises it before
    // each save: after generation 7 the next save is 8, and a new transfer begins with 1.
    transfer->generation = manifest ? manifest->generation : 0;
    transfer->durable = receivedOf(transfer->pieces);
    const int wanted
        = std::clamp(int(current->connections.value_or(m_settings.connections())), 1, 16);
    // More workers than pieces would find nothing to claim. A file of 3 pieces with 8 connections
    // wanted gets 3 workers; the lower bound keeps one in every case.
    const int workerCount = std::clamp(std::min(wanted, int(transfer->pieces.size())), 1, 16);
    for (int i = 0; i < workerCount; ++i)
        transfer->tokens.append(std::make_shared<CancelToken>());
    m_host.trackTransfer(taskId, transfer->tokens, nullptr);
    transfer->windowStart = m_clock->nowMs();

    // Tells the cleanup below on which side of the commit a failure fell.
    bool committed = false;
    // A catch handler cannot contain co_await, so the exception is kept here and the waiting
    // cleanup runs after the handler.
    std::exception_ptr firstFailure;
    try {
        transfer->timer = std::make_shared<QTimer>();
        transfer->timer->setInterval(int(m_timings.checkpointInterval));
        // The transfer owns the timer, and the timer owns this lambda. A strong pointer in it
        // would close a cycle and keep the transfer alive for good.
        std::weak_ptr<CheckpointedTransfer> weak = transfer;
        QObject::connect(transfer->timer.get(), &QTimer::timeout, this, [this, weak] {
            if (const Transfer live = weak.lock())
                detach(periodicCheckpoint(live), "download periodic checkpoint");
        });
        transfer->timer->start();

        std::vector<QCoro::Task<void>> workers;
        for (int w = 0; w < workerCount; ++w)
            workers.push_back(runWorker(transfer, w));
        // Every worker ends before this attempt does: none may write into the next attempt. A
        // failing worker stops the others itself, whichever it is.
        const JoinedWorkers joined = co_await joinWorkers(std::move(workers));
        if (!self)
            co_return;
        if (joined.firstFailure)
            std::rethrow_exception(joined.firstFailure);

        // No new periodic checkpoint starts from here on. The drain lets queued writes land, and a
        // failure of an earlier periodic checkpoint, which nobody awaited, is raised after it.
        transfer->timer->stop();
        co_await drain(transfer);
        if (!self)
            co_return;
        if (transfer->checkpointFailure)
            std::rethrow_exception(transfer->checkpointFailure);
        // A stop is not a failure: the counts are saved under "downloading" so that the next start
        // can resume, and the working file stays.
        if (m_host._isStopRequested(taskId)) {
            const QString state = QString::fromLatin1("downloading");
            co_await checkpoint(transfer, state);
            if (!self)
                co_return;
            co_await m_fileStore->close(transfer->handle);
            co_return;
        }
        const QString verifying = QString::fromLatin1("verifying");
        // The returned counts are those taken before the flush and saved in the manifest, so the
        // check below judges bytes that have reached the disk and not merely the queue.
        const QList<DownloadChunkModel> pieces = co_await checkpoint(transfer, verifying);
        if (!self)
            co_return;
        for (const DownloadChunkModel &piece : pieces)
            if (piece.receivedBytes != lengthOf(piece))
                throw codedFailure("incomplete", "One or more durable pieces are incomplete.");
        const QFileInfo finished(transfer->workPath);
        if (!finished.exists() || finished.size() != totalBytes)
            throw codedFailure("incomplete", "The downloaded file size is invalid.");
        // The hash is read back from the finished working file, since pieces arrive out of order
        // and a resumed transfer never sees the earlier bytes.
        const QString hash = co_await _sha256File(transfer->workPath);
        if (!self)
            co_return;
        const std::optional<DownloadTaskModel> hashed = m_host.task(taskId);
        // Case is ignored because the computed hash is lower-case hex while the expected one may
        // not be. A missing or empty expectation skips the check.
        if (hashed && hashed->expectedSha256 && !hashed->expectedSha256->isEmpty()
            && hashed->expectedSha256->toLower() != hash.toLower())
            throw codedFailure("hash_mismatch", "The downloaded file failed the checksum check.");
        if (m_capabilities.mediaValidation) {
            const bool playable = co_await m_fileStore->validateMedia(transfer->workPath);
            if (!self)
                co_return;
            if (!playable)
                throw codedFailure("invalid_media", "The downloaded file is not playable media.");
        }
        DownloadResumeManifest installing;
        installing.artifactSha256 = hash;
        // saveManifest copies the hash from transfer->manifest, so it has to be set there before
        // the save.
        transfer->manifest = transfer->manifest.value_or(installing);
        transfer->manifest->artifactSha256 = hash;
        const QString installingState = QString::fromLatin1("installing");
        // Must come before the commit. If the process ends between the commit and the stored
        // completion, CheckpointRecovery finds the file at its final path and needs this state and
        // hash to accept it.
        co_await saveManifest(transfer, installingState, pieces);
        if (!self)
            co_return;
        if (const std::optional<DownloadTaskModel> latest = m_host.task(taskId)) {
            DownloadTaskModel marked = *latest;
            marked.validationState = QString::fromLatin1("installing");
            marked.artifactSha256 = hash;
            co_await m_host.updateTask(marked, true, false);
            if (!self)
                co_return;
        }
        // The open handle goes to the commit together with both paths; no close follows on this
        // path.
        co_await m_fileStore->atomicCommit(
            transfer->savePath, transfer->handle, transfer->workPath);
        if (!self)
            co_return;
        // Set directly after the commit, so that a failure in the steps below no longer counts as
        // a broken transfer.
        committed = true;
        m_marks.markCommitted(taskId);
        m_host.step(QString::fromLatin1("committed"));
        const QString validated = QString::fromLatin1("validated");
        co_await saveManifest(transfer, validated, pieces);
        if (!self)
            co_return;
        const std::optional<DownloadTaskModel> latest = m_host.task(taskId);
        // The task may have been removed during the saves; then there is nothing to complete.
        if (!latest)
            co_return;
        m_host.step(QString::fromLatin1("store-completed"));
        DownloadTaskModel done = latest->completeDownloadSession();
        done.status = DownloadStatusEnum::completed;
        done.validationState = QString::fromLatin1("validated");
        done.artifactSha256 = hash;
        done.lastError.reset();
        done.progressModel = DownloadProgressModel { .receivedBytes = totalBytes,
            .percent = 1.0,
            .speed = 0,
            .writeSpeed = 0,
            .chunks = pieces };
        co_await m_host.updateTask(done, true, true);
        co_return;
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (transfer->timer)
        transfer->timer->stop();
    // After the commit the working file is no longer this attempt's to save or close. A
    // "downloading" checkpoint would also overwrite the "installing" or "validated" state that
    // recovery relies on.
    if (!committed) {
        // The cleanup must not hide the first failure, so what drain throws is dropped. If a write
        // has failed, the drain inside checkpoint throws again before anything is saved, and the
        // previous manifest stays as it was.
        try {
            co_await drain(transfer);
        } catch (...) { }
        if (!self)
            co_return;
        const QString state = QString::fromLatin1("downloading");
        try {
            co_await checkpoint(transfer, state);
        } catch (const std::exception &error) {
            downloadLog(QString::fromLatin1("V2 checkpoint after failure did not complete: ")
                + QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return;
        try {
            co_await m_fileStore->close(transfer->handle);
        } catch (...) { }
    }
    std::rethrow_exception(firstFailure);
}

// Claims one unfinished piece after another, fetches the rest of it in a single range request and
// passes the data to enqueue in blocks. It ends when no piece is left, on a stop, or when another
// worker has aborted the transfer; its own failure aborts the others and is rethrown to
// joinWorkers.
QCoro::Task<void> CheckpointedTransferEngine::runWorker(Transfer transfer, int slot)
{
    QPointer self(this);
    const QString taskId = transfer->taskId;
    const std::shared_ptr<CancelToken> token = transfer->tokens[slot];
    for (;;) {
        if (m_host._isStopRequested(taskId) || transfer->aborted)
            co_return;
        // Ends the whole attempt before another piece is claimed when a failure has been recorded
        // on the transfer.
        if (const std::exception_ptr recorded = transfer->recordedFailure()) {
            transfer->abort();
            std::rethrow_exception(recorded);
        }
        int index = -1;
        {
            AsyncMutex::Guard guard = co_await transfer->stateLock->lock();
            if (!self)
                co_return;
            for (int i = 0; i < transfer->pieces.size(); ++i) {
                const DownloadChunkModel &piece = transfer->pieces[i];
                // The test and the claim happen under one lock without a wait between them, so two
                // workers cannot take the same piece. A piece that was complete in the manifest is
                // passed over.
                if (!transfer->claimed.contains(i) && piece.receivedBytes < lengthOf(piece)) {
                    index = i;
                    transfer->claimed.insert(i);
                    break;
                }
            }
        }
        // Pieces still being fetched belong to their claimants, so this worker is done even if the
        // file is not.
        if (index < 0)
            co_return;
        PermitPool::Permit permit;
        std::exception_ptr failed;
        try {
            // The permits belong to the engine and not to the transfer. The wait can be long,
            // which is why a stop or an abort is looked for again before a request is made.
            permit = co_await m_connectionPermits.acquire();
            if (!self)
                co_return;
            if (m_host._isStopRequested(taskId) || transfer->aborted) {
                permit.release();
                transfer->claimed.remove(index);
                co_return;
            }
            // The piece is copied out so that the state lock is not held during the request.
            DownloadChunkModel piece;
            {
                AsyncMutex::Guard guard = co_await transfer->stateLock->lock();
                if (!self)
                    co_return;
                piece = transfer->pieces[index];
            }
            // Resumes inside the piece. For 8388608 to 16777215 with 1048576 bytes received, the
            // request runs from 9437184 to 16777215, which is 7340032 bytes.
            const qint64 offset = piece.start + piece.receivedBytes;
            const HttpResponse answer = co_await m_transport.openRange(
                transfer->url, offset, piece.end, token, transfer->validator);
            if (!self)
                co_return;
            const std::shared_ptr<StreamedBody> body = answer.stream;
            // Checked before any of the body is read: a server that ignores the range and sends
            // the file from its start would otherwise have those bytes written at this piece's
            // offset.
            if (!DownloadServerProbes::_contentRangeMatches(
                    answer.headers, offset, piece.end, transfer->total)) {
                body->abort();
                throw codedFailure("range_mismatch", "The server returned an invalid byte range.");
            }
            if (const auto length = answer.headers.value("content-length")) {
                bool ok = false;
                const qint64 announced = length->trimmed().toLongLong(&ok);
                // The length is optional; a missing or unreadable one passes, and the count after
                // the last block decides instead. In the example above it must be 7340032.
                if (ok && announced != piece.end - offset + 1) {
                    body->abort();
                    throw codedFailure(
                        "range_mismatch", "The server returned an unexpected range length.");
                }
            }
            // Data is read straight into the block, and blocks come back from the writer for
            // reuse: a 1 MiB buffer is neither copied again nor faulted in anew.
            QByteArray block = checkpointedSpareBlock(*transfer);
            for (;;) {
                if (m_host._isStopRequested(taskId)) {
                    body->abort();
                    break;
                }
                const qint64 got = co_await readBodyInto(
                    body, token, m_timings.rangeIdleLimit, &block, kBlockSize);
                if (!self)
                    co_return;
                if (got == 0)
                    break;
                if (m_host._isStopRequested(taskId)) {
                    // What came after the stop is not kept.
                    block.chop(got);
                    body->abort();
                    break;
                }
                // Writes and periodic checkpoints run detached, so nobody awaits their errors.
                // They surface here, and the download does not go on fetching what cannot be kept.
                if (transfer->writeFailure)
                    std::rethrow_exception(transfer->writeFailure);
                if (transfer->checkpointFailure)
                    std::rethrow_exception(transfer->checkpointFailure);
                transfer->network += got;
                const qint64 now = m_clock->nowMs();
                // The speed is that of all workers together, since they add to the same counter.
                // For 3000000 bytes in a window of 1500 ms it comes to 2000000 bytes per second.
                if (now - transfer->windowStart >= m_timings.speedWindow) {
                    transfer->speed = double(transfer->network - transfer->windowBase)
                        / (double(now - transfer->windowStart) / 1000.0);
                    transfer->windowBase = transfer->network;
                    transfer->windowStart = now;
                }
                // The full block goes to the writer and a spare takes its place. Waiting in
                // enqueue also holds back the reading when the disk is slower than the network.
                if (block.size() == kBlockSize) {
                    QByteArray full = std::exchange(block, checkpointedSpareBlock(*transfer));
                    co_await enqueue(transfer, index, std::move(full));
                    if (!self)
                        co_return;
                }
            }
            // The last block is usually short; an empty one is ignored by enqueue. After a stop
            // this still keeps what had been read before it.
            co_await enqueue(transfer, index, std::exchange(block, QByteArray()));
            if (!self)
                co_return;
            // The received count moves only when a write has finished, so the completeness test
            // below needs the queue emptied first.
            co_await drain(transfer);
            if (!self)
                co_return;
            // After a stop a short piece is expected. Otherwise a body that ended early would
            // leave a gap in the file.
            if (!m_host._isStopRequested(taskId)) {
                AsyncMutex::Guard guard = co_await transfer->stateLock->lock();
                if (!self)
                    co_return;
                const DownloadChunkModel &done = transfer->pieces[index];
                if (done.receivedBytes != lengthOf(done))
                    throw codedFailure(
                        "incomplete", "The download stream ended before its range completed.");
            }
        } catch (const TransportError &error) {
            // A halt or the attempt's end cancelled the range; what was written stays.
            if (error.kind != TransportErrorKind::cancel
                && !(self && m_host._isStopRequested(taskId)))
                failed = std::current_exception();
        } catch (...) {
            failed = std::current_exception();
        }
        if (!self)
            co_return;
        // The connection is no longer needed, so its permit goes back before the wait for queued
        // writes.
        permit.release();
        if (failed) {
            // The others stop now rather than take this piece over; its queued writes still
            // move its count, so they land before the claim goes.
            transfer->abort();
            co_await settlePiece(transfer, index);
            if (!self)
                co_return;
        }
        transfer->claimed.remove(index);
        if (failed)
            std::rethrow_exception(failed);
        if (m_host._isStopRequested(taskId) || transfer->aborted)
            co_return;
    }
}

// Counts a block into the queue and starts its write without waiting for it. It suspends only
// while the queue is too full, and it raises an earlier write's failure instead of adding to the
// queue.
QCoro::Task<void> CheckpointedTransferEngine::enqueue(
    Transfer transfer, int piece, QByteArray block)
{
    QPointer self(this);
    if (block.isEmpty())
        co_return;
    if (transfer->writeFailure)
        std::rethrow_exception(transfer->writeFailure);
    // Room is judged with the block added, else a short block lets the next full one pass the
    // cap; a block on an empty queue always goes.
    while (transfer->queuedBytes > 0 && transfer->queuedBytes + block.size() > kQueueCap) {
        if (m_writeQueueHook)
            m_writeQueueHook(transfer->queuedBytes, true);
        // drain waits for the queue to be empty, not just for enough room. Another worker may
        // refill it before this one resumes, so the loop tests again.
        co_await drain(transfer);
        if (!self)
            co_return;
    }
    // No wait lies between the last test and this addition, so no other worker can take the same
    // room. With 7340032 bytes queued a full block fits exactly; with 7864320 it would have had to
    // wait.
    transfer->queuedBytes += block.size();
    if (m_writeQueueHook)
        m_writeQueueHook(transfer->queuedBytes, false);
    // Each piece has its own lock, made here before the write that looks it up. Writes of one
    // piece run in order while different pieces can write side by side.
    std::shared_ptr<AsyncMutex> &chain = transfer->chains[piece];
    if (!chain)
        chain = std::make_shared<AsyncMutex>();
    detach(writeBlock(transfer, piece, std::move(block)), "download write");
}

// Writes one block at the end of what its piece already holds. The piece's chain is taken first
// and held throughout; the state lock is taken inside it and only briefly, never during the disk
// write. Errors are recorded on the transfer and not thrown, as the task is detached.
QCoro::Task<void> CheckpointedTransferEngine::writeBlock(
    Transfer transfer, int piece, QByteArray block)
{
    QPointer self(this);
    const std::shared_ptr<AsyncMutex> chain = transfer->chains.value(piece);
    AsyncMutex::Guard order = co_await chain->lock();
    if (!self)
        co_return;
    bool counted = false;
    try {
        qint64 offset = 0;
        {
            AsyncMutex::Guard guard = co_await transfer->stateLock->lock();
            if (!self)
                co_return;
            const DownloadChunkModel &target = transfer->pieces[piece];
            // A surplus would run into the next piece, whose bytes another worker may already have
            // written.
            if (target.receivedBytes + block.size() > lengthOf(target))
                throw codedFailure("range_mismatch", "The server sent more bytes than requested.");
            // Read only once the chain is held, because the write before this one moves the count.
            // A piece starting at 8388608 with 2097152 bytes received is continued at 10485760.
            offset = target.start + target.receivedBytes;
        }
        ++transfer->commitsInProgress;
        counted = true;
        co_await m_fileStore->write(block, transfer->handle, offset);
        if (!self)
            co_return;
        {
            AsyncMutex::Guard guard = co_await transfer->stateLock->lock();
            if (!self)
                co_return;
            DownloadChunkModel &target = transfer->pieces[piece];
            // The count moves after the write has returned, so a checkpoint never claims a block
            // that is still on its way.
            target.receivedBytes += block.size();
            target.percent = fractionOf(target.receivedBytes, lengthOf(target));
            transfer->durable += block.size();
        }
        --transfer->commitsInProgress;
        counted = false;
        const qint64 now = m_clock->nowMs();
        // Limits progress reports to one per 150 ms for the whole transfer: after one at 1000, a
        // write finishing at 1100 stays silent and one at 1150 reports.
        if (now - transfer->lastEmit >= 150) {
            transfer->lastEmit = now;
            const QList<DownloadChunkModel> copy = transfer->pieces;
            co_await m_host._emitDownloadProgress(
                copy, false, transfer->durable, transfer->taskId, transfer->total, transfer->speed);
            if (!self)
                co_return;
        }
    } catch (...) {
        // The first failure is kept; later ones do not replace it.
        if (!transfer->writeFailure)
            transfer->writeFailure = std::current_exception();
    }
    // Balances the count when the write threw before the normal decrement; otherwise drain would
    // wait for ever.
    if (counted)
        --transfer->commitsInProgress;
    // Done on failure as well, for the same reason, and while the block still has its size: the
    // next line moves it away.
    transfer->queuedBytes -= block.size();
    checkpointedKeepSpareBlock(*transfer, std::move(block));
    // The chain is freed before the waiters are woken, so none of them finds it still held by this
    // finished write.
    order.release();
    transfer->notifyDrained();
}

// Waits for the queued writes of one piece and does not raise their failure, unlike drain, which
// waits for the whole transfer and throws.
QCoro::Task<void> CheckpointedTransferEngine::settlePiece(Transfer transfer, int piece)
{
    QPointer self(this);
    // The chain is first in, first out: its lock comes free once the writes queued before it ran.
    if (const std::shared_ptr<AsyncMutex> chain = transfer->chains.value(piece)) {
        AsyncMutex::Guard settled = co_await chain->lock();
        if (!self)
            co_return;
    }
}

// Waits until no write of any piece is queued or running, then raises the recorded write failure
// if there is one. Because the failure comes last, callers know that nothing is being written any
// more even when this throws.
QCoro::Task<void> CheckpointedTransferEngine::drain(Transfer transfer)
{
    QPointer self(this);
    // A wake-up is only a hint: other blocks may still be queued, so the condition is tested again
    // with a new event.
    while (transfer->commitsInProgress > 0 || transfer->queuedBytes > 0) {
        const auto waiter = std::make_shared<AsyncEvent>();
        transfer->drainWaiters.append(waiter);
        co_await waiter->wait();
        if (!self)
            co_return;
    }
    if (transfer->writeFailure)
        std::rethrow_exception(transfer->writeFailure);
}

// Builds the manifest from the given counts and not from the live pieces, which may have moved on
// since the flush. After the save only the transfer is touched, so no test of the engine's life is
// needed.
QCoro::Task<void> CheckpointedTransferEngine::saveManifest(
    Transfer transfer, QString state, QList<DownloadChunkModel> pieces)
{
    DownloadResumeManifest manifest;
    manifest.taskId = transfer->taskId;
    manifest.totalBytes = transfer->total;
    manifest.etag = transfer->etag;
    manifest.lastModified = transfer->lastModified;
    manifest.generation = ++transfer->generation;
    manifest.validationState = state;
    manifest.chunks = pieces;
    // Carries the hash on, so that the "validated" manifest keeps the one set for "installing".
    if (transfer->manifest)
        manifest.artifactSha256 = transfer->manifest->artifactSha256;
    m_host.step(QString::fromLatin1("manifest:") + state);
    co_await m_manifests.save(transfer->savePath, manifest);
    transfer->manifest = manifest;
}

// Makes progress durable in a fixed order: drain the queue, copy the counts, flush the file, save
// the manifest, update the task. It returns the counts it saved, or an empty list when the engine
// is gone.
QCoro::Task<QList<DownloadChunkModel>> CheckpointedTransferEngine::checkpoint(
    Transfer transfer, QString state)
{
    QPointer self(this);
    // Periodic and final checkpoints take turns; interleaved, an older set of counts could be
    // saved over a newer one.
    AsyncMutex::Guard one = co_await transfer->checkpointLock->lock();
    if (!self)
        co_return QList<DownloadChunkModel> {};
    try {
        co_await drain(transfer);
        if (!self)
            co_return QList<DownloadChunkModel> {};
        // The counts are taken before the flush: writes that finish while it runs are not
        // covered by it, so the next checkpoint claims them.
        QList<DownloadChunkModel> copy;
        {
            AsyncMutex::Guard guard = co_await transfer->stateLock->lock();
            if (!self)
                co_return QList<DownloadChunkModel> {};
            copy = transfer->pieces;
        }
        // The flush has to precede the manifest. In the reverse order a crash could leave a
        // manifest that vouches for bytes the disk never got, and the next run would skip them.
        co_await m_fileStore->flush(transfer->handle);
        if (!self)
            co_return QList<DownloadChunkModel> {};
        co_await saveManifest(transfer, state, copy);
        if (!self)
            co_return QList<DownloadChunkModel> {};
        // The task follows the manifest, so what it shows as received is already vouched for. A
        // removed task is skipped.
        if (const std::optional<DownloadTaskModel> current = m_host.task(transfer->taskId)) {
            const qint64 received = receivedOf(copy);
            DownloadTaskModel saved = *current;
            saved.validationState = state;
            saved.progressModel = DownloadProgressModel { .receivedBytes = received,
                .percent = fractionOf(received, transfer->total),
                .speed = transfer->speed,
                .writeSpeed = 0,
                .chunks = copy };
            co_await m_host.updateTask(saved, true, false);
        }
        co_return copy;
    } catch (const DownloadFailure &) {
        // A DownloadFailure passes unchanged, so the caller sees the original cause; another
        // standard exception is logged and becomes checkpoint_failed below.
        throw;
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Checkpoint failed: ") + QString::fromUtf8(error.what()));
    }
    throw codedFailure("checkpoint_failed", "Progress could not be saved safely.");
}

// Runs detached from the timer, so it throws nothing: a failure is left in checkpointFailure,
// where the workers and the end of the attempt look for it.
QCoro::Task<void> CheckpointedTransferEngine::periodicCheckpoint(Transfer transfer)
{
    QPointer self(this);
    // A tick that comes while the last checkpoint is still running is dropped and not queued, so
    // slow storage does not pile them up. After a stop or an abort the attempt saves its own last
    // checkpoint.
    if (transfer->checkpointRunning || m_host._isStopRequested(transfer->taskId)
        || transfer->aborted)
        co_return;
    transfer->checkpointRunning = true;
    const QString state = QString::fromLatin1("downloading");
    try {
        co_await checkpoint(transfer, state);
    } catch (...) {
        transfer->checkpointFailure = std::current_exception();
    }
    transfer->checkpointRunning = false;
}

} // namespace zuvo
