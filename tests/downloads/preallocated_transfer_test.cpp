/*
 * Runs transfers from the loopback service into a preallocated working file, with engine 1 and the
 * checkpointed engine 2, and compares the bytes on disk with the generated source. A test sets its
 * limits, gates and hooks first, builds the manager with make(), publishes a file with its pace
 * and planned faults, then stores and starts a task. The outcome is read from four sides: the
 * task, the disk, the store's count of written bytes and the service's count of requests and
 * served bytes. The store lives through a whole test while managers come and go, so tests with
 * several runs compare differences in its count.
 */
#include "loopback_transfers.h"
#include "support/qfile_download_store.h"
#include "support/wait.h"

#include <QTest>

using namespace zuvo;
using zuvo::test::wait;

namespace {

class PreallocatedTransfers : public test::PreallocatingTransfers
{
protected:
    // Starts a task of the engine on the served file and waits until its transfer has ended.
    DownloadTaskModel transfer(const QString &id, const QString &path, qint64 engine)
    {
        pending(id, path, engine);
        return runToEnd(id);
    }

    // Lists the If-Range value of the GETs for this path, one entry per request. A request without
    // a guard is expected as an empty string, so the list length also tells how many ranges were
    // asked for.
    QStringList ifRanges(const QString &path) const
    {
        QStringList values;
        for (const fake::FakeRequest &request : service.requests())
            if (request.path == path && request.method == "GET")
                values << QString::fromLatin1(request.header("If-Range"));
        return values;
    }
};

TEST_F(PreallocatedTransfers, BothEnginesEndByteExactThroughBrokenRanges)
{
    // Small enough for a single range, so a fault after 100000 bytes falls in the middle of it and
    // the transfer has to go on from there.
    const qint64 size = 300000;
    const QByteArray whole = fake::rangeFileBytes(0, size, 7);
    struct Case
    {
        const char *name;
        QList<fake::RangeFaultStep> faults;
    };
    // The stalled range must be noticed soon; the limit still leaves a loaded machine room.
    limits.receiveTimeout = std::chrono::milliseconds(1000);
    timings.rangeIdleLimit = 1000;
    const Case cases[] = {
        { "drop mid-piece", { { fake::RangeFault::dropAfter, 100000 } } },
        { "stall", { { fake::RangeFault::stallAfter, 100000 } } },
        { "503 twice", { { fake::RangeFault::status503 }, { fake::RangeFault::status503 } } },
    };
    // The number runs on across both loops, giving each run its own id, path and target. Otherwise
    // the request and byte counts of an earlier run would leak into the checks.
    int n = 0;
    for (const qint64 engine : { 1, 2 }) {
        for (const Case &c : cases) {
            make();
            const QString id = QStringLiteral("e%1").arg(++n);
            const QString path = QStringLiteral("/b%1.mp4").arg(n);
            files->setFile(path, sized(size));
            // The size probe and the range probe go first.
            files->planFaults(path, QList<fake::RangeFaultStep> { {}, {} } + c.faults);
            const DownloadTaskModel done = transfer(id, path, engine);
            EXPECT_EQ(done.status, DownloadStatusEnum::completed) << c.name << engine;
            EXPECT_EQ(done.storageMode, "preallocated") << c.name << engine;
            EXPECT_EQ(contents(done.savePath), whole) << c.name << engine;
            // The working file stands beside the target under this suffix and must be gone once
            // the target is in place.
            EXPECT_FALSE(QFileInfo::exists(done.savePath + ".download")) << c.name << engine;
            // The bound is 600000 bytes. A drop after 100000 leaves room for asking for the rest
            // again, but not for serving the whole file twice.
            EXPECT_LT(files->servedBytes(path), 2 * size) << c.name << engine;
            // Engine 2 also has to record the SHA-256 of the finished file, as lower-case hex.
            if (engine == 2) {
                EXPECT_EQ(done.validationState, "validated");
                EXPECT_EQ(done.artifactSha256,
                    QString::fromLatin1(
                        QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex()));
            }
            manager.reset();
        }
    }
}

// The manager may go while a start holds the disk for its preallocation, whether the disk then
// preallocates or refuses to.
TEST_F(PreallocatedTransfers, AManagerDestroyedWhilePreallocatingLeavesItsDiskLockAlone)
{
    for (const bool refused : { false, true }) {
        SCOPED_TRACE(refused ? "refused" : "preallocated");
        make();
        files->setFile("/gone.mp4", sized(300000));
        pending("g1", "/gone.mp4", 2);
        store->preallocationRefused = refused;
        // Each round needs a new gate, since the one of the round before has already been set and
        // would not hold the preallocation.
        store->preallocateGate = std::make_shared<AsyncEvent>();
        wait(manager->start("g1"));
        ASSERT_TRUE(test::waitUntil([&] { return store->preallocating; }));

        // The start is still suspended at the gate here. The fixture keeps the store and its gate
        // alive, so the start can resume after the manager is gone, and then must not reach back
        // into it.
        manager.reset();
        store->preallocateGate->set();
        // The start resumes in the turn its preallocation ends, and lets the disk lock go there.
        ASSERT_TRUE(test::waitUntil([&] { return !store->preallocating; }));
    }
}

TEST_F(PreallocatedTransfers, ARangeRunningPastItsEndWritesNothingPastIt)
{
    const qint64 size = 300000;
    struct Case
    {
        const char *name;
        qint64 engine;
        fake::RangeFault fault;
        // Whether bytes reach the disk before the mismatch is noticed. Engine 1 may have written
        // part of the file by then, engine 2 must have written nothing.
        bool writes;
    };
    const Case cases[] = {
        { "one byte too many", 1, fake::RangeFault::oneByteTooMany, true },
        { "one byte too many", 2, fake::RangeFault::oneByteTooMany, false },
        { "length one short", 2, fake::RangeFault::lengthOneShort, false },
    };
    int n = 0;
    for (const Case &c : cases) {
        make();
        const QString id = QStringLiteral("e%1").arg(++n);
        const QString path = QStringLiteral("/m%1.mp4").arg(n);
        files->setFile(path, sized(size));
        // The two empty steps are used up by the probes, so the fault hits the first real range.
        // That also explains the three requests expected below: two probes and one range without a
        // repeat.
        files->planFaults(path, { {}, {}, { c.fault } });
        const qint64 writtenBefore = store->writtenBytes();
        const DownloadTaskModel ended = transfer(id, path, c.engine);
        EXPECT_EQ(ended.status, DownloadStatusEnum::failed) << c.name << c.engine;
        EXPECT_EQ(ended.lastError, "range_mismatch") << c.name << c.engine;
        EXPECT_EQ(files->requests(path), 3) << "never retried";
        const QString working = ended.savePath + ".download";
        // The size says nothing about progress: preallocation gives the working file its full
        // 300000 bytes even when not one was written.
        EXPECT_EQ(QFileInfo(working).size(), size) << c.name << c.engine;
        const qint64 written = store->writtenBytes() - writtenBefore;
        if (c.writes) {
            EXPECT_GT(written, 0);
            EXPECT_LE(written, size);
            // Engine 1 fetches this file as one stream, so what it wrote has to be a prefix of the
            // source.
            EXPECT_EQ(contents(working).left(written), fake::rangeFileBytes(0, written, 7));
        } else {
            EXPECT_EQ(written, 0) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(ended.savePath));
        manager.reset();
    }
}

TEST_F(PreallocatedTransfers, OnlyAStrongTagGuardsTheRanges)
{
    struct Case
    {
        std::optional<QByteArray> etag;
        std::optional<QByteArray> lastModified;
        QString expected;
    };
    // HTTP allows only a strong entity tag in If-Range, and the W/ prefix marks a weak one. In the
    // third row a weak tag also rules out the modification date: no guard is sent, rather than the
    // weaker one.
    const Case cases[] = {
        { "\"v1\"", std::nullopt, "\"v1\"" },
        { "W/\"v1\"", std::nullopt, "" },
        { "W/\"v1\"", "Mon, 01 Jan 2024 00:00:00 GMT", "" },
    };
    int n = 0;
    for (const Case &c : cases) {
        for (const qint64 engine : { 1, 2 }) {
            make();
            const QString id = QStringLiteral("e%1").arg(++n);
            const QString path = QStringLiteral("/t%1.mp4").arg(n);
            fake::RangeFile file = sized(200000);
            file.etag = c.etag;
            file.lastModified = c.lastModified;
            files->setFile(path, file);
            // A dropped range makes the transfer ask again.
            files->planFaults(path, { {}, {}, { fake::RangeFault::dropAfter, 50000 } });
            EXPECT_EQ(transfer(id, path, engine).status, DownloadStatusEnum::completed);
            const QStringList sent = ifRanges(path);
            // Two entries are the range that drops after 50000 of 200000 bytes and the one that
            // asks for the rest. The repeat must carry the same guard as the first, or a file
            // changed in between could be joined to the old bytes.
            ASSERT_EQ(sent.size(), 2) << engine;
            EXPECT_EQ(sent, (QStringList { c.expected, c.expected }))
                << c.etag->toStdString() << engine;
            manager.reset();
        }
    }
    // Without an entity tag the first engine guards by the modification stamp.
    make();
    fake::RangeFile file = sized(1000);
    file.lastModified = "Mon, 01 Jan 2024 00:00:00 GMT";
    files->setFile("/lm.mp4", file);
    EXPECT_EQ(transfer("lm", "/lm.mp4", 1).status, DownloadStatusEnum::completed);
    EXPECT_EQ(ifRanges("/lm.mp4"), QStringList { "Mon, 01 Jan 2024 00:00:00 GMT" });
}

TEST_F(PreallocatedTransfers, PiecesAndWorkersOfTheCheckpointedEngine)
{
    // A piece's end is inclusive, hence the added 1. Pieces are 8 MiB with a shorter last one: 20
    // MiB gives 8388608 + 8388608 + 4194304.
    auto lengths = [](qint64 total) {
        QList<qint64> out;
        for (const DownloadChunkModel &piece : DownloadManagerIMPL::v2Pieces(total))
            out << piece.end - piece.start + 1;
        return out;
    };
    EXPECT_EQ(lengths(2097151), QList<qint64> { 2097151 });
    EXPECT_EQ(lengths(20 * 1048576), (QList<qint64> { 8388608, 8388608, 4194304 }));
    EXPECT_EQ(lengths(2097152), QList<qint64> { 2097152 });

    struct Case
    {
        qint64 size;
        qint64 connections;
        int workers;
    };
    // Paced and paused early: the working files are sparse.
    const Case cases[] = {
        { 20 * 1048576, 16, 3 },
        { 200 * 1048576, 32, 16 },
        { 20 * 1048576, 0, 1 },
        { 2097151, 16, 1 },
    };
    int n = 0;
    for (const Case &c : cases) {
        make();
        const QString id = QStringLiteral("e%1").arg(++n);
        const QString path = QStringLiteral("/w%1.mp4").arg(n);
        // At 1000 bytes per 50 ms even the smallest file takes over 100 seconds, so no worker can
        // finish its piece and ask for another while the requests are counted.
        files->setFile(path, sized(c.size, 1000, 50));
        DownloadTaskModel task = pending(id, path, 2);
        task.connections = c.connections;
        wait(manager->updateTask(task, true));
        wait(manager->start(id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cancelTokenCount(id) > 0; }, 30000));
        EXPECT_EQ(manager->cancelTokenCount(id), c.workers) << c.size << ' ' << c.connections;
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->requests(path) >= 2 + c.workers; }, 30000));
        // The wait above ends as soon as enough requests are in. This pause gives a surplus one
        // time to arrive before the exact count, which is two probes plus one range per worker.
        QTest::qWait(100);
        EXPECT_EQ(files->requests(path), 2 + c.workers) << "one range per worker";
        wait(manager->pause(id));
        EXPECT_EQ(manager->task(id)->status, DownloadStatusEnum::paused);
        wait(manager->deleteTask(id));
        manager.reset();
    }
}

TEST_F(PreallocatedTransfers, APauseMidPieceKeepsExactlyWhatTheWriterTook)
{
    // 1.5 MiB makes a single piece, so the manifest has one chunk and the pause, made once 1 MiB
    // is written, falls inside it.
    const qint64 size = 3 * 1048576 / 2;
    make();
    files->setFile("/p.mp4", sized(size, 65536, 20));
    pending("e1", "/p.mp4", 2);
    wait(manager->start("e1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->writtenBytes() >= 1048576; }, 30000));
    wait(manager->pause("e1"));
    const DownloadTaskModel paused = *manager->task("e1");
    EXPECT_EQ(paused.status, DownloadStatusEnum::paused);
    EXPECT_EQ(paused.validationState, "downloading");
    const auto manifest = wait(manager->resumeManifestStore().load(paused.savePath));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->validationState, "downloading");
    ASSERT_EQ(manifest->chunks.size(), 1);
    const qint64 kept = manifest->chunks[0].receivedBytes;
    // The manifest must claim neither more nor less than the writer took. Claiming more would
    // leave a gap of unwritten bytes after a resume, claiming less would fetch bytes twice.
    EXPECT_EQ(kept, store->writtenBytes());
    EXPECT_LT(kept, size);
    EXPECT_EQ(paused.progressModel->receivedBytes, kept);
    EXPECT_EQ(contents(paused.savePath + ".download").left(kept), fake::rangeFileBytes(0, kept, 7));

    files->setFile("/p.mp4", sized(size));
    const DownloadTaskModel done = runToEnd("e1");
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    // The resume starts at the kept offset: with 1048576 bytes kept, the service sends just the
    // remaining 524288.
    EXPECT_EQ(files->servedOfCurrentFile("/p.mp4"), size - kept);
    EXPECT_EQ(contents(done.savePath), fake::rangeFileBytes(0, size, 7));
}

TEST_F(PreallocatedTransfers, AStalledDiskHoldsAtMostEightMiBOfWrites)
{
    const qint64 cap = 8 * 1048576;
    // Two full pieces and a short last one: its lone half block queues early, so full blocks
    // would carry the queue past the cap if room were judged before adding them.
    const qint64 size = 2 * cap + 1048576 / 2;
    // Workers held back by the disk make no progress, so both limits are raised to 30 seconds to
    // keep that wait from ending as a stalled range.
    timings.rangeIdleLimit = 30000;
    limits.receiveTimeout = std::chrono::milliseconds(30000);
    qint64 peak = 0;
    qint64 queuedWhenHeld = -1;
    // Tracks the highest queue level, and the level at the first moment a block had to wait. The
    // -1 marks that no block has waited yet.
    writeQueueHook = [&](qint64 queued, bool held) {
        peak = std::max(peak, queued);
        if (held && queuedWhenHeld < 0)
            queuedWhenHeld = queued;
    };
    const auto disk = std::make_shared<AsyncEvent>();
    store->writeGate = disk;
    make();
    files->setFile("/q.mp4", sized(size, 131072, 2));
    DownloadTaskModel task = pending("e1", "/q.mp4", 2);
    task.connections = 16;
    wait(manager->updateTask(task, true));
    wait(manager->start("e1"));
    ASSERT_TRUE(test::waitUntil([&] { return queuedWhenHeld >= 0; }));
    // The size splits into 8 MiB, 8 MiB and 512 KiB, so three workers run although 16 connections
    // were asked for.
    EXPECT_EQ(manager->cancelTokenCount("e1"), 3);
    EXPECT_EQ(store->writtenBytes(), 0) << "the disk took nothing while held";
    // A 1 MiB block has to wait only when it no longer fits, so more than 7 MiB must be queued by
    // then. With the half block and seven full ones that is 7.5 MiB, and an eighth would make 8.5.
    EXPECT_GT(queuedWhenHeld, cap - 1048576) << "the queue was full when a block had to wait";
    EXPECT_LE(peak, cap);

    disk->set();
    ASSERT_TRUE(test::waitUntil(
        [&] { return !manager->isActive("e1") && !manager->queue().contains("e1"); }));
    const DownloadTaskModel done = *manager->task("e1");
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    EXPECT_EQ(contents(done.savePath), fake::rangeFileBytes(0, size, 7));
    // Checked again because the queue keeps refilling while the released disk drains it, and the
    // cap must hold then too.
    EXPECT_LE(peak, cap);
}

TEST_F(PreallocatedTransfers, ALostWorkingFileIsFetchedAgainInFull)
{
    // Past the first durable block of the checkpointed engine.
    const qint64 size = 1536 * 1024;
    for (const qint64 engine : { 1, 2 }) {
        make();
        const QString id = QStringLiteral("e%1").arg(engine);
        const QString path = QStringLiteral("/l%1.mp4").arg(engine);
        files->setFile(path, sized(size, 65536, 20));
        pending(id, path, engine);
        const qint64 writtenBefore = store->writtenBytes();
        wait(manager->start(id));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return store->writtenBytes() - writtenBefore >= 1048576; }, 30000));
        wait(manager->pause(id));
        const DownloadTaskModel paused = *manager->task(id);
        ASSERT_GT(paused.progressModel->receivedBytes, 0) << engine;
        // The saved progress still claims the bytes that vanish here. Resuming at that offset
        // would leave the start of a newly allocated file without data, so the full size must be
        // served again.
        ASSERT_TRUE(QFile::remove(paused.savePath + ".download"));

        files->setFile(path, sized(size));
        const DownloadTaskModel done = runToEnd(id);
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << engine;
        EXPECT_EQ(files->servedOfCurrentFile(path), size) << engine;
        EXPECT_EQ(contents(done.savePath), fake::rangeFileBytes(0, size, 7)) << engine;
        manager.reset();
    }
}

TEST_F(PreallocatedTransfers, AFailingCheckpointStopsTheTransfer)
{
    // The file takes about 600 ms at 20000 bytes per 20 ms, so a checkpoint every 30 ms is sure to
    // come due, and fail, while bytes are still arriving.
    timings.checkpointInterval = 30;
    stepHook = [](const QString &step) {
        if (step == "manifest:downloading")
            throw std::runtime_error("disk gone");
    };
    make();
    files->setFile("/c.mp4", sized(600000, 20000, 20));
    const DownloadTaskModel ended = transfer("e1", "/c.mp4", 2);
    EXPECT_EQ(ended.status, DownloadStatusEnum::failed);
    EXPECT_EQ(ended.lastError, "checkpoint_failed");
    // Three lines stand for three attempts, so a failed checkpoint is retried before the task ends
    // as failed.
    EXPECT_EQ(linesContaining("V2 checkpoint after failure did not complete: "), 3)
        << "every attempt tries one more checkpoint";
    EXPECT_FALSE(QFileInfo::exists(ended.savePath));
}

TEST_F(PreallocatedTransfers, ACommittedFileIsKeptWhenStoringTheCompletionFails)
{
    const qint64 size = 200000;
    const QByteArray whole = fake::rangeFileBytes(0, size, 7);
    for (const qint64 engine : { 1, 2 }) {
        bool failStore = true;
        // The hook throws after the target was put in place but before the task is stored as
        // completed. It reads the flag by reference, so clearing the flag below lets the same
        // manager finish on the next start.
        stepHook = [&failStore](const QString &step) {
            if (failStore && step == "store-completed")
                throw std::runtime_error("store refused");
        };
        make();
        const QString id = QStringLiteral("e%1").arg(engine);
        const QString path = QStringLiteral("/k%1.mp4").arg(engine);
        files->setFile(path, sized(size));
        const DownloadTaskModel ended = transfer(id, path, engine);
        EXPECT_EQ(ended.status, DownloadStatusEnum::failed) << engine;
        EXPECT_EQ(files->requests(path), 3) << "no second attempt";
        EXPECT_EQ(contents(ended.savePath), whole) << "the target stays";

        failStore = false;
        const int before = files->requests(path);
        const DownloadTaskModel done = runToEnd(id);
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << engine;
        EXPECT_EQ(contents(done.savePath), whole);
        // Engine 2 can recognise the committed file and finish without the network. For engine 1
        // the test asks just for the right end result, not for a request count.
        if (engine == 2) {
            EXPECT_EQ(files->requests(path), before) << "recovered without a request";
        }
        manager.reset();
    }
}

} // namespace

namespace {

TEST_F(PreallocatedTransfers, LoadingTakesTheCheckpointedProgressOfTheManifest)
{
    make();
    DownloadTaskModel task = taskFor("e1");
    task.engineVersion = 2;
    task.totalBytes = 3000;
    task.status = DownloadStatusEnum::downloading;
    QDir().mkpath(QFileInfo(task.savePath).absolutePath());
    wait(manager->updateTask(task, true));
    DownloadResumeManifest manifest;
    manifest.taskId = "e1";
    manifest.totalBytes = 3000;
    manifest.validationState = "downloading";
    // 3000 bytes make a single piece, so the 1200 received in it are the progress of the whole
    // task, and 1200 / 3000 gives the 0.4 expected after loading.
    manifest.chunks = DownloadManagerIMPL::v2Pieces(3000);
    manifest.chunks[0].receivedBytes = 1200;
    wait(manager->resumeManifestStore().save(task.savePath, manifest));

    DownloadManagerIMPL &again = make();
    wait(again.loadFromDB());
    const DownloadTaskModel loaded = *again.task("e1");
    ASSERT_TRUE(loaded.progressModel);
    EXPECT_EQ(loaded.progressModel->receivedBytes, 1200);
    EXPECT_DOUBLE_EQ(loaded.progressModel->percent, 0.4);
    EXPECT_EQ(loaded.progressModel->chunks, manifest.chunks);
    EXPECT_EQ(loaded.validationState, "downloading");
    // The task was stored as downloading, but no transfer runs after a load, so it comes back
    // paused with a reason of its own.
    EXPECT_EQ(loaded.status, DownloadStatusEnum::paused);
    EXPECT_EQ(loaded.pauseReason, "systemTimeout");

    // A manifest of another total says nothing about this task.
    manifest.totalBytes = 2999;
    // The 500 would show up if this manifest were used. Getting 1200 instead also proves that the
    // load before wrote the progress it took from the manifest into the store, as the manifest on
    // disk no longer holds it.
    manifest.chunks[0].receivedBytes = 500;
    wait(again.resumeManifestStore().save(task.savePath, manifest));
    DownloadManagerIMPL &third = make();
    wait(third.loadFromDB());
    EXPECT_EQ(third.task("e1")->progressModel->receivedBytes, 1200) << "kept from the store";
}

} // namespace
