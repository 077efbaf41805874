// What a checkpointed transfer leaves for the next run of the program: the progress its manifest
// vouches for, and a finished file whose commit the process did not live to store.
#include "share/download_manager/checkpoint_recovery.h"

#include "share/download_manager/checkpointed_transfer_engine.h"
#include "share/download_manager/resume/download_resume_manifest.h"
#include "share/download_manager/transfer_helpers.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace zuvo {

// The host and the manifest store are held by reference and must outlive this object.
CheckpointRecovery::CheckpointRecovery(DownloadTaskHost &host,
    DownloadResumeManifestStore &manifests, std::shared_ptr<DownloadFileStore> fileStore,
    DownloadPlatformCapabilities capabilities)
    : m_host(host)
    , m_manifests(manifests)
    , m_fileStore(std::move(fileStore))
    , m_capabilities(capabilities)
{ }

QCoro::Task<DownloadTaskModel> CheckpointRecovery::withCheckpointedProgress(DownloadTaskModel task)
{
    const std::optional<DownloadResumeManifest> manifest = co_await m_manifests.load(task.savePath);
    // A manifest with a piece that cannot lie in the file is damaged; its counts
    // are not taken (the transfer checks its pieces again before it resumes).
    const bool possible = manifest
        && std::all_of(manifest->chunks.begin(), manifest->chunks.end(),
            [&](const DownloadChunkModel &chunk) {
                return isPossiblePiece(chunk, manifest->totalBytes);
            });
    // A task without a known size is returned unchanged, as is one whose id or size differs from
    // the manifest's.
    if (possible && manifest->taskId == task.episodeId && task.totalBytes
        && manifest->totalBytes == *task.totalBytes) {
        // Overlapping pieces could still add up past the file: stop at its size.
        qint64 received = 0;
        // Each piece adds at most what is still missing. With a total of 100 and pieces holding 80
        // and 40, the sum goes to 80 and then, by min(40, 20), to 100.
        for (const DownloadChunkModel &chunk : manifest->chunks)
            received += std::min(chunk.receivedBytes, manifest->totalBytes - received);
        const double total = double(*task.totalBytes);
        task.progressModel = DownloadProgressModel { .receivedBytes = received,
            .percent = total > 0 ? std::clamp(double(received) / total, 0.0, 1.0) : 0.0,
            .speed = 0,
            .writeSpeed = 0,
            .chunks = manifest->chunks };
        task.manifestVersion = manifest->version;
        task.validationState = manifest->validationState;
        // A manifest without a hash leaves the task's stored one in place.
        if (manifest->artifactSha256)
            task.artifactSha256 = manifest->artifactSha256;
    }
    co_return task;
}

// Checks from cheap to costly: the file exists, the manifest fits, the hash of the whole file
// matches, and the media validates where the platform can tell. The first check that fails answers
// false and leaves the stored task alone.
QCoro::Task<bool> CheckpointRecovery::_recoverV2Completed(DownloadTaskModel task)
{
    QPointer self(this);
    try {
        const QFileInfo target(task.savePath);
        if (task.savePath.isEmpty() || !target.exists())
            co_return false;
        const std::optional<DownloadResumeManifest> manifest
            = co_await m_manifests.load(task.savePath);
        if (!self)
            co_return false;
        // The engine saves "installing" with the hash just before the commit and "validated" just
        // after it, so only these two states can belong to a file already at its final path.
        // "downloading" and "verifying" are refused.
        if (!manifest || manifest->taskId != task.episodeId || manifest->totalBytes != target.size()
            || !manifest->artifactSha256
            || (manifest->validationState != QLatin1String("installing")
                && manifest->validationState != QLatin1String("validated")))
            co_return false;
        // A file at the target may be an older one of the same size; only the hash ties it to this
        // manifest.
        const QString hash = co_await CheckpointedTransferEngine::_sha256File(task.savePath);
        if (!self || hash != *manifest->artifactSha256)
            co_return false;
        if (m_capabilities.mediaValidation) {
            const bool playable = co_await m_fileStore->validateMedia(task.savePath);
            if (!self || !playable)
                co_return false;
        }
        // The task may have changed while the file was hashed, so the newest stored one is
        // completed; the argument serves only if the host has none.
        const std::optional<DownloadTaskModel> latest = m_host.task(task.episodeId);
        DownloadTaskModel done = latest.value_or(task).completeDownloadSession();
        done.status = DownloadStatusEnum::completed;
        done.artifactSha256 = hash;
        done.validationState = QString::fromLatin1("validated");
        done.lastError.reset();
        done.progressModel = DownloadProgressModel { .receivedBytes = manifest->totalBytes,
            .percent = 1.0,
            .speed = 0,
            .writeSpeed = 0,
            .chunks = manifest->chunks };
        co_await m_host.updateTask(done, true, true);
        co_return true;
    } catch (const std::exception &error) {
        // An error counts as not recovered: it is logged and the answer is false.
        downloadLog(QString::fromLatin1("Recovery of a finished download failed: ")
            + QString::fromUtf8(error.what()));
    }
    co_return false;
}

} // namespace zuvo
