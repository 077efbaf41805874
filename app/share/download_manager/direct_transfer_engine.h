#pragma once
// Engine 1: the transfers that write bytes as they arrive and keep the task's chunk list as their
// only record (a single stream, one part file per range, or ranges written into one preallocated
// working file). Its own piece because it makes no durability promise, unlike engine 2.
#include "core/network/http_types.h"
#include "share/download_manager/download_clock.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "share/download_manager/transfer_engine.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace zuvo {

class HttpClient;
struct PartTransfer;

class DirectTransferEngine : public QObject, public DownloadTransferEngine
{
    Q_OBJECT
public:
    DirectTransferEngine(DownloadTaskHost &host, TransferFileMarks &marks,
        std::shared_ptr<HttpClient> downloadClient, std::shared_ptr<DownloadFileStore> fileStore,
        std::shared_ptr<DownloadClock> clock, DownloadTimings timings);

    // Preallocated, part files when the plan splits the file, else one stream into the target.
    QCoro::Task<void> transfer(TransferPlan plan) override;

    QCoro::Task<void> _startSingleStream(QString taskId, qint64 totalBytes);
    QCoro::Task<void> _startMultiChunk(int partCount, QString taskId, qint64 totalBytes);
    QCoro::Task<void> _startPreallocated(
        int partCount, bool supportsRange, QString taskId, qint64 totalBytes);

    static QString _partPath(const QString &savePath, qint64 index);
    static QCoro::Task<void> _mergePartFiles(QList<DownloadChunkModel> chunks, QString savePath);
    static QCoro::Task<void> _deletePartFiles(QString savePath, qint64 count);

private:
    // An attempt over the chunks with its cancel tokens and progress lock tracked.
    std::shared_ptr<PartTransfer> beginPartTransfer(const QString &taskId,
        const DownloadTaskModel &task, qint64 totalBytes, QList<DownloadChunkModel> chunks);
    // Waits for every worker; false when the attempt ends there, halted with its progress stored.
    QCoro::Task<bool> joinPartWorkers(
        std::shared_ptr<PartTransfer> transfer, std::vector<QCoro::Task<void>> workers);
    // Opens a stream of bytes from..last of a file of `total` bytes: the answer, or none when a
    // stop came meanwhile (its body is aborted) or the engine went. A ranged answer must name
    // exactly those bytes.
    QCoro::Task<std::optional<HttpResponse>> openRangeStream(QString taskId, QString url,
        RequestOptions options, qint64 from, qint64 last, qint64 total);
    // The next piece of a range's body, empty at its end; none once a stop came (the body is
    // aborted) or the engine went.
    QCoro::Task<std::optional<QByteArray>> nextPiece(
        QString taskId, std::shared_ptr<StreamedBody> body, std::shared_ptr<CancelToken> token);
    // Counts bytes a worker wrote, under its transfer's lock, and reports progress when due;
    // false when the engine went meanwhile.
    QCoro::Task<bool> countWritten(
        std::shared_ptr<PartTransfer> transfer, int slot, qint64 bytes, bool dueAtInterval);
    QCoro::Task<void> runPartWorker(std::shared_ptr<PartTransfer> transfer, int slot);
    QCoro::Task<void> runPreallocatedWorker(std::shared_ptr<PartTransfer> transfer, int slot,
        bool supportsRange, std::optional<QString> ifRange, QString workPath);
    QCoro::Task<void> storeCompleted(
        QString taskId, qint64 totalBytes, QList<DownloadChunkModel> chunks);

    DownloadTaskHost &m_host;
    TransferFileMarks &m_marks;
    std::shared_ptr<HttpClient> m_downloadClient;
    std::shared_ptr<DownloadFileStore> m_fileStore;
    std::shared_ptr<DownloadClock> m_clock;
    DownloadTimings m_timings;
};

} // namespace zuvo
