// The download manager's scheduler: the waiting queue, the start-up sequence of one transfer,
// retries and their classification, offline resume, space reservation and the background lease.
#include "share/download_manager/download_manager.h"

#include "core/network/transport_error.h"
#include "core/utils/detach.h"
#include "share/download_manager/download_paths.h"
#include "share/download_manager/transfer_helpers.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zuvo {

namespace {

constexpr qint64 kSpaceMargin = 52428800;

// The server names another file than the task's bytes came from: by its entity tag when both
// sides have one, else by its modification stamp.
bool remoteFileChanged(const DownloadTaskModel &task, const RemoteFileMetadata &metadata)
{
    if (task.etag && metadata.etag)
        return *task.etag != *metadata.etag;
    if (task.lastModified && metadata.lastModified)
        return *task.lastModified != *metadata.lastModified;
    return false;
}

QString failureWhat(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) { }
    return QString::fromLatin1("unknown error");
}

bool isCancellation(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        return error.kind == TransportErrorKind::cancel;
    } catch (...) { }
    return false;
}

std::optional<int> clientErrorStatus(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        if (error.kind == TransportErrorKind::badResponse && error.response
            && error.response->statusCode >= 400 && error.response->statusCode <= 499)
            return error.response->statusCode;
    } catch (...) { }
    return std::nullopt;
}

bool isFinalCode(const QString &code)
{
    static const QStringList finals { QStringLiteral("no_space"), QStringLiteral("range_mismatch"),
        QStringLiteral("invalid_media"), QStringLiteral("background_unavailable"),
        QStringLiteral("notification_permission") };
    return finals.contains(code);
}

bool isCodedFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadFailure &) {
        return true;
    } catch (...) { }
    return false;
}

DownloadFailure noSpace()
{
    return DownloadFailure(QString::fromLatin1("no_space"),
        QString::fromLatin1("There is not enough storage for this download."));
}

// The id's hash, the same in every run (qHash is seeded per process).
quint32 stableHash(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

void DownloadManagerIMPL::step(const QString &name) const
{
    if (m_stepHook)
        m_stepHook(name);
}

// ---- Queue -------------------------------------------------------------------------------

void DownloadManagerIMPL::finishQueued(const QString &taskId)
{
    if (const std::shared_ptr<AsyncEvent> done = m_queuedCompletions.take(taskId))
        done->set();
}

void DownloadManagerIMPL::drainQueue()
{
    while (m_active.size() < m_settings.maxActive() && !m_queue.isEmpty()) {
        const QString id = m_queue.takeFirst();
        if (m_stopRequests.contains(id)) {
            finishQueued(id);
            continue;
        }
        launch(id);
    }
    detach(_syncForeground(), "download foreground sync");
}

void DownloadManagerIMPL::launch(const QString &taskId)
{
    m_active.insert(taskId);
    detach(runLaunched(taskId), "download launch");
}

QCoro::Task<void> DownloadManagerIMPL::runLaunched(QString taskId)
{
    QPointer self(this);
    try {
        QCoro::Task<void> transfer = _startNow(taskId);
        co_await _runTracked(taskId, std::move(transfer));
    } catch (const std::exception &error) {
        if (self)
            downloadLog(QString::fromLatin1("Download launch failed (") + taskId
                + QString::fromLatin1("): ") + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
    if (!self)
        co_return;
    finishQueued(taskId);
    m_active.remove(taskId);
    drainQueue();
}

// ---- Start-up sequence -------------------------------------------------------------------

QCoro::Task<void> DownloadManagerIMPL::storeTask(DownloadTaskModel task)
{
    co_await updateTask(std::move(task), true, true);
}

QCoro::Task<void> DownloadManagerIMPL::_startNow(QString taskId)
{
    QPointer self(this);
    if (m_running.contains(taskId))
        co_return;
    m_running.insert(taskId);
    m_stopRequests.remove(taskId);
    std::exception_ptr passOn;
    try {
        co_await startupSteps(taskId);
    } catch (...) {
        passOn = std::current_exception();
    }
    if (!self)
        co_return;
    if (passOn) {
        downloadLog(QString::fromLatin1("===========Start Dl Error==============="));
        downloadLog(failureWhat(passOn));
        try {
            const std::optional<DownloadTaskModel> current = task(taskId);
            if (!current || isDeleting(taskId)) {
                passOn = nullptr;
            } else if (_isStopRequested(taskId)) {
                downloadLog(QString::fromLatin1("DOWNLOAD PAUSED"));
                passOn = nullptr;
            } else if (isCancellation(passOn)) {
                passOn = nullptr;
            } else if (_isOfflineError(passOn)) {
                DownloadTaskModel paused = current->pauseDownloadSession(m_clock->now());
                paused.status = DownloadStatusEnum::paused;
                paused.pauseReason = QString::fromLatin1("offline");
                paused.lastError = _errorCode(passOn);
                co_await storeTask(paused);
                if (!self)
                    co_return;
                scheduleOfflineResume(taskId);
                passOn = nullptr;
            } else if (current->status != DownloadStatusEnum::paused) {
                const QString code = _errorCode(passOn);
                DownloadTaskModel ended = current->pauseDownloadSession(m_clock->now());
                ended.lastError = code;
                if (code == QLatin1String("background_unavailable")
                    || code == QLatin1String("notification_permission")) {
                    ended.status = DownloadStatusEnum::paused;
                    ended.pauseReason = QString::fromLatin1("permission");
                } else {
                    ended.status = DownloadStatusEnum::failed;
                    ended.pauseReason = QString::fromLatin1("error");
                }
                co_await storeTask(ended);
                if (!self)
                    co_return;
                passOn = nullptr;
            } else {
                passOn = nullptr;
            }
        } catch (...) {
            passOn = std::current_exception();
        }
        // A store that failed after a wait may have outlived the manager.
        if (!self)
            co_return;
    }
    co_await endStep(taskId);
    if (passOn)
        std::rethrow_exception(passOn);
}

QCoro::Task<void> DownloadManagerIMPL::startupSteps(QString taskId)
{
    QPointer self(this);
    std::optional<DownloadTaskModel> current = task(taskId);
    if (!current || current->status == DownloadStatusEnum::downloading
        || current->status == DownloadStatusEnum::completed)
        co_return;
    // The path comes from the task box: nothing is written outside the download folder.
    if (!DownloadPaths::isRemovable(m_downloadRoot, current->savePath))
        throw DownloadPathError("The download path lies outside the download folder.");
    m_committed.remove(taskId);
    m_freshWorkingFiles.remove(taskId);
    const QString workPath = current->savePath + QString::fromLatin1(".download");

    if (current->engineVersion == 2) {
        if (co_await _recoverV2Completed(*current))
            co_return;
        if (!self)
            co_return;
        current = task(taskId);
        if (!current)
            co_return;
    }
    // A finished target counts only where no manifest could have refused it.
    if (current->engineVersion == 2 && current->storageMode == QLatin1String("preallocated")
        && current->totalBytes && QFileInfo(current->savePath).exists()
        && QFileInfo(current->savePath).size() == *current->totalBytes) {
        const std::optional<DownloadResumeManifest> manifest
            = co_await m_manifests.load(current->savePath);
        if (!self)
            co_return;
        bool accepted = !manifest;
        if (accepted && current->expectedSha256 && !current->expectedSha256->isEmpty()) {
            const QString hash = co_await _sha256File(current->savePath);
            if (!self)
                co_return;
            accepted = hash == current->expectedSha256->toLower();
        }
        if (accepted) {
            const DownloadTaskModel latest = task(taskId).value_or(*current);
            DownloadTaskModel done = latest.completeDownloadSession();
            const QList<DownloadChunkModel> chunks = latest.progressModel
                ? latest.progressModel->chunks
                : QList<DownloadChunkModel> {};
            done.progressModel = DownloadProgressModel { .receivedBytes = *latest.totalBytes,
                .percent = 1.0,
                .speed = 0,
                .writeSpeed = 0,
                .chunks = chunks };
            done.status = DownloadStatusEnum::completed;
            done.lastError.reset();
            co_await storeTask(done);
            co_return;
        }
    }

    DownloadTaskModel pending = *current;
    pending.status = DownloadStatusEnum::pending;
    pending.lastError.reset();
    co_await storeTask(pending);
    if (!self)
        co_return;
    QDir().mkpath(QFileInfo(pending.savePath).absolutePath());

    RemoteFileMetadata metadata;
    std::exception_ptr probeFailure;
    try {
        metadata = co_await _getRemoteMetadata(pending.url);
    } catch (...) {
        probeFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (probeFailure) {
        if (!clientErrorStatus(probeFailure))
            std::rethrow_exception(probeFailure);
        const bool refreshed = co_await _refreshTaskUrl(taskId);
        if (!self)
            co_return;
        const std::optional<DownloadTaskModel> latest = task(taskId);
        if (!refreshed || !latest)
            std::rethrow_exception(probeFailure);
        metadata = co_await _getRemoteMetadata(latest->url);
        if (!self)
            co_return;
    }

    current = task(taskId);
    if (!current)
        co_return;
    DownloadTaskModel probed = *current;
    // Compared before the server's validators replace the stored ones: bytes of another file
    // must not be resumed.
    if ((probed.totalBytes && *probed.totalBytes != metadata.size)
        || remoteFileChanged(probed, metadata)) {
        co_await _resetPartialFiles(probed);
        if (!self)
            co_return;
        probed.progressModel = DownloadProgressModel { .receivedBytes = 0, .percent = 0.0 };
        probed.artifactSha256.reset();
    }
    const int connections
        = std::clamp(int(probed.connections.value_or(m_settings.connections())), 1, 16);
    probed.totalBytes = metadata.size;
    probed.etag = metadata.etag;
    probed.lastModified = metadata.lastModified;
    probed.connections = connections;
    co_await storeTask(probed);
    if (!self)
        co_return;
    const qint64 total = metadata.size;

    const bool ranges = co_await _supportsByteRanges(probed.url);
    if (!self)
        co_return;
    current = task(taskId);
    if (!current)
        co_return;
    const bool storedChunks = current->progressModel && !current->progressModel->chunks.isEmpty();
    const int deviceParts = co_await _getDevicePartCount();
    if (!self)
        co_return;
    int partCount = storedChunks ? int(current->progressModel->chunks.size())
                                 : decidePartCount(total, deviceParts);
    bool severalParts = ranges && partCount > 1;
    const QString mode = co_await _resolveStorageMode(*current);
    if (!self)
        co_return;
    current = task(taskId);
    if (!current)
        co_return;
    DownloadTaskModel withMode = *current;
    withMode.storageMode = mode;
    co_await storeTask(withMode);
    if (!self)
        co_return;
    downloadLog(QString::fromLatin1("DL mode => storage=") + mode + QString::fromLatin1(" multi=")
        + QString::fromLatin1(severalParts ? "true" : "false")
        + QString::fromLatin1(" supportsRange=") + QString::fromLatin1(ranges ? "true" : "false")
        + QString::fromLatin1(" parts=") + QString::number(partCount));

    if (!(co_await reserveSpace(taskId, total)))
        throw noSpace();
    if (!self)
        co_return;

    // Drops what the stored layout claims and decides the part count anew.
    auto switchToParts = [&](DownloadTaskModel model) {
        model.storageMode = QString::fromLatin1("legacyParts");
        model.engineVersion = 1;
        if (model.progressModel)
            model.progressModel = DownloadProgressModel { .receivedBytes = 0, .percent = 0.0 };
        return model;
    };
    if (mode == QLatin1String("preallocated")) {
        const QFileInfo working(workPath);
        // Preallocation vouches for a length, never for bytes.
        if (!working.exists() || working.size() != total)
            m_freshWorkingFiles.insert(taskId);
        AsyncMutex::Guard disk = co_await m_diskLock.lock();
        if (!self)
            co_return;
        std::optional<QString> unavailable;
        try {
            const bool done = co_await m_fileStore->preallocate(workPath, total);
            if (!self)
                co_return;
            if (!done)
                throw UnsupportedOperationError("Preallocation is unavailable.");
            m_spaceReservations.remove(taskId);
        } catch (const DownloadFileError &) {
            throw;
        } catch (const std::exception &error) {
            unavailable = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        disk.release();
        if (unavailable) {
            downloadLog(QString::fromLatin1("Preallocation unavailable, using legacy parts: ")
                + *unavailable);
            if (QFileInfo::exists(workPath))
                QFile::remove(workPath);
            m_freshWorkingFiles.remove(taskId);
            current = task(taskId);
            if (!current)
                co_return;
            const DownloadTaskModel switched = switchToParts(*current);
            co_await storeTask(switched);
            if (!self)
                co_return;
            partCount = decidePartCount(total, deviceParts);
            severalParts = ranges && partCount > 1;
        }
    }

    if (_isStopRequested(taskId)) {
        if (const std::optional<DownloadTaskModel> latest = task(taskId)) {
            DownloadTaskModel paused = latest->pauseDownloadSession(m_clock->now());
            paused.status = DownloadStatusEnum::paused;
            co_await storeTask(paused);
        }
        co_return;
    }
    co_await startForeground(taskId);
    if (!self || _isStopRequested(taskId))
        co_return;

    current = task(taskId);
    if (!current)
        co_return;
    DownloadTaskModel downloading = *current;
    downloading.downloadStartedAt = m_clock->now();
    downloading.status = DownloadStatusEnum::downloading;
    downloading.validationState = QString::fromLatin1("downloading");
    downloading.pauseReason.reset();
    downloading.lastError.reset();
    co_await storeTask(downloading);
    if (!self)
        co_return;

    if (downloading.engineVersion == 2 && downloading.storageMode == QLatin1String("preallocated")
        && !ranges) {
        const std::optional<DownloadResumeManifest> manifest
            = co_await m_manifests.load(downloading.savePath);
        if (!self)
            co_return;
        qint64 durable = 0;
        if (manifest)
            for (const DownloadChunkModel &chunk : manifest->chunks)
                durable += chunk.receivedBytes;
        if (durable > 0)
            throw DownloadFailure(QString::fromLatin1("range_mismatch"),
                QString::fromLatin1("The server stopped supporting resumable byte ranges."));
        co_await _resetPartialFiles(downloading);
        if (!self)
            co_return;
        current = task(taskId);
        if (!current)
            co_return;
        const DownloadTaskModel switched = switchToParts(*current);
        co_await storeTask(switched);
        if (!self)
            co_return;
        partCount = decidePartCount(total, deviceParts);
        severalParts = ranges && partCount > 1;
    }

    current = task(taskId);
    if (!current)
        co_return;
    const bool preallocated = current->storageMode == QLatin1String("preallocated");
    TransferAction action;
    if (current->engineVersion == 2 && preallocated) {
        action = [this, taskId, total] { return _startV2Preallocated(taskId, total); };
    } else if (preallocated) {
        const int parts = severalParts ? partCount : 1;
        action = [this, taskId, total, parts, ranges] {
            return _startPreallocated(parts, ranges, taskId, total);
        };
    } else if (severalParts) {
        action = [this, taskId, total, partCount] {
            return _startMultiChunk(partCount, taskId, total);
        };
    } else {
        if (!QFileInfo::exists(current->savePath)) {
            QFile created(current->savePath);
            if (!created.open(QIODevice::WriteOnly))
                throw DownloadFileError(("Cannot create " + current->savePath).toStdString());
        }
        action = [this, taskId, total] { return _startSingleStream(taskId, total); };
    }
    co_await _runTransferWithRetry(taskId, action);
}

QCoro::Task<void> DownloadManagerIMPL::endStep(QString taskId)
{
    QPointer self(this);
    m_running.remove(taskId);
    m_cancelTokens.remove(taskId);
    m_progressLocks.remove(taskId);
    m_lastForegroundSync.remove(taskId);
    m_spaceReservations.remove(taskId);
    m_freshWorkingFiles.remove(taskId);
    co_await _syncForeground();
    if (!self)
        co_return;
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current || current->status != DownloadStatusEnum::completed)
        co_return;
    try {
        const DownloadNotificationTask shown { .taskId = taskId,
            .notificationId
            = current->notificationId.value_or(DownloadNotificationTask::kNoNotificationId),
            .fileName = current->fileName,
            .receivedBytes = current->totalBytes.value_or(0),
            .totalBytes = current->totalBytes.value_or(0),
            .downloading = false,
            .pausedOrFailed = false };
        co_await m_lease->showCompleted(shown);
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download completion notice failed: ")
            + QString::fromUtf8(error.what()));
    }
}

// ---- Retries and their classification ----------------------------------------------------

QCoro::Task<void> DownloadManagerIMPL::_runTransferWithRetry(QString taskId, TransferAction action)
{
    QPointer self(this);
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await action();
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Committed is final: the target is the finished file, whatever failed after it.
        if (_isStopRequested(taskId) || isCancellation(failure) || m_committed.contains(taskId))
            std::rethrow_exception(failure);
        if (clientErrorStatus(failure)) {
            const bool refreshed = co_await _refreshTaskUrl(taskId);
            if (!self)
                co_return;
            if (!refreshed || attempt == 2)
                std::rethrow_exception(failure);
            continue;
        }
        if (isCodedFailure(failure) && isFinalCode(_errorCode(failure)))
            std::rethrow_exception(failure);
        if (attempt == 2)
            std::rethrow_exception(failure);
        co_await m_clock->sleep(500 * (qint64(1) << attempt));
        if (!self)
            co_return;
    }
}

QString DownloadManagerIMPL::_errorCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadFailure &error) {
        return error.code;
    } catch (const TransportError &error) {
        switch (error.kind) {
        case TransportErrorKind::connectionTimeout:
        case TransportErrorKind::sendTimeout:
        case TransportErrorKind::receiveTimeout:
            return QString::fromLatin1("timeout");
        case TransportErrorKind::connectionError:
            return QString::fromLatin1("connection");
        case TransportErrorKind::badResponse:
            return QString::fromLatin1("http_")
                + QString::number(error.response ? error.response->statusCode : 0);
        default:
            return QString::fromLatin1("network");
        }
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        if (text.contains(QLatin1String("NOT_ENOUGH_STORAGE"))
            || text.contains(QLatin1String("NOT ENOUGH STORAGE")))
            return QString::fromLatin1("no_space");
    } catch (...) { }
    return QString::fromLatin1("unknown");
}

bool DownloadManagerIMPL::_isOfflineError(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadFailure &error) {
        return error.code == QLatin1String("network") || error.code == QLatin1String("timeout");
    } catch (const TransportError &error) {
        return error.kind == TransportErrorKind::connectionError
            || error.kind == TransportErrorKind::connectionTimeout
            || error.kind == TransportErrorKind::receiveTimeout;
    } catch (...) { }
    return false;
}

// ---- Offline resume ----------------------------------------------------------------------

void DownloadManagerIMPL::scheduleOfflineResume(const QString &taskId)
{
    const quint64 generation = ++m_offlineGeneration;
    m_offlineResumes.insert(taskId, generation);
    const qint64 delay = 5000 + qint64(stableHash(taskId) % 2500u);
    detach(runOfflineResume(taskId, generation, delay), "download offline resume");
}

QCoro::Task<void> DownloadManagerIMPL::runOfflineResume(
    QString taskId, quint64 generation, qint64 delay)
{
    QPointer self(this);
    co_await m_clock->sleep(delay);
    if (!self || m_offlineResumes.value(taskId) != generation)
        co_return;
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current || current->status != DownloadStatusEnum::paused
        || current->pauseReason != QLatin1String("offline")) {
        m_offlineResumes.remove(taskId);
        co_return;
    }
    std::optional<RemoteFileMetadata> metadata;
    try {
        metadata = co_await _getRemoteMetadata(current->url);
    } catch (const std::exception &) { }
    if (!self || m_offlineResumes.value(taskId) != generation)
        co_return;
    if (!metadata) {
        scheduleOfflineResume(taskId);
        co_return;
    }
    const std::optional<DownloadTaskModel> latest = task(taskId);
    if (!latest)
        co_return;
    const bool sizeFits = !latest->totalBytes || *latest->totalBytes == metadata->size;
    const bool etagFits = !latest->etag || !metadata->etag || *latest->etag == *metadata->etag;
    m_offlineResumes.remove(taskId);
    if (!sizeFits || !etagFits) {
        DownloadTaskModel failed = *latest;
        failed.status = DownloadStatusEnum::failed;
        failed.pauseReason = QString::fromLatin1("error");
        failed.lastError = QString::fromLatin1("range_mismatch");
        co_await storeTask(failed);
        co_return;
    }
    detach(start(taskId), "download offline restart");
}

// ---- Space -------------------------------------------------------------------------------

QCoro::Task<bool> DownloadManagerIMPL::reserveSpace(QString taskId, qint64 totalBytes)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current)
        co_return false;
    const QFileInfo working(current->savePath + QString::fromLatin1(".download"));
    qint64 need = 0;
    if (!working.exists() || working.size() < totalBytes) {
        const qint64 received = current->progressModel ? current->progressModel->receivedBytes : 0;
        need = std::clamp<qint64>(totalBytes - received, 0, totalBytes);
    }
    AsyncMutex::Guard disk = co_await m_diskLock.lock();
    if (!self)
        co_return false;
    qint64 others = 0;
    for (auto it = m_spaceReservations.cbegin(); it != m_spaceReservations.cend(); ++it)
        if (it.key() != taskId)
            others += it.value();
    const double megabytes
        = m_volumeSpace->freeMegabytes(QFileInfo(current->savePath).absolutePath()).value_or(0);
    const qint64 free = qint64(megabytes * 1024 * 1024);
    if (free > others + need + kSpaceMargin) {
        m_spaceReservations.insert(taskId, need);
        co_return true;
    }
    m_spaceReservations.remove(taskId);
    co_return false;
}

// ---- Background lease --------------------------------------------------------------------

QCoro::Task<void> DownloadManagerIMPL::startForeground(QString taskId)
{
    QPointer self(this);
    const QString message
        = QString::fromLatin1("The background download service could not be started.");
    try {
        const bool permitted = co_await m_permissions->hasNotificationPermission();
        if (!self)
            co_return;
        if (!permitted) {
            const QString answer = co_await m_permissions->requestNotificationPermission(false);
            if (!self)
                co_return;
            if (answer != QLatin1String("granted"))
                throw DownloadFailure(QString::fromLatin1("notification_permission"),
                    QString::fromLatin1(
                        "Notification permission is required for background downloads."));
        }
        const std::optional<DownloadTaskModel> current = task(taskId);
        const QString text = QString::fromLatin1("Downloading episode ")
            + QString::number(current ? current->episode : 0);
        const QString title = QString::fromLatin1("Zuvo");
        if (!(co_await m_lease->ensureStarted(text, title)))
            throw DownloadFailure(QString::fromLatin1("background_unavailable"), message);
    } catch (const DownloadFailure &) {
        throw;
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Could not start download foreground service: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
        throw DownloadFailure(QString::fromLatin1("background_unavailable"), message);
    }
}

QCoro::Task<void> DownloadManagerIMPL::_syncForeground()
{
    QPointer self(this);
    try {
        QList<DownloadTaskModel> shown;
        for (const DownloadTaskModel &task : tasks())
            if (task.status == DownloadStatusEnum::downloading || m_queue.contains(task.episodeId)
                || (task.status == DownloadStatusEnum::paused
                    && task.pauseReason == QLatin1String("systemTimeout")))
                shown.append(task);
        if (shown.isEmpty()) {
            m_lastSync.reset();
            co_await m_lease->stopForeground();
            co_return;
        }
        qint64 received = 0;
        qint64 total = 0;
        bool anyDownloading = false;
        bool anyStopped = false;
        QList<DownloadNotificationTask> records;
        for (const DownloadTaskModel &task : std::as_const(shown)) {
            const qint64 bytes = task.progressModel ? task.progressModel->receivedBytes : 0;
            const bool downloading = task.status == DownloadStatusEnum::downloading;
            const bool stopped = task.status == DownloadStatusEnum::paused
                || task.status == DownloadStatusEnum::failed;
            received += bytes;
            total += task.totalBytes.value_or(0);
            anyDownloading = anyDownloading || downloading;
            anyStopped = anyStopped || stopped;
            records.append(DownloadNotificationTask { .taskId = task.episodeId,
                .notificationId
                = task.notificationId.value_or(DownloadNotificationTask::kNoNotificationId),
                .fileName = task.fileName,
                .receivedBytes = bytes,
                .totalBytes = task.totalBytes.value_or(0),
                .downloading = downloading,
                .pausedOrFailed = stopped });
        }
        const qint64 percent = total >= 1 ? qint64(double(received) / double(total) * 100) : 0;
        const QString text = QString::number(shown.size()) + QString::fromUtf8(" download(s) — ")
            + QString::number(percent) + QLatin1Char('%');
        m_lastSync = ForegroundSync { anyDownloading, anyStopped, records, text };
        const QString title = QString::fromLatin1("Zuvo");
        co_await m_lease->sync(anyDownloading, anyStopped, records, text, title);
        if (!self)
            co_return;
        co_await heartbeat();
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download foreground sync failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

QCoro::Task<void> DownloadManagerIMPL::heartbeat()
{
    // The lease has no keep-alive call of its own: the last sync says the same again.
    try {
        if (const std::optional<ForegroundSync> last = m_lastSync)
            co_await m_lease->sync(last->anyDownloading, last->anyStopped, last->tasks, last->text,
                QString::fromLatin1("Zuvo"));
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download heartbeat failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

void DownloadManagerIMPL::handleBackgroundAction(const QString &action)
{
    try {
        const qsizetype colon = action.indexOf(QLatin1Char(':'));
        const QString prefix = colon > 0 ? action.left(colon) : action;
        const QString argument = colon > 0 ? action.mid(colon + 1) : QString();
        const QList<QString> active(m_active.cbegin(), m_active.cend());
        if (colon <= 0 && action == QLatin1String("pauseAll")) {
            for (const QString &id : active)
                detach(_pauseWithReason(id, QString::fromLatin1("user")), "download pause all");
        } else if (colon <= 0 && action == QLatin1String("resumeAll")) {
            for (const DownloadTaskModel &task : tasks())
                if (task.status == DownloadStatusEnum::paused
                    || task.status == DownloadStatusEnum::failed)
                    detach(start(task.episodeId), "download resume all");
        } else if (colon > 0 && prefix == QLatin1String("interrupt")) {
            const QString reason = argument == QLatin1String("timeout")
                ? QString::fromLatin1("systemTimeout")
                : QString::fromLatin1("error");
            for (const QString &id : active)
                detach(_pauseWithReason(id, reason), "download interrupt");
        } else if (colon > 0 && prefix == QLatin1String("pause")) {
            detach(pause(argument), "download pause action");
        } else if (colon > 0 && prefix == QLatin1String("resume")) {
            detach(start(argument), "download resume action");
        }
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download background action failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

void DownloadManagerIMPL::handleInterruption(BackgroundLeaseFailure failure)
{
    try {
        const QString reason = failure == BackgroundLeaseFailure::timeout
                || failure == BackgroundLeaseFailure::quotaExhausted
            ? QString::fromLatin1("systemTimeout")
            : QString::fromLatin1("error");
        const QList<QString> active(m_active.cbegin(), m_active.cend());
        for (const QString &id : active)
            detach(_pauseWithReason(id, reason), "download interruption");
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download background interruption handling failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

} // namespace zuvo
