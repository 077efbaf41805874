#pragma once
// Engine 2: ranges written through the platform's writer into one full-size working file, with
// durable checkpoints in a resume manifest, a hash and an atomic commit, so that a crash never
// leaves the task claiming bytes that are not on disk. Its own piece for that promise: every
// count it keeps is tied to a flush.
#include "core/utils/async_primitives.h"
#include "share/download_manager/download_clock.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/transfer_engine.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zuvo {

class DownloadResumeManifestStore;
class DownloadSettings;
class RangedDownloadTransport;
struct CheckpointedTransfer;

class CheckpointedTransferEngine : public QObject, public DownloadTransferEngine
{
    Q_OBJECT
public:
    using WriteQueueHook = std::function<void(qint64 queuedBytes, bool held)>;

    CheckpointedTransferEngine(DownloadTaskHost &host, TransferFileMarks &marks,
        RangedDownloadTransport &transport, DownloadResumeManifestStore &manifests,
        DownloadSettings &settings, std::shared_ptr<DownloadFileStore> fileStore,
        DownloadPlatformCapabilities capabilities, std::shared_ptr<DownloadClock> clock,
        DownloadTimings timings, WriteQueueHook writeQueueHook);

    QCoro::Task<void> transfer(TransferPlan plan) override;

    QCoro::Task<void> _startV2Preallocated(QString taskId, qint64 totalBytes);
    // SHA-256 of the file as 64 lower-case hex digits, read off the UI thread.
    static QCoro::Task<QString> _sha256File(QString path);
    // The piece layout of a fresh transfer: 8 MiB pieces, one piece below 2 MiB.
    static QList<DownloadChunkModel> pieceLayout(qint64 totalBytes);

private:
    using Transfer = std::shared_ptr<CheckpointedTransfer>;

    QCoro::Task<void> runWorker(Transfer transfer, int slot);
    QCoro::Task<void> enqueue(Transfer transfer, int piece, QByteArray block);
    QCoro::Task<void> writeBlock(Transfer transfer, int piece, QByteArray block);
    QCoro::Task<void> drain(Transfer transfer);
    QCoro::Task<void> settlePiece(Transfer transfer, int piece);
    QCoro::Task<QList<DownloadChunkModel>> checkpoint(Transfer transfer, QString state);
    QCoro::Task<void> periodicCheckpoint(Transfer transfer);
    QCoro::Task<void> saveManifest(
        Transfer transfer, QString state, QList<DownloadChunkModel> pieces);

    DownloadTaskHost &m_host;
    TransferFileMarks &m_marks;
    RangedDownloadTransport &m_transport;
    DownloadResumeManifestStore &m_manifests;
    DownloadSettings &m_settings;
    std::shared_ptr<DownloadFileStore> m_fileStore;
    DownloadPlatformCapabilities m_capabilities;
    std::shared_ptr<DownloadClock> m_clock;
    DownloadTimings m_timings;
    WriteQueueHook m_writeQueueHook;
    PermitPool m_connectionPermits { 80 };
};

} // namespace zuvo
