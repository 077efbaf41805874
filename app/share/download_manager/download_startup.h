#pragma once
// The start-up sequence of one transfer, from the stored task to the plan an engine runs: path
// and finished-file checks, the server probes and a link refresh, part count and storage mode,
// the space reservation and the preallocated working file, the notification permission and the
// background lease. Its own piece: every decision a transfer starts from is taken here, and
// nothing here moves a byte of the file.
#include "share/download_manager/download_clock.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/transfer_engine.h"

#include <QObject>
#include <memory>
#include <optional>

namespace zuvo {

class CheckpointRecovery;
class DownloadDiskReservations;
class DownloadResumeManifestStore;
class DownloadServerProbes;
class DownloadSettings;

class DownloadStartup : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        DownloadTaskHost &host;
        TransferFileMarks &marks;
        DownloadServerProbes &probes;
        DownloadDiskReservations &reservations;
        CheckpointRecovery &recovery;
        DownloadResumeManifestStore &manifests;
        DownloadSettings &settings;
        std::shared_ptr<DownloadFileStore> fileStore;
        std::shared_ptr<DownloadPlatform> permissions;
        std::shared_ptr<BackgroundExecutionLease> lease;
        std::shared_ptr<DownloadClock> clock;
        QString downloadRoot;
    };

    explicit DownloadStartup(Parts parts);

    // The plan of the task's transfer; none when there is nothing to run (the task went, is
    // finished or running, or a stop came first). Failures are the start's failures.
    QCoro::Task<std::optional<TransferPlan>> prepare(QString taskId);

private:
    QCoro::Task<bool> switchToParts(QString taskId);
    QCoro::Task<bool> reserveSpace(QString taskId, qint64 totalBytes);
    QCoro::Task<void> startForeground(QString taskId);

    Parts m_parts;
};

} // namespace zuvo
