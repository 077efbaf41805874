// The checkpointed engine with several workers: broken ranges, a failing worker, what a
// checkpoint claims, a changed server file, hashes that differ and a refused preallocation.
#include "loopback_transfers.h"
#include "support/qfile_download_store.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QTest>

using namespace zuvo;
using zuvo::test::wait;

namespace {

// Two full pieces and a short one: three workers.
constexpr qint64 kThreePieces = 16 * 1048576 + 1048576;

// The hex digits come out in lower case, so this text can be compared directly with the hash a
// finished task records; the mismatch test raises it to capitals to show that an expected hash may
// come in either case.
QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Keeps, for every flush, what the writer had taken when it began; the first flush is held open
// until one more write has landed, as a slow disk would.
class SlowFlushStore : public test::QFileDownloadStore
{
public:
    // The base write is awaited first, so the event opens only for bytes the store has really
    // taken. Before the first flush there is no event, and those writes pass straight through.
    QCoro::Task<void> write(QByteArray bytes, QString handle, qint64 offset) override
    {
        co_await QFileDownloadStore::write(std::move(bytes), std::move(handle), offset);
        if (landed && !landed->isSet())
            landed->set();
    }

    QCoro::Task<void> flush(QString handle) override
    {
        // The count is taken before the wait, so bytes that land while this flush is held open are
        // missing from it. That difference is what the checkpoint test measures.
        flushedAt.append(writtenBytes());
        // Only the first flush is held. A later one may have no write after it, and would then
        // wait forever.
        if (flushedAt.size() == 1) {
            landed = std::make_shared<AsyncEvent>();
            co_await landed->wait();
        }
        co_await QFileDownloadStore::flush(std::move(handle));
    }

    QList<qint64> flushedAt;
    std::shared_ptr<AsyncEvent> landed;
};

// Sets short time limits before make() copies them into a manager, and prepares tasks with three
// connections for the transfers that run over several ranges.
class CheckpointedTransfers : public test::PreallocatingTransfers
{
protected:
    void SetUp() override
    {
        PreallocatingTransfers::SetUp();
        // A stalled range must be noticed soon; the limit still leaves a loaded machine room.
        limits.receiveTimeout = std::chrono::milliseconds(1000);
        timings.rangeIdleLimit = 1000;
    }

    // A pending task of the engine with room for three workers.
    DownloadTaskModel threeWorkers(
        const QString &id, const QString &path, std::optional<qint64> engine = 2)
    {
        // The connection count is set on a local copy, so it reaches the transfer only through
        // updateTask, which must run before the start.
        DownloadTaskModel task = pending(id, path, engine);
        task.connections = 3;
        wait(manager->updateTask(task, true));
        return task;
    }
};

// Runs the same 17825792-byte file through three kinds of broken range. Each case has its own task
// id and path, so neither the faults nor the served byte counts of one case reach the next.
TEST_F(CheckpointedTransfers, ThreeWorkersEndByteExactThroughBrokenRanges)
{
    // The served files carry the byte pattern of seed 7 unless a test sets another seed, so the
    // expected content can be computed without asking the server.
    const QByteArray whole = fake::rangeFileBytes(0, kThreePieces, 7);
    struct Case
    {
        const char *name;
        QList<fake::RangeFaultStep> faults;
    };
    // Steps are used up in the order the requests arrive, and an empty step leaves its request
    // unharmed. In the first case the first range breaks after 1572864 bytes, the second runs
    // through and the third breaks after 300000.
    const Case cases[] = {
        { "drops mid-piece",
            { { fake::RangeFault::dropAfter, 1536 * 1024 }, {},
                { fake::RangeFault::dropAfter, 300000 } } },
        { "stall", { {}, { fake::RangeFault::stallAfter, 2 * 1048576 } } },
        { "503s", { { fake::RangeFault::status503 }, {}, { fake::RangeFault::status503 } } },
    };
    int n = 0;
    for (const Case &c : cases) {
        make();
        const QString id = QStringLiteral("w%1").arg(++n);
        const QString path = QStringLiteral("/w%1.mp4").arg(n);
        files->setFile(path, sized(kThreePieces));
        // The size probe and the range probe go first.
        files->planFaults(path, QList<fake::RangeFaultStep> { {}, {} } + c.faults);
        threeWorkers(id, path);
        const DownloadTaskModel done = runToEnd(id);
        // A worker whose range drops may ask again before the last piece is first asked for,
        // so only that every piece was asked whole from its start is certain.
        const QStringList asked = rangesAsked(path);
        // The pieces are 8388608 bytes each with inclusive ends, so the last one holds the
        // remaining 1048576 bytes: 17825791 - 16777216 + 1.
        for (const char *piece :
            { "bytes=0-8388607", "bytes=8388608-16777215", "bytes=16777216-17825791" })
            EXPECT_TRUE(asked.contains(QLatin1String(piece)))
                << c.name << ": " << piece << " in " << asked.join(' ').toStdString();
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << c.name;
        EXPECT_EQ(done.validationState, "validated") << c.name;
        EXPECT_EQ(done.artifactSha256, sha256Of(whole)) << c.name;
        EXPECT_TRUE(contents(done.savePath) == whole) << c.name;
        EXPECT_FALSE(QFileInfo::exists(done.savePath + ".download")) << c.name;
        EXPECT_LT(files->servedBytes(path), 2 * kThreePieces) << "resumed, not fetched again";
        // make() builds the new manager before it lets go of the old one, so without this reset
        // two managers would exist for a moment between cases.
        manager.reset();
    }
}

// When one worker fails, the others must stop and open no further range; the work goes on only in
// a new attempt after a retry delay.
TEST_F(CheckpointedTransfers, AFailingWorkerEndsTheAttemptBeforeItsPieceIsTakenOver)
{
    // Paced: the first piece is still flowing long after two ranges have dropped.
    make();
    files->setFile("/f.mp4", sized(kThreePieces, 65536, 10));
    // The first two steps go to the probes and the third to the first piece, which flows on. The
    // other two ranges break after 1 MiB each.
    files->planFaults("/f.mp4",
        { {}, {}, {}, { fake::RangeFault::dropAfter, 1048576 },
            { fake::RangeFault::dropAfter, 1048576 } });
    std::optional<qsizetype> rangesBeforeRetry;
    // The first sleep on the test clock marks the wait before the retry, so the ranges counted
    // here belong to the failed attempt alone. Later sleeps must not overwrite the number.
    clock->onSleep = [&](qint64) {
        if (!rangesBeforeRetry)
            rangesBeforeRetry = rangesAsked("/f.mp4").size();
    };
    threeWorkers("f1", "/f.mp4");
    const DownloadTaskModel done = runToEnd("f1");
    // This must be a fatal check, because the next line reads the optional and that is undefined
    // when no sleep took place.
    ASSERT_TRUE(rangesBeforeRetry) << "the failed attempt was retried";
    EXPECT_EQ(*rangesBeforeRetry, 3) << "no range was opened after the first failure";
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    EXPECT_TRUE(contents(done.savePath) == fake::rangeFileBytes(0, kThreePieces, 7));
}

// A checkpoint may claim only bytes that were written before its flush began. The slow store
// records that number, and the hook stops the run after one saved manifest, so the two can be
// compared.
TEST_F(CheckpointedTransfers, ACheckpointClaimsOnlyWhatItsFlushCovered)
{
    // A pointer of the derived type is kept beside fileStore, as flushedAt cannot be reached
    // through the base type.
    const auto slow = std::make_shared<SlowFlushStore>();
    fileStore = slow;
    timings.checkpointInterval = 30;
    // Only the first checkpoint reaches the disk: its manifest is what a crash would leave.
    int saves = 0;
    // The counter rises only for manifest steps. The first save passes and the second throws,
    // which ends the task with checkpoint_failed and leaves generation 1 on disk.
    stepHook = [&saves](const QString &step) {
        if (step.startsWith("manifest:") && ++saves > 1)
            throw std::runtime_error("disk gone");
    };
    make();
    files->setFile("/c.mp4", sized(3 * 1048576, 65536, 20));
    const DownloadTaskModel ended = runToEnd(pending("c1", "/c.mp4", 2).episodeId);
    EXPECT_EQ(ended.lastError, "checkpoint_failed");
    const auto manifest = wait(manager->resumeManifestStore().load(ended.savePath));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->generation, 1);
    ASSERT_FALSE(slow->flushedAt.isEmpty());
    // The claim is the sum over all pieces. If the flush began at 1000000 bytes and 65536 more
    // landed during it, a sum of 1065536 would fail the check.
    qint64 claimed = 0;
    for (const DownloadChunkModel &piece : manifest->chunks)
        claimed += piece.receivedBytes;
    EXPECT_LE(claimed, slow->flushedAt.first())
        << "bytes written while the flush ran are not covered by it";
}

// Each engine pauses a transfer partway, finds another file of equal size behind the same address
// and must start over. As the size gives nothing away, only the tag or the time stamp can reveal
// the change.
TEST_F(CheckpointedTransfers, AServerFileThatChangedAtItsSizeIsFetchedAnew)
{
    const qint64 size = 3 * 1048576;
    struct Case
    {
        const char *name;
        std::optional<qint64> engine;
        bool preallocate;
        bool byTag;
    };
    // No engine version selects part files here, 1 the preallocated file and 2 the checkpointed
    // one. The preallocation capability has to be set before make(), which copies it.
    const Case cases[] = {
        { "part files, tag", std::nullopt, false, true },
        { "preallocated, stamp", 1, true, false },
        { "checkpointed, tag", 2, true, true },
        { "checkpointed, stamp", 2, true, false },
    };
    int n = 0;
    for (const Case &c : cases) {
        capabilities.preallocatedRandomAccessWriter = c.preallocate;
        make();
        const QString id = QStringLiteral("s%1").arg(++n);
        const QString path = QStringLiteral("/s%1.mp4").arg(n);
        // The old file is paced so that the pause can catch it halfway; the new one needs no
        // pacing.
        fake::RangeFile before = sized(size, 65536, 20);
        fake::RangeFile after = sized(size);
        after.seed = 9;
        if (c.byTag) {
            before.etag = "\"v1\"";
            after.etag = "\"v2\"";
        } else {
            before.lastModified = "Mon, 01 Jan 2024 00:00:00 GMT";
            after.lastModified = "Tue, 02 Jan 2024 00:00:00 GMT";
        }
        files->setFile(path, before);
        pending(id, path, c.engine);
        wait(manager->start(id));
        // Half of the 3 MiB must have been served before the pause, so that there is old data
        // which a wrong resume would keep.
        ASSERT_TRUE(test::waitUntil([&] { return files->servedBytes(path) >= 1536 * 1024; }));
        wait(manager->pause(id));
        // With nothing received there would be nothing to throw away, and the case would prove
        // nothing.
        ASSERT_GT(manager->task(id)->progressModel->receivedBytes, 0) << c.name;

        files->setFile(path, after);
        const DownloadTaskModel done = runToEnd(id);
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << c.name;
        EXPECT_TRUE(contents(done.savePath) == fake::rangeFileBytes(0, size, 9))
            << c.name << ": no byte of the old file is kept";
        // In the stamp cases the new file has no tag, so the finished task must not carry one
        // either.
        EXPECT_EQ(done.etag, after.etag ? std::optional<QString>("\"v2\"") : std::nullopt);
        manager.reset();
    }
}

// Covers both moments at which a hash decides: before a download is put in its final place, and
// when an interrupted completion is recovered on the next load.
TEST_F(CheckpointedTransfers, AFileWhoseHashDiffersIsNeverTaken)
{
    const qint64 size = 300000;
    const QByteArray whole = fake::rangeFileBytes(0, size, 7);
    make();
    files->setFile("/h.mp4", sized(size));
    DownloadTaskModel task = pending("h1", "/h.mp4", 2);
    task.expectedSha256 = sha256Of(QByteArray("another file"));
    wait(manager->updateTask(task, true));
    const DownloadTaskModel refused = runToEnd("h1");
    EXPECT_EQ(refused.status, DownloadStatusEnum::failed);
    EXPECT_EQ(refused.lastError, "hash_mismatch");
    EXPECT_FALSE(QFileInfo::exists(refused.savePath));

    // The right hash, in capitals, is taken.
    DownloadTaskModel expecting = *manager->task("h1");
    expecting.expectedSha256 = sha256Of(whole).toUpper();
    wait(manager->updateTask(expecting, true));
    const DownloadTaskModel done = runToEnd("h1");
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    EXPECT_TRUE(contents(done.savePath) == whole);

    // A committed file that changed before its completion was stored is not recovered: the
    // next load leaves it unfinished and the next start fetches it again.
    DownloadTaskModel interrupted = done;
    // These fields rebuild the state of a run that ended after the file was in place but before
    // the task was stored as completed.
    interrupted.status = DownloadStatusEnum::downloading;
    interrupted.validationState = QStringLiteral("installing");
    // With no expected hash on the task, the refusal below cannot come from that comparison.
    interrupted.expectedSha256.reset();
    wait(manager->updateTask(interrupted, true));
    QByteArray tampered = whole;
    // XOR with a value other than zero changes the byte whatever it was, and the size stays the
    // same, so a size check could not notice it.
    tampered[size / 2] = char(tampered[size / 2] ^ 0x5a);
    write(done.savePath, tampered);
    EXPECT_FALSE(wait(manager->_recoverV2Completed(*manager->task("h1"))));
    // The second manager replaces the fixture's own, so it sees only what the box and the disk
    // hold, and runToEnd below works on it.
    DownloadManagerIMPL &again = make();
    wait(again.loadFromDB());
    EXPECT_NE(again.task("h1")->status, DownloadStatusEnum::completed);
    const DownloadTaskModel fetched = runToEnd("h1");
    EXPECT_EQ(fetched.status, DownloadStatusEnum::completed);
    EXPECT_TRUE(contents(fetched.savePath) == whole);
}

// The task asks for engine 2, but the store refuses to reserve the file. The transfer must still
// finish, and the task must then name the mode and engine that did the work.
TEST_F(CheckpointedTransfers, ARefusedPreallocationFallsBackToPartFiles)
{
    const qint64 size = 3 * 1048576;
    store->preallocates = false;
    make();
    files->setFile("/r.mp4", sized(size));
    // The two probes pass and the first data request breaks after 200000 bytes, so the fallback
    // has to cope with a broken range as well.
    files->planFaults("/r.mp4", { {}, {}, { fake::RangeFault::dropAfter, 200000 } });
    const DownloadTaskModel done = runToEnd(pending("r1", "/r.mp4", 2).episodeId);
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    EXPECT_EQ(done.storageMode, "legacyParts");
    EXPECT_EQ(done.engineVersion, 1);
    EXPECT_TRUE(contents(done.savePath) == fake::rangeFileBytes(0, size, 7));
    EXPECT_FALSE(QFileInfo::exists(done.savePath + ".download"));
    EXPECT_FALSE(QFileInfo::exists(done.savePath + ".part0"));
}

} // namespace
