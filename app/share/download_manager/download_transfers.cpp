// The download manager's ranged probes and its part-file and single-stream transfer methods.
#include "share/download_manager/download_manager.h"
#include "share/download_manager/transfer_state.h"

#include "constants/app_constant.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"
#include "core/model/hardsub_player_model.h"
#include "core/network/transport_error.h"
#include "core/utils/json_read.h"
#include "share/download_manager/transfer_helpers.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <vector>

namespace zuvo {

namespace {

// Shared by the single stream and the part workers, so a wrong Content-Range ends with the same
// range_mismatch code on both paths.
DownloadFailure invalidRange()
{
    return DownloadFailure(QString::fromLatin1("range_mismatch"),
        QString::fromLatin1("The server returned an invalid byte range."));
}

// Appends and hands the bytes to the system before the next piece is read.
void appendPiece(QFile &file, const QByteArray &piece)
{
    // A short write counts as a failure, just like a failed flush. The transfer loops raise their
    // counters only after this returns, so the counters do not run ahead of the file that a later
    // resume measures.
    if (file.write(piece) != piece.size() || !file.flush())
        throw std::runtime_error(
            ("Cannot write " + file.fileName() + ": " + file.errorString()).toStdString());
}

} // namespace

// ---- Probes ------------------------------------------------------------------------------

QCoro::Task<bool> DownloadManagerIMPL::_supportsByteRanges(QString url)
{
    // The guarded pointer turns null if the manager is destroyed while a request is awaited, so
    // members may be touched after a co_await only once it has been checked.
    QPointer self(this);
    try {
        // Bodiless or one byte: the hour allowed to a silent body does not apply.
        RequestOptions head;
        head.responseType = ResponseType::plain;
        head.acceptedStatus = AcceptedStatus::any2xx;
        head.connectTimeout = m_limits.probeTimeout;
        head.sendTimeout = m_limits.probeTimeout;
        head.receiveTimeout = m_limits.probeTimeout;
        const HttpResponse headAnswer = co_await m_downloadClient->head(url, head);
        // Only a plain "bytes" or "none" settles the question here. A missing header or another
        // value falls through to the one-byte request below.
        const QByteArray acceptRanges = headAnswer.headers.valueOr("accept-ranges").toLower();
        if (acceptRanges == "bytes")
            co_return true;
        if (acceptRanges == "none")
            co_return false;
        if (!self)
            co_return false;
        // Asks for the first byte alone and wants a 206 back, since a server that ignores Range
        // would answer with the whole file. The identity encoding keeps the range counted in bytes
        // of the file itself, not of a compressed form.
        RequestOptions probe;
        probe.headers.set("Range", "bytes=0-0");
        probe.headers.set("Accept-Encoding", "identity");
        probe.responseType = ResponseType::bytes;
        probe.acceptedStatus = AcceptedStatus::only206;
        probe.connectTimeout = m_limits.probeTimeout;
        probe.sendTimeout = m_limits.probeTimeout;
        probe.receiveTimeout = m_limits.probeTimeout;
        const HttpResponse answer = co_await m_downloadClient->get(url, probe);
        static const QRegularExpression oneByte(QString::fromLatin1("^bytes 0-0/\\d+$"));
        const auto contentRange = answer.headers.value("content-range");
        co_return answer.statusCode == 206
            && contentRange &&oneByte.match(QString::fromLatin1(*contentRange)).hasMatch();
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Range probe failed: ") + failureWhat(error));
    }
    // A failure of either request, the HEAD included, ends here as no range support instead of
    // reaching the caller.
    co_return false;
}

// Holds an answer to the exact range that was asked for; end is inclusive, as in the header.
// Resuming a 1000-byte file at 400 passes start 400, end 999 and total 1000, so only "bytes
// 400-999/1000" is accepted. A different total means the file on the server is not the one the
// task was planned for.
bool DownloadManagerIMPL::_contentRangeMatches(
    const HttpHeaders &headers, qint64 start, qint64 end, qint64 total)
{
    const auto value = headers.value("content-range");
    if (!value)
        return false;
    static const QRegularExpression pattern(QString::fromLatin1("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(*value));
    if (!match.hasMatch())
        return false;
    // The pattern accepts digits of any length, so these flags reject numbers too large for
    // qint64.
    bool ok1 = false, ok2 = false, ok3 = false;
    const qint64 first = match.captured(1).toLongLong(&ok1);
    const qint64 last = match.captured(2).toLongLong(&ok2);
    const qint64 size = match.captured(3).toLongLong(&ok3);
    return ok1 && ok2 && ok3 && first == start && last == end && size == total;
}

// Fetches the task's link list again and stores the link for the same server and quality. It gives
// false when the task lacks one of the three fields, the quality is not listed or the request or
// parsing fails; the stored link is replaced only once a new one was found.
QCoro::Task<bool> DownloadManagerIMPL::_refreshTaskUrl(QString taskId)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current || !current->jsonPlayer || current->jsonPlayer->isEmpty() || !current->quality
        || current->quality->isEmpty() || !current->server || current->server->isEmpty())
        co_return false;
    try {
        if (!m_client)
            throw std::runtime_error("No API client");
        const QString server = *current->server;
        // The path and query of the stored address are kept; only the scheme and the host are
        // replaced, so the list is asked from the mirror of the task's own server.
        QUrl address(*current->jsonPlayer);
        address.setScheme(QString::fromLatin1("https"));
        address.setHost(AppConstant::mirrorHost(server));
        RequestOptions options;
        options.responseType = ResponseType::plain;
        // A stored list would hand back the same dead link until it goes stale.
        CacheOptions noCache;
        noCache.policy = CachePolicy::noStore;
        noCache.serveOnNetworkFailure = false;
        options.cacheOptions = noCache;
        const HttpResponse answer = co_await m_client->get(address.toString(), options);
        if (!self)
            co_return false;
        const Json body = json::parse(answer.rawBody);
        const Json &sources = json::requireObject(json::expectObject(body, "link list"), "sources");
        const HardsubPlayerModel links = HardsubPlayerModel::fromJson(sources);
        // The first entry that offers the quality wins; once chosen is set, later matches are
        // passed over.
        std::optional<QString> chosen;
        for (const QMap<QString, QString> &entry : links.listQualityWithDl(server))
            if (!chosen && entry.contains(*current->quality))
                chosen = entry.value(*current->quality);
        if (!chosen)
            co_return false;
        // The task is read again because it may have changed or gone during the request; writing
        // back the copy taken at the top would undo such changes.
        const std::optional<DownloadTaskModel> latest = task(taskId);
        if (!latest)
            co_return false;
        DownloadTaskModel refreshed = *latest;
        refreshed.url = *chosen;
        refreshed.lastError.reset();
        co_await updateTask(refreshed, true);
        co_return true;
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Could not refresh download URL: ") + failureWhat(error));
    }
    co_return false;
}

// Files under 2 MiB are not split, and a device count below 1 also means one part. With a 100 MiB
// file, a device count of 8 gives 8 parts and 24 gives 16.
int DownloadManagerIMPL::decidePartCount(qint64 totalBytes, int devicePartCount)
{
    if (totalBytes < 2097152 || devicePartCount < 1)
        return 1;
    return std::min(devicePartCount, 16);
}

// Suggests one part per processor thread, within 1 to 16: 12 threads give 12 and 32 give 16. A
// count of zero or less is replaced by 2.
int DownloadManagerIMPL::decideDevicePartCount()
{
    const int processors = QThread::idealThreadCount();
    return std::clamp(processors > 0 ? processors : 2, 1, 16);
}

// Looks in the member first, then in the stored setting, and decides from the hardware last,
// storing that decision for later runs. While the member holds a value the setting is not read
// again. A stored value is capped at 16 but not raised, as decidePartCount turns anything below 1
// into a single part.
QCoro::Task<int> DownloadManagerIMPL::_getDevicePartCount()
{
    if (m_devicePartCount)
        co_return *m_devicePartCount;
    if (const std::optional<int> stored = SettingsReaders::downloadParallelParts(m_store)) {
        m_devicePartCount = std::min(*stored, 16);
        co_return *m_devicePartCount;
    }
    const int decided = decideDevicePartCount();
    HiveBoxes::downloadParallelParts(m_store).put(BoxKey(0u), QVariant::fromValue(qint64(decided)));
    m_devicePartCount = decided;
    co_return decided;
}

// Cuts the file into ranges with inclusive ends. The size is rounded up, so the last chunk takes
// the shorter rest: 10 bytes in 3 parts give a size of 4 and the ranges 0-3, 4-7 and 8-9. The
// total has to be well above count for the last chunk to keep a positive length.
QList<DownloadChunkModel> DownloadManagerIMPL::createChunks(qint64 totalBytes, int count)
{
    QList<DownloadChunkModel> chunks;
    if (count < 1)
        return chunks;
    const qint64 size = qint64(std::ceil(double(totalBytes) / double(count)));
    for (int i = 0; i < count; ++i)
        chunks.append(DownloadChunkModel {
            .index = i, .start = size * i, .end = std::min(size * (i + 1) - 1, totalBytes - 1) });
    return chunks;
}

// A mode already stored on the task wins over everything else, so a transfer keeps the file layout
// it began with. Without one, engine version 2 depends on the writer capability alone, while other
// versions also look for bytes left by an earlier run.
QCoro::Task<QString> DownloadManagerIMPL::_resolveStorageMode(DownloadTaskModel task)
{
    const QString preallocated = QString::fromLatin1("preallocated");
    const QString legacy = QString::fromLatin1("legacyParts");
    if (task.storageMode)
        co_return *task.storageMode;
    if (task.engineVersion == 2)
        co_return m_capabilities.preallocatedRandomAccessWriter ? preallocated : legacy;
    // Resumable bytes in a partial target, stored chunks or part files are never discarded for
    // a fresh preallocated file.
    const QFileInfo target(task.savePath);
    // The folder is scanned only when the two cheaper signs, a non-empty target and stored chunks,
    // are both absent.
    bool partial = target.exists() && target.size() > 0;
    if (!partial)
        partial = task.progressModel && !task.progressModel->chunks.isEmpty();
    if (!partial)
        partial = co_await _hasPartFiles(task.savePath);
    co_return m_capabilities.preallocatedRandomAccessWriter && !partial ? preallocated : legacy;
}

// Matches on the name prefix instead of trying indexes, so leftovers are found even when the
// number of parts is no longer known. Any file whose name begins with the target's name plus
// ".part" counts, hidden ones included.
QCoro::Task<bool> DownloadManagerIMPL::_hasPartFiles(QString savePath)
{
    if (savePath.isEmpty())
        co_return false;
    const QFileInfo target(savePath);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        co_return false;
    // Both sides of the comparison use absolute paths, so a relative savePath still matches the
    // entries.
    const QString prefix = target.absoluteFilePath() + QString::fromLatin1(".part");
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        if (entry.absoluteFilePath().startsWith(prefix))
            co_return true;
    co_return false;
}

// ---- Transfers ---------------------------------------------------------------------------

QString DownloadManagerIMPL::_partPath(const QString &savePath, qint64 index)
{
    // "movie.mp4" with index 2 becomes "movie.mp4.part2". _hasPartFiles builds the same prefix by
    // itself, so a change of the scheme has to be made in both places.
    return savePath + QString::fromLatin1(".part") + QString::number(index);
}

// Covers indexes 0 to count - 1 and leaves higher ones alone. Absent files are skipped, so a
// cleanup that broke off halfway can simply be run again.
QCoro::Task<void> DownloadManagerIMPL::_deletePartFiles(QString savePath, qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        const QString path = _partPath(savePath, i);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error(("Cannot delete " + path).toStdString());
    }
    co_return;
}

QCoro::Task<void> DownloadManagerIMPL::storeCompleted(
    QString taskId, qint64 totalBytes, QList<DownloadChunkModel> chunks)
{
    // Read afresh, because the callers have awaited since they looked at the task; one that was
    // removed meanwhile is not written back.
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current)
        co_return;
    const QDateTime now = m_clock->now();
    DownloadTaskModel done = current->pauseDownloadSession(now);
    // A completion time that is already set stays, so completing the same task twice does not move
    // it.
    if (!done.completedAt)
        done.completedAt = now;
    done.status = DownloadStatusEnum::completed;
    done.progressModel = DownloadProgressModel {
        .receivedBytes = totalBytes, .percent = 1.0, .speed = 0, .writeSpeed = 0, .chunks = chunks
    };
    co_await updateTask(done, true);
}

// Appends straight to the target file, whose length on disk is the resume offset; stored progress
// is not consulted. That holds only as long as the file contains an unbroken run of bytes from the
// start, which is why the answer's status and range are checked before anything is appended.
QCoro::Task<void> DownloadManagerIMPL::_startSingleStream(QString taskId, qint64 totalBytes)
{
    QPointer self(this);
    // The single stream keeps no chunks; a named list, as GCC 12 mishandles temporaries in awaits.
    const QList<DownloadChunkModel> noChunks;
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current)
        co_return;
    const QString savePath = current->savePath;
    const QFileInfo target(savePath);
    const qint64 length = target.exists() ? target.size() : 0;
    // A full-length file is completed without any request. The second condition keeps a missing
    // file, whose length counts as 0, from passing as complete when the total is 0.
    if (length == totalBytes && totalBytes > 0) {
        co_await storeCompleted(taskId, totalBytes, noChunks);
        co_return;
    }
    qint64 offset = length;
    // A file longer than the total cannot be a prefix of it, so it is emptied and the transfer
    // starts again from byte 0.
    if (length > totalBytes) {
        QFile emptied(savePath);
        if (!emptied.open(QIODevice::WriteOnly | QIODevice::Truncate) || !emptied.flush())
            throw std::runtime_error(("Cannot empty " + savePath).toStdString());
        offset = 0;
    }
    // Registered before the request goes out, so the transfer can be cancelled through
    // m_cancelTokens while it still waits for the answer.
    const auto token = std::make_shared<CancelToken>();
    m_cancelTokens.insert(taskId, { token });

    const RequestOptions options
        = rangeRequestOptions(offset, std::nullopt, AcceptedStatus::ok200or206, token);
    const HttpResponse answer = co_await m_downloadClient->get(current->url, options);
    if (!self)
        co_return;
    const std::shared_ptr<StreamedBody> body = answer.stream;
    // The stop may have come while the answer was awaited; the body has to be aborted because
    // nobody will read it.
    if (_isStopRequested(taskId)) {
        body->abort();
        co_return;
    }
    // A 200 carries the file from its first byte. Appending that to the bytes already on disk
    // would corrupt the target, so a resume insists on 206, while a fresh start may take either
    // status.
    if (offset > 0 && answer.statusCode != 206) {
        body->abort();
        throw DownloadFailure(QString::fromLatin1("range_mismatch"),
            QString::fromLatin1("The server did not honor the resume range."));
    }
    if (answer.statusCode == 206
        && !_contentRangeMatches(answer.headers, offset, totalBytes - 1, totalBytes)) {
        body->abort();
        throw invalidRange();
    }

    QFile file(savePath);
    // Append mode places the first new byte right behind the offset bytes already on disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(
            ("Cannot open " + savePath + ": " + file.errorString()).toStdString());
    qint64 received = offset;
    qint64 windowStart = m_clock->nowMs();
    // The window starts at the offset, so bytes from an earlier run count towards progress but not
    // towards the speed.
    qint64 windowBase = offset;
    qint64 lastEmit = 0;
    double speed = 0;
    bool stopped = false;
    for (;;) {
        if (_isStopRequested(taskId)) {
            stopped = true;
            body->abort();
            break;
        }
        QByteArray piece;
        try {
            piece = co_await readBodyPiece(body, token);
        } catch (const TransportError &) {
            // A cancelled request surfaces as a transport error, which is a normal stop if one was
            // asked for. The guard comes first because the stop check is a member call.
            if (self && _isStopRequested(taskId)) {
                stopped = true;
                break;
            }
            throw;
        }
        if (!self)
            co_return;
        // An empty piece marks the end of the body; whether it came too early is judged by the
        // byte count after the loop.
        if (piece.isEmpty())
            break;
        // A piece that arrives together with a stop is dropped unwritten. Nothing is lost, since
        // the next run resumes from the file length and fetches it again.
        if (_isStopRequested(taskId)) {
            stopped = true;
            body->abort();
            break;
        }
        appendPiece(file, piece);
        received += piece.size();
        const qint64 now = m_clock->nowMs();
        // Bytes of the window over its real length in seconds: 3000000 bytes in 1500 ms give
        // 2000000 bytes per second.
        if (now - windowStart >= m_timings.speedWindow) {
            speed = double(received - windowBase) / (double(now - windowStart) / 1000.0);
            windowBase = received;
            windowStart = now;
        }
        if (now - lastEmit > m_timings.progressInterval) {
            lastEmit = now;
            co_await _emitDownloadProgress(noChunks, false, received, taskId, totalBytes, speed);
            if (!self)
                co_return;
        }
    }
    file.close();
    if (stopped) {
        // Updates inside the loop are sent with persisting off, so the count reached is persisted
        // here, with the speed at zero.
        co_await _emitDownloadProgress(noChunks, true, received, taskId, totalBytes, 0);
        co_return;
    }
    if (!task(taskId))
        co_return;
    // Too many bytes fail here as well as too few, as the file must match the planned size
    // exactly.
    if (received != totalBytes)
        throw DownloadFailure(QString::fromLatin1("incomplete"),
            QString::fromLatin1("The download stream ended before the file was complete."));
    co_await storeCompleted(taskId, totalBytes, noChunks);
}

// Gives every unfinished chunk its own worker and part file, then merges the parts once all bytes
// are there. A stop or a failed worker leaves the part files in place, and the next call picks up
// from their sizes. partCount matters only when no stored layout can be reused: a task stored with
// 4 chunks goes on with 4 even if 8 are asked for.
QCoro::Task<void> DownloadManagerIMPL::_startMultiChunk(
    int partCount, QString taskId, qint64 totalBytes)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current)
        throw std::runtime_error(("No download task " + taskId).toStdString());
    const QString savePath = current->savePath;
    const QList<DownloadChunkModel> stored
        = current->progressModel ? current->progressModel->chunks : QList<DownloadChunkModel> {};
    QList<DownloadChunkModel> chunks = stored;
    // The stored layout is kept if it runs from byte 0 to the last byte of the present total. If
    // the server now reports another size, the last end no longer fits and the layout is rebuilt.
    const bool reusable
        = !stored.isEmpty() && stored.last().end == totalBytes - 1 && stored.first().start == 0;
    if (!reusable) {
        if (QFileInfo::exists(savePath))
            QFile::remove(savePath);
        // Old part files have to go before new chunks are laid out, because their sizes would be
        // taken for received bytes below. Their number follows the stored layout if there is one,
        // not the new partCount.
        co_await _deletePartFiles(savePath, stored.isEmpty() ? partCount : stored.size());
        chunks = createChunks(totalBytes, partCount);
    }
    // The part files decide what is done, whatever the stored counters say.
    for (DownloadChunkModel &chunk : chunks) {
        const qint64 length = lengthOf(chunk);
        const QString path = _partPath(savePath, chunk.index);
        const QFileInfo part(path);
        qint64 received = part.exists() ? part.size() : 0;
        // Bytes past the chunk's length would shift everything after them in the merge, so a part
        // of 1200 bytes for a chunk of 1000 is cut to 1000.
        if (received > length) {
            QFile cut(path);
            if (!cut.resize(length))
                throw std::runtime_error(("Cannot shorten " + path).toStdString());
            received = length;
        }
        chunk.receivedBytes = received;
        chunk.percent = fractionOf(received, length);
    }

    // One object shared by all workers through a shared pointer, so it lives as long as the last
    // coroutine that uses it. It carries the live counters; the chunks variable here is only the
    // starting state.
    auto transfer = std::make_shared<PartTransfer>();
    transfer->taskId = taskId;
    transfer->url = current->url;
    transfer->savePath = savePath;
    transfer->total = totalBytes;
    transfer->chunks = chunks;
    transfer->lock = std::make_shared<AsyncMutex>();
    // Finished chunks get a token too, which keeps token and chunk positions equal; runPartWorker
    // uses one slot number for both lists.
    for (qsizetype i = 0; i < chunks.size(); ++i)
        transfer->tokens.append(std::make_shared<CancelToken>());
    m_progressLocks.insert(taskId, transfer->lock);
    m_cancelTokens.insert(taskId, transfer->tokens);
    for (const DownloadChunkModel &chunk : std::as_const(chunks))
        transfer->received += chunk.receivedBytes;
    transfer->windowStart = m_clock->nowMs();
    transfer->windowBase = transfer->received;
    co_await _emitDownloadProgress(chunks, true, transfer->received, taskId, totalBytes, 0);
    if (!self)
        co_return;

    // Complete chunks get no worker. If all are complete, for instance after an earlier run broke
    // off in the merge, the list is empty and control goes on to the merge.
    std::vector<QCoro::Task<void>> workers;
    for (qsizetype i = 0; i < chunks.size(); ++i)
        if (chunks[i].receivedBytes < lengthOf(chunks[i]))
            workers.push_back(runPartWorker(transfer, int(i)));
    const JoinedWorkers joined = co_await joinWorkers(std::move(workers));
    const std::exception_ptr firstFailure = joined.firstFailure;
    if (!self)
        co_return;
    // A failure takes precedence over a stop. The workers already turn transport errors during a
    // stop into a quiet return, so what arrives here is a failure of another sort or one without a
    // stop.
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (_isStopRequested(taskId)) {
        co_await _emitDownloadProgress(
            transfer->chunks, true, transfer->received, taskId, totalBytes, 0);
        co_return;
    }
    // A worker also ends without an error when its body closes early, so the chunks are summed
    // again before the merge is allowed.
    qint64 received = 0;
    qint64 expected = 0;
    for (const DownloadChunkModel &chunk : std::as_const(transfer->chunks)) {
        received += chunk.receivedBytes;
        expected += lengthOf(chunk);
    }
    if (received < expected)
        throw std::runtime_error(QString::fromLatin1("Download incomplete: %1 / %2 bytes")
                                     .arg(received)
                                     .arg(expected)
                                     .toStdString());
    const QList<DownloadChunkModel> finalChunks = transfer->chunks;
    co_await _mergePartFiles(finalChunks, savePath);
    if (!self)
        co_return;
    // The task can be removed or stopped while the merge runs; it is then not marked as completed.
    if (task(taskId) && !_isStopRequested(taskId))
        co_await storeCompleted(taskId, totalBytes, finalChunks);
}

// Fetches the rest of one chunk into its part file. A chunk covering 4000-7999 with 1500 bytes on
// disk asks for 5500-7999, and the answer must name exactly that range. The part file belongs to
// this worker alone, while the counters in transfer are shared with the other workers.
QCoro::Task<void> DownloadManagerIMPL::runPartWorker(
    std::shared_ptr<PartTransfer> transfer, int slot)
{
    QPointer self(this);
    // A snapshot from the start of the worker, used for the range and the open mode; the live
    // counter is transfer->chunks[slot].
    const DownloadChunkModel chunk = transfer->chunks[slot];
    const QString taskId = transfer->taskId;
    const qint64 from = chunk.start + chunk.receivedBytes;
    const QString path = _partPath(transfer->savePath, chunk.index);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::shared_ptr<CancelToken> token = transfer->tokens[slot];
    try {
        // Only a 206 will do, even for the first chunk, because a 200 would send the whole file
        // into a single part.
        const RequestOptions options
            = rangeRequestOptions(from, chunk.end, AcceptedStatus::only206, token);
        const HttpResponse answer = co_await m_downloadClient->get(transfer->url, options);
        if (!self)
            co_return;
        const std::shared_ptr<StreamedBody> body = answer.stream;
        if (_isStopRequested(taskId)) {
            body->abort();
            co_return;
        }
        // Checked before the part file is opened, so an answer for the wrong range cannot touch
        // bytes already on disk.
        if (!_contentRangeMatches(answer.headers, from, chunk.end, transfer->total)) {
            body->abort();
            throw invalidRange();
        }
        QFile file(path);
        // A fresh part is truncated, while a resumed one is appended to, matching the offset that
        // was added to the range start.
        const QIODevice::OpenMode mode = chunk.receivedBytes == 0
            ? QIODevice::WriteOnly | QIODevice::Truncate
            : QIODevice::WriteOnly | QIODevice::Append;
        if (!file.open(mode))
            throw std::runtime_error(
                ("Cannot open " + path + ": " + file.errorString()).toStdString());
        for (;;) {
            if (_isStopRequested(taskId)) {
                body->abort();
                break;
            }
            const QByteArray piece = co_await readBodyPiece(body, token);
            if (!self)
                co_return;
            if (piece.isEmpty())
                break;
            if (_isStopRequested(taskId)) {
                body->abort();
                break;
            }
            appendPiece(file, piece);
            // The write above needs no lock, but the counters do. The guard lasts to the end of
            // this pass, across the progress call, so updates go out one at a time with matching
            // numbers, and it is released before the next read from the network.
            AsyncMutex::Guard guard = co_await transfer->lock->lock();
            if (!self)
                co_return;
            DownloadChunkModel &mine = transfer->chunks[slot];
            mine.receivedBytes += piece.size();
            mine.percent = fractionOf(mine.receivedBytes, lengthOf(mine));
            transfer->received += piece.size();
            const qint64 now = m_clock->nowMs();
            // The window belongs to the whole transfer: received sums the pieces of all workers,
            // so the speed is that of the file and not of this part.
            if (now - transfer->windowStart > m_timings.speedWindow - 1) {
                transfer->speed = double(transfer->received - transfer->windowBase)
                    / (double(now - transfer->windowStart) / 1000.0);
                transfer->windowBase = transfer->received;
                transfer->windowStart = now;
            }
            if (now - transfer->lastEmit > m_timings.progressInterval) {
                transfer->lastEmit = now;
                // Persisting is considered only when an update is due anyway, so the store is
                // written no more often than progress is shown.
                const bool persist = now - transfer->lastPersist > m_timings.persistInterval;
                if (persist)
                    transfer->lastPersist = now;
                co_await _emitDownloadProgress(transfer->chunks, persist, transfer->received,
                    taskId, transfer->total, transfer->speed);
                if (!self)
                    co_return;
            }
        }
    } catch (const TransportError &error) {
        // A halt cancels the request; the part file keeps what arrived.
        if (error.kind == TransportErrorKind::cancel || (self && _isStopRequested(taskId)))
            co_return;
        // Other transport errors, such as a lost connection, leave as this worker's failure. Disk
        // errors and a wrong range are not TransportErrors and pass this handler by.
        throw;
    }
}

// Joins the parts in a side file and replaces the target only after the size is confirmed. The
// parts are deleted last, so a failure at any earlier step leaves them for another attempt. The
// chunks have to be listed in file order, as they are written in list order.
QCoro::Task<void> DownloadManagerIMPL::_mergePartFiles(
    QList<DownloadChunkModel> chunks, QString savePath)
{
    // Left over from a merge that was interrupted; it is rebuilt from the parts, not continued.
    const QString merging = savePath + QString::fromLatin1(".merging");
    if (QFileInfo::exists(merging))
        QFile::remove(merging);
    qint64 expected = 0;
    {
        QFile out(merging);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("Cannot open " + merging).toStdString());
        for (const DownloadChunkModel &chunk : std::as_const(chunks)) {
            QFile part(_partPath(savePath, chunk.index));
            if (!part.exists())
                throw std::runtime_error(
                    ("Missing part file " + QString::number(chunk.index)).toStdString());
            if (!part.open(QIODevice::ReadOnly))
                throw std::runtime_error(("Cannot read " + part.fileName()).toStdString());
            while (!part.atEnd()) {
                // Blocks of 1 MiB keep memory use independent of the part size.
                const QByteArray block = part.read(1 << 20);
                // An empty block counts as a failure only together with an error.
                if (block.isEmpty() && part.error() != QFileDevice::NoError)
                    throw std::runtime_error(("Cannot read " + part.fileName()).toStdString());
                appendPiece(out, block);
            }
            expected += lengthOf(chunk);
        }
    }
    // The scope above has closed the output by now, so the size on disk is final.
    if (QFileInfo(merging).size() != expected)
        throw DownloadFailure(QString::fromLatin1("incomplete"),
            QString::fromLatin1("Merged file size did not match the expected size."));
    // QFile::rename does not overwrite an existing file, so the old target has to be removed
    // first.
    if (QFileInfo::exists(savePath) && !QFile::remove(savePath))
        throw std::runtime_error(("Cannot replace " + savePath).toStdString());
    if (!QFile::rename(merging, savePath))
        throw std::runtime_error(("Cannot move the merged file to " + savePath).toStdString());
    // The count works as an index limit because createChunks numbers the chunks from 0 without
    // gaps.
    co_await _deletePartFiles(savePath, chunks.size());
}

} // namespace zuvo
