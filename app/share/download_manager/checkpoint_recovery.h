#pragma once
// What a checkpointed transfer leaves behind for the next run of the program: the progress its
// resume manifest vouches for, and a finished file whose commit was under way or done but not yet
// stored. Its own piece: it runs at load and before a start, when no transfer is running.
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/transfer_engine.h"

#include <QObject>
#include <memory>

namespace zuvo {

class DownloadResumeManifestStore;

class CheckpointRecovery : public QObject
{
    Q_OBJECT
public:
    CheckpointRecovery(DownloadTaskHost &host, DownloadResumeManifestStore &manifests,
        std::shared_ptr<DownloadFileStore> fileStore, DownloadPlatformCapabilities capabilities);

    // The stored task with the counts, state and hash of its manifest, when the manifest is
    // whole and names this task and its size; else the task as it was.
    QCoro::Task<DownloadTaskModel> withCheckpointedProgress(DownloadTaskModel task);
    // Stores the task completed when its manifest and the file's hash vouch for the target.
    QCoro::Task<bool> _recoverV2Completed(DownloadTaskModel task);

private:
    DownloadTaskHost &m_host;
    DownloadResumeManifestStore &m_manifests;
    std::shared_ptr<DownloadFileStore> m_fileStore;
    DownloadPlatformCapabilities m_capabilities;
};

} // namespace zuvo
