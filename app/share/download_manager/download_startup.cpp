// The start-up sequence of one transfer: the task's checks and probes, the decisions on parts and
// storage, space and the working file, the permission and the background lease, up to the plan
// that an engine runs.
#include "share/download_manager/download_startup.h"

#include "core/network/transport_error.h"
#include "share/download_manager/checkpoint_recovery.h"
#include "share/download_manager/checkpointed_transfer_engine.h"
#include "share/download_manager/download_disk_reservations.h"
#include "share/download_manager/download_paths.h"
#include "share/download_manager/download_server_probes.h"
#include "share/download_manager/download_settings.h"
#include "share/download_manager/resume/download_resume_manifest.h"
#include "share/download_manager/transfer_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace zuvo {

namespace {

// The server names another file than the task's bytes came from: by its entity tag when both
// sides have one, else by its modification stamp.
bool remoteFileChanged(const DownloadTaskModel &task, const RemoteFileMetadata &metadata)
{
    // When both tags are present they decide alone: equal tags mean an unchanged file even if the
    // modification stamps differ.
    if (task.etag && metadata.etag)
        return *task.etag != *metadata.etag;
    if (task.lastModified && metadata.lastModified)
        return *task.lastModified != *metadata.lastModified;
    // With no validator known to both sides there is nothing to compare, and only the size check
    // in prepare can still reveal another file.
    return false;
}

DownloadFailure noSpace()
{
    return DownloadFailure(QString::fromLatin1("no_space"),
        QString::fromLatin1("There is not enough storage for this download."));
}

} // namespace

DownloadStartup::DownloadStartup(Parts parts)
    : m_parts(std::move(parts))
{ }

// Gives a plan when an engine should run and an empty result when there is nothing to start: the
// task is gone, running, finished or stopped, or this object was destroyed during a wait. Failures
// are thrown. Because the task can change during a wait, self is checked and the task read again
// before its stored state is relied on; writing back an older copy would undo changes made
// meanwhile.
QCoro::Task<std::optional<TransferPlan>> DownloadStartup::prepare(QString taskId)
{
    QPointer self(this);
    std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
    if (!current || current->status == DownloadStatusEnum::downloading
        || current->status == DownloadStatusEnum::completed)
        co_return std::nullopt;
    // The path comes from the task box: nothing is written outside the download folder.
    if (!DownloadPaths::isRemovable(m_parts.downloadRoot, current->savePath))
        throw DownloadPathError("The download path lies outside the download folder.");
    m_parts.marks.forget(taskId);
    // reserveSpace builds the same name on its own, so the suffix has to be changed in both
    // places.
    const QString workPath = current->savePath + QString::fromLatin1(".download");

    if (current->engineVersion == 2) {
        // True means that recovery settled the task and no transfer is needed. Otherwise the task
        // is read again below, since recovery had the chance to change it.
        if (co_await m_parts.recovery._recoverV2Completed(*current))
            co_return std::nullopt;
        if (!self)
            co_return std::nullopt;
        current = m_parts.host.task(taskId);
        if (!current)
            co_return std::nullopt;
    }
    // A finished target counts only where no manifest could have refused it.
    if (current->engineVersion == 2 && current->storageMode == QLatin1String("preallocated")
        && current->totalBytes && QFileInfo(current->savePath).exists()
        && QFileInfo(current->savePath).size() == *current->totalBytes) {
        const std::optional<DownloadResumeManifest> manifest
            = co_await m_parts.manifests.load(current->savePath);
        if (!self)
            co_return std::nullopt;
        // If a manifest exists, a matching size is not enough and the task goes on through the
        // normal sequence. Without one, size decides alone unless the task also carries an
        // expected hash.
        bool accepted = !manifest;
        if (accepted && current->expectedSha256 && !current->expectedSha256->isEmpty()) {
            const QString hash
                = co_await CheckpointedTransferEngine::_sha256File(current->savePath);
            if (!self)
                co_return std::nullopt;
            // The expected hash is lower-cased so that its letter case does not matter in the
            // comparison with the computed one.
            accepted = hash == current->expectedSha256->toLower();
        }
        if (accepted) {
            const DownloadTaskModel latest = m_parts.host.task(taskId).value_or(*current);
            DownloadTaskModel done = latest.completeDownloadSession();
            // The chunk list is carried over into the finished progress, which is otherwise
            // rebuilt from scratch.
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
            co_await m_parts.host.updateTask(done, true, true);
            co_return std::nullopt;
        }
    }

    DownloadTaskModel pending = *current;
    pending.status = DownloadStatusEnum::pending;
    pending.lastError.reset();
    co_await m_parts.host.updateTask(pending, true, true);
    if (!self)
        co_return std::nullopt;
    // The folder has to exist before the working file or the target is created in it further down.
    QDir().mkpath(QFileInfo(pending.savePath).absolutePath());

    RemoteFileMetadata metadata;
    // C++ does not allow co_await inside a catch handler, so the error is kept here and dealt with
    // after the block, where the link can be refreshed.
    std::exception_ptr probeFailure;
    try {
        metadata = co_await m_parts.probes._getRemoteMetadata(pending.url);
    } catch (...) {
        probeFailure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (probeFailure) {
        // Only a client error status suggests that the link itself is dead. Other failures go
        // straight to the caller, as a new link would not help.
        if (!clientErrorStatus(probeFailure))
            std::rethrow_exception(probeFailure);
        const bool refreshed = co_await m_parts.probes._refreshTaskUrl(taskId);
        if (!self)
            co_return std::nullopt;
        const std::optional<DownloadTaskModel> latest = m_parts.host.task(taskId);
        // The caller gets the original probe error, not the fact that the refresh failed.
        if (!refreshed || !latest)
            std::rethrow_exception(probeFailure);
        // Not guarded a second time: if the fresh link fails too, its error reaches the caller, so
        // a start refreshes the link at most once.
        metadata = co_await m_parts.probes._getRemoteMetadata(latest->url);
        if (!self)
            co_return std::nullopt;
    }

    // A refresh stores the new address in the task, so the copy taken before the probe may hold
    // the old one.
    current = m_parts.host.task(taskId);
    if (!current)
        co_return std::nullopt;
    DownloadTaskModel probed = *current;
    // Compared before the server's validators replace the stored ones: bytes of another file
    // must not be resumed.
    if ((probed.totalBytes && *probed.totalBytes != metadata.size)
        || remoteFileChanged(probed, metadata)) {
        co_await m_parts.host._resetPartialFiles(probed);
        if (!self)
            co_return std::nullopt;
        // This copy was taken before the reset and still holds the old progress, which the update
        // below would otherwise write back. For example, with 500 bytes stored and 520 reported by
        // the server, the task restarts at 0 of 520.
        probed.progressModel = DownloadProgressModel { .receivedBytes = 0, .percent = 0.0 };
        probed.artifactSha256.reset();
    }
    // The task's own number goes before the setting, and both are held to 1 to 16: a stored 32
    // becomes 16.
    const int connections
        = std::clamp(int(probed.connections.value_or(m_parts.settings.connections())), 1, 16);
    probed.totalBytes = metadata.size;
    probed.etag = metadata.etag;
    probed.lastModified = metadata.lastModified;
    probed.connections = connections;
    co_await m_parts.host.updateTask(probed, true, true);
    if (!self)
        co_return std::nullopt;
    const qint64 total = metadata.size;

    const bool ranges = co_await m_parts.probes._supportsByteRanges(probed.url);
    if (!self)
        co_return std::nullopt;
    current = m_parts.host.task(taskId);
    if (!current)
        co_return std::nullopt;
    // Chunks from an earlier run already divide the file, so their number is kept; a changed
    // device count must not cut a half-finished file differently.
    const bool storedChunks = current->progressModel && !current->progressModel->chunks.isEmpty();
    const int deviceParts = co_await m_parts.probes._getDevicePartCount();
    if (!self)
        co_return std::nullopt;
    int partCount = storedChunks ? int(current->progressModel->chunks.size())
                                 : DownloadServerProbes::decidePartCount(total, deviceParts);
    // Several parts need a server that can start in the middle of the file. With 8 stored chunks
    // and no range support the plan still says one part.
    bool severalParts = ranges && partCount > 1;
    const QString mode = co_await m_parts.probes._resolveStorageMode(*current);
    if (!self)
        co_return std::nullopt;
    current = m_parts.host.task(taskId);
    if (!current)
        co_return std::nullopt;
    DownloadTaskModel withMode = *current;
    // Once stored, the mode is returned unchanged by _resolveStorageMode on later starts.
    withMode.storageMode = mode;
    co_await m_parts.host.updateTask(withMode, true, true);
    if (!self)
        co_return std::nullopt;
    downloadLog(QString::fromLatin1("DL mode => storage=") + mode + QString::fromLatin1(" multi=")
        + QString::fromLatin1(severalParts ? "true" : "false")
        + QString::fromLatin1(" supportsRange=") + QString::fromLatin1(ranges ? "true" : "false")
        + QString::fromLatin1(" parts=") + QString::number(partCount));

    if (!(co_await reserveSpace(taskId, total)))
        throw noSpace();
    if (!self)
        co_return std::nullopt;

    if (mode == QLatin1String("preallocated")) {
        const QFileInfo working(workPath);
        // Preallocation vouches for a length, never for bytes.
        if (!working.exists() || working.size() != total)
            m_parts.marks.markFresh(taskId);
        // Held while the file is being preallocated and given back before the fallback work below.
        AsyncMutex::Guard disk = co_await m_parts.reservations.lockDisk();
        if (!self)
            co_return std::nullopt;
        std::optional<QString> unavailable;
        try {
            const bool done = co_await m_parts.fileStore->preallocate(workPath, total);
            if (!self)
                co_return std::nullopt;
            // A refusal is turned into an exception so that it takes the same way to part files as
            // an error of the platform.
            if (!done)
                throw UnsupportedOperationError("Preallocation is unavailable.");
            // The file now takes up the space itself; keeping the reservation would count the same
            // bytes twice.
            m_parts.reservations.release(taskId);
        } catch (const DownloadFileError &) {
            // A file error ends the start, whereas the other standard exceptions caught below lead
            // to part files.
            throw;
        } catch (const std::exception &error) {
            // Only the text is kept, because the fallback has to wait for a task update and cannot
            // do so inside the handler.
            unavailable = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return std::nullopt;
        disk.release();
        if (unavailable) {
            downloadLog(QString::fromLatin1("Preallocation unavailable, using legacy parts: ")
                + *unavailable);
            if (QFileInfo::exists(workPath))
                QFile::remove(workPath);
            // The working file is gone, so a mark set for it above must not stay behind.
            m_parts.marks.takeFresh(taskId);
            const bool switched = co_await switchToParts(taskId);
            if (!self || !switched)
                co_return std::nullopt;
            // switchToParts cleared the stored chunks, so the count no longer follows them. With
            // 12 old chunks and a device count of 4, a large file now gets 4 parts.
            partCount = DownloadServerProbes::decidePartCount(total, deviceParts);
            severalParts = ranges && partCount > 1;
        }
    }

    // A stop can arrive during the probes or the preallocation. The task is then saved as paused,
    // since it would otherwise remain pending with no engine working on it.
    if (m_parts.host._isStopRequested(taskId)) {
        if (const std::optional<DownloadTaskModel> latest = m_parts.host.task(taskId)) {
            DownloadTaskModel paused = latest->pauseDownloadSession(m_parts.clock->now());
            paused.status = DownloadStatusEnum::paused;
            co_await m_parts.host.updateTask(paused, true, true);
        }
        co_return std::nullopt;
    }
    // Comes before the task is marked as downloading, so a refused permission or a failed service
    // does not leave it looking active.
    co_await startForeground(taskId);
    // self is tested first because the second test reads a member.
    if (!self || m_parts.host._isStopRequested(taskId))
        co_return std::nullopt;

    current = m_parts.host.task(taskId);
    if (!current)
        co_return std::nullopt;
    DownloadTaskModel downloading = *current;
    downloading.downloadStartedAt = m_parts.clock->now();
    downloading.status = DownloadStatusEnum::downloading;
    downloading.validationState = QString::fromLatin1("downloading");
    downloading.pauseReason.reset();
    downloading.lastError.reset();
    co_await m_parts.host.updateTask(downloading, true, true);
    if (!self)
        co_return std::nullopt;

    if (downloading.engineVersion == 2 && downloading.storageMode == QLatin1String("preallocated")
        && !ranges) {
        // Without ranges the server can only send the file from its start, so bytes already
        // recorded in the manifest could not be continued.
        const std::optional<DownloadResumeManifest> manifest
            = co_await m_parts.manifests.load(downloading.savePath);
        if (!self)
            co_return std::nullopt;
        qint64 durable = 0;
        if (manifest)
            for (const DownloadChunkModel &chunk : manifest->chunks)
                durable += chunk.receivedBytes;
        // With 300 and 200 bytes recorded in two chunks the sum is 500 and the start fails,
        // keeping those bytes. With a sum of 0 nothing is lost by clearing the files and changing
        // the layout.
        if (durable > 0)
            throw DownloadFailure(QString::fromLatin1("range_mismatch"),
                QString::fromLatin1("The server stopped supporting resumable byte ranges."));
        co_await m_parts.host._resetPartialFiles(downloading);
        if (!self)
            co_return std::nullopt;
        const bool switched = co_await switchToParts(taskId);
        if (!self || !switched)
            co_return std::nullopt;
        partCount = DownloadServerProbes::decidePartCount(total, deviceParts);
        // ranges is false in this branch, so the transfer always ends up with a single part.
        severalParts = ranges && partCount > 1;
    }

    current = m_parts.host.task(taskId);
    if (!current)
        co_return std::nullopt;
    // Read from the task and not from mode, since either fallback above may have switched it to
    // part files.
    const bool preallocated = current->storageMode == QLatin1String("preallocated");
    const bool checkpointed = current->engineVersion == 2 && preallocated;
    // A target that already exists is left alone: opening it with WriteOnly would cut it to zero
    // length and lose bytes that can be resumed.
    if (!preallocated && !severalParts && !QFileInfo::exists(current->savePath)) {
        QFile created(current->savePath);
        if (!created.open(QIODevice::WriteOnly))
            throw DownloadFileError(("Cannot create " + current->savePath).toStdString());
    }
    const TransferPlan plan { .taskId = taskId,
        .totalBytes = total,
        .partCount = severalParts ? partCount : 1,
        .supportsRange = ranges,
        .preallocated = preallocated,
        .checkpointed = checkpointed };
    co_return plan;
}

// Drops what the stored layout claims: the task goes on with part files, its part count decided
// anew by the caller.
QCoro::Task<bool> DownloadStartup::switchToParts(QString taskId)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
    if (!current)
        co_return false;
    DownloadTaskModel model = *current;
    model.storageMode = QString::fromLatin1("legacyParts");
    // Mode and engine version change together. With version 1 the plan is not checkpointed, and
    // the version 2 recovery at the top of prepare is passed over on the next start.
    model.engineVersion = 1;
    if (model.progressModel)
        model.progressModel = DownloadProgressModel { .receivedBytes = 0, .percent = 0.0 };
    co_await m_parts.host.updateTask(model, true, true);
    // False means that the task or this object is gone; prepare then stops without a plan.
    co_return bool(self);
}

// Reserves only what is still to be written. The total must not be negative, because the clamp
// needs its lower bound to be no higher than its upper one.
QCoro::Task<bool> DownloadStartup::reserveSpace(QString taskId, qint64 totalBytes)
{
    const std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
    if (!current)
        co_return false;
    const QFileInfo working(current->savePath + QString::fromLatin1(".download"));
    qint64 need = 0;
    // A working file that already has the full length occupies its space, so the need stays 0.
    if (!working.exists() || working.size() < totalBytes) {
        const qint64 received = current->progressModel ? current->progressModel->receivedBytes : 0;
        // With a total of 1000 and 300 received, 700 are reserved. A received count above the
        // total gives 0 instead of a negative need.
        need = std::clamp<qint64>(totalBytes - received, 0, totalBytes);
    }
    const QString folder = QFileInfo(current->savePath).absolutePath();
    co_return co_await m_parts.reservations.reserve(taskId, folder, need);
}

// Returns normally once the permission and the lease are in place, but also when this object was
// destroyed during the permission steps, so the caller has to check for that itself. Failures
// leave as DownloadFailure.
QCoro::Task<void> DownloadStartup::startForeground(QString taskId)
{
    QPointer self(this);
    const QString message
        = QString::fromLatin1("The background download service could not be started.");
    try {
        const bool permitted = co_await m_parts.permissions->hasNotificationPermission();
        if (!self)
            co_return;
        if (!permitted) {
            const QString answer
                = co_await m_parts.permissions->requestNotificationPermission(false);
            if (!self)
                co_return;
            // Every answer other than "granted" counts as a refusal and stops the start.
            if (answer != QLatin1String("granted"))
                throw DownloadFailure(QString::fromLatin1("notification_permission"),
                    QString::fromLatin1(
                        "Notification permission is required for background downloads."));
        }
        const std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
        // If the task has disappeared the text shows episode 0; prepare notices the missing task
        // right afterwards.
        const QString text = QString::fromLatin1("Downloading episode ")
            + QString::number(current ? current->episode : 0);
        const QString title = QString::fromLatin1("Zuvo");
        if (!(co_await m_parts.lease->ensureStarted(text, title)))
            throw DownloadFailure(QString::fromLatin1("background_unavailable"), message);
    } catch (const DownloadFailure &) {
        // Passed on unchanged so that a missing permission keeps its own code; the handler below
        // would be the place where other errors become background_unavailable.
        throw;
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Could not start download foreground service: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
        throw DownloadFailure(QString::fromLatin1("background_unavailable"), message);
    }
}

} // namespace zuvo
