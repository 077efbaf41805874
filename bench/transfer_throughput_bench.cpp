// Loopback transfers of a 256 MiB file by part files and by the checkpointed method, each timed
// against a floor measured in this run: one plain streamed GET of the same file into a file, plus
// one SHA-256 of that file, the least a transfer that checks what it stored must do (lower is
// better; the throughput ratio is the inverse).
#include "core/network/network_module.h"
#include "bench_report.h"
#include "core/db/hive_boxes.h"
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "core/network/service_origin.h"
#include "platform_registrant.h"
#include "share/download_manager/download_manager.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/range_files.h"
#include "support/qfile_download_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstdio>

using namespace zuvo;

namespace {

// Permits in-app downloads unconditionally, so the policy never decides the outcome of a run.
class Allowing : public DownloadTransferPolicy
{
public:
    bool allowsInAppDownloads() const override { return true; }
};

// Reports a billion free megabytes for any path, whatever the disk really has left, so the answer
// is the same on every machine.
class RoomyVolume : public DownloadVolumeSpace
{
public:
    std::optional<double> freeMegabytes(const QString &) const override { return 1e9; }
};

// Streams the body over one request, piece by piece, into the file at path. The timer starts
// before the request goes out, so waiting for the answer counts too. Gives milliseconds, or -1 if
// the file cannot be opened.
QCoro::Task<qint64> plainGet(std::shared_ptr<HttpClient> client, QString url, QString path)
{
    QElapsedTimer timer;
    timer.start();
    const auto token = std::make_shared<CancelToken>();
    // From byte 0 with no end given, so the whole file is asked for; a full or a partial answer is
    // accepted.
    const RequestOptions options
        = rangeRequestOptions(0, std::nullopt, AcceptedStatus::ok200or206, token);
    const HttpResponse answer = co_await client->get(url, options);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return -1;
    for (;;) {
        // An empty piece marks the end of the body.
        const QByteArray piece = co_await readBodyPiece(answer.stream, token);
        if (piece.isEmpty())
            break;
        file.write(piece);
    }
    // Closed before the time is read, so flushing what QFile still buffers is part of the floor.
    file.close();
    co_return timer.elapsed();
}

// Reads the stored file back and hashes it, in milliseconds; -1 if it cannot be opened or read to
// its end.
qint64 plainHash(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return -1;
    // The digest itself is not needed, but finishing it belongs to the measured work.
    hash.result();
    return timer.elapsed();
}

QCoro::Task<qint64> timed(QCoro::Task<void> transfer)
{
    QElapsedTimer timer;
    timer.start();
    co_await std::move(transfer);
    co_return timer.elapsed();
}

// The result becomes the exit code: 0 once both reports are printed, 1 as soon as a floor or a
// transfer fails, with nothing reported.
QCoro::Task<int> run(QString origin, QString folder, qint64 size)
{
    const QString url = origin + QStringLiteral("/bench.mp4");
    const std::shared_ptr<HttpClient> client = makeDownloadClient();
    const QString plainPath = folder + QStringLiteral("/plain.mp4");

    DownloadManagerIMPL::Services services;
    services.policy = std::make_shared<Allowing>();
    services.fileStore = std::make_shared<test::QFileDownloadStore>();
    services.volumeSpace = std::make_shared<RoomyVolume>();
    services.downloadRoot = folder;
    DownloadManagerIMPL manager(nullptr, nullptr, services);
    // The floor, then each method, in turn; both methods are set against the same floors.
    constexpr int kRounds = 3;
    // Both arrays share the index i used below: 0 is part files, 1 is the checkpointed method.
    bench::Samples samples[2];
    const char *names[2] = { "transfer_part_files", "transfer_checkpointed" };
    for (int round = 0; round < kRounds; ++round) {
        const qint64 getMs = co_await plainGet(client, url, plainPath);
        const qint64 hashMs = plainHash(plainPath);
        if (getMs < 0 || hashMs < 0)
            co_return 1;
        // Only the times are kept; removing the copy stops large files from piling up over the
        // rounds.
        QFile::remove(plainPath);
        std::printf("floor: GET %lld ms + SHA-256 %lld ms\n", qlonglong(getMs), qlonglong(hashMs));
        for (int i = 0; i < 2; ++i) {
            // A fresh id for each method and round, such as "b1-2" for the checkpointed method in
            // the third round, so no transfer meets the task or file of an earlier one.
            const QString id = QStringLiteral("b%1-%2").arg(i).arg(round);
            DownloadTaskModel task { .url = url,
                .fileName = id + QStringLiteral(".mp4"),
                .animeId = QStringLiteral("a"),
                .episodeId = id,
                .savePath = folder + QStringLiteral("/") + id + QStringLiteral(".mp4") };
            // Keep this equal to the count passed to _startMultiChunk below.
            task.connections = 8;
            task.status = DownloadStatusEnum::downloading;
            // The start methods receive only the id, so the task has to be with the manager before
            // either is called.
            co_await manager.updateTask(task, true);
            QCoro::Task<void> transfer = i == 0 ? manager._startMultiChunk(8, id, size)
                                                : manager._startV2Preallocated(id, size);
            const qint64 ms = co_await timed(std::move(transfer));
            // A transfer that stopped early or stored the wrong number of bytes must not pass for
            // a fast one, so it ends the run.
            if (manager.task(id)->status != DownloadStatusEnum::completed
                || QFileInfo(task.savePath).size() != size)
                co_return 1;
            QFile::remove(task.savePath);
            // Both methods get the same floor from this round: a GET of 400 ms and a hash of 200
            // ms put 600 in each list.
            samples[i].floor.push_back(double(getMs + hashMs));
            samples[i].figure.push_back(double(ms));
        }
    }
    // Times against the floor's: the throughput ratio is the inverse.
    for (int i = 0; i < 2; ++i)
        zuvo::bench::report(names[i], samples[i], "ms");
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zuvo::NetworkModuleLoader::instance().install(zuvo_network_module());
    registerPlatformServices();
    // The argument is in MiB and at least 1, so "0" or text that is no number gives 1. The 64-bit
    // factor keeps 2048 MiB and more from overflowing an int.
    const qint64 size = (argc > 1 ? std::max(1, atoi(argv[1])) : 256) * qint64(1048576);
    QTemporaryDir support;
    // Set before the stores are opened below, so that they can go to a temporary directory removed
    // at exit.
    qputenv("ZUVO_APP_SUPPORT_DIR", support.path().toUtf8());
    QTemporaryDir folder;
    fake::FakeService service;
    if (!service.start())
        return 1;
    fake::RangeFileServer files(service);
    fake::RangeFile file;
    file.size = size;
    files.setFile(QStringLiteral("/bench.mp4"), file);
    QCoro::waitFor(initHive());
    QCoro::waitFor(openBoxes());
    // Blocks until the coroutine ends, which keeps the service and the temporary folders alive
    // throughout the transfers.
    return QCoro::waitFor(run(service.origin().toString(), folder.path(), size));
}
