// Transfers in a child process (this executable, filtered to TransferChild.Run) that is killed
// mid-transfer or between the commit and the stored completion; the parent then checks what the
// store and the disk claim and finishes the download.
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "loopback_transfers.h"
#include "support/qfile_download_store.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace zuvo;
using zuvo::test::wait;

namespace {

constexpr char kChildVariable[] = "ZUVO_TRANSFER_CHILD";

// The child's side: "boxes folder|download root|task id|preallocate (0/1)|step to die at|
// checkpoint interval in ms (0: the default)". A step may name its occurrence: "step#3".
TEST(TransferChild, Run)
{
    const QString config = qEnvironmentVariable(kChildVariable);
    if (config.isEmpty())
        GTEST_SKIP() << "runs only as the child of the killed-transfer tests";
    const QStringList parts = config.split('|');
    ASSERT_EQ(parts.size(), 6);
    qputenv("ZUVO_APP_SUPPORT_DIR", parts[0].toUtf8());
    BoxStore::instance().closeAll();
    wait(initHive());
    wait(openBoxes());
    DownloadManagerIMPL::Services services;
    services.policy = std::make_shared<test::AllowingTransferPolicy>();
    services.capabilities = DownloadPlatformCapabilities {};
    services.capabilities->preallocatedRandomAccessWriter = parts[3] == "1";
    services.fileStore = std::make_shared<test::QFileDownloadStore>();
    services.lease = std::make_shared<test::RecordingLease>();
    services.volumeSpace = std::make_shared<test::FixedVolumeSpace>();
    services.downloadRoot = parts[1];
    if (const int interval = parts[5].toInt(); interval > 0)
        services.timings.checkpointInterval = interval;
    const QString dieAt = parts[4].section('#', 0, 0);
    const int occurrence = std::max(1, parts[4].section('#', 1, 1).toInt());
    auto seen = std::make_shared<int>(0);
    services.stepHook = [dieAt, occurrence, seen](const QString &step) {
        if (step == dieAt && ++*seen == occurrence)
            ::raise(SIGKILL);
    };
    DownloadManagerIMPL manager(nullptr, nullptr, services);
    wait(manager.loadFromDB());
    wait(manager.start(parts[2]));
    test::waitUntil([&] { return !manager.isActive(parts[2]); }, 60000);
}

class KilledTransfers : public test::LoopbackTransfers
{
protected:
    // Runs the task's transfer in a child and kills it once `killWhen` holds (never when empty:
    // the child ends itself at `dieAt`). Then reopens the boxes the child wrote.
    void runChild(const QString &id, bool preallocate, std::function<bool()> killWhen,
        const QString &dieAt = {}, int checkpointMs = 0)
    {
        manager.reset();
        // A box is open in one process at a time.
        BoxStore::instance().closeAll();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildVariable,
            QStringList { qEnvironmentVariable("ZUVO_APP_SUPPORT_DIR"), root.path(), id,
                preallocate ? "1" : "0", dieAt, QString::number(checkpointMs) }
                .join('|'));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=TransferChild.Run") });
        ASSERT_TRUE(child.waitForStarted());
        if (killWhen) {
            ASSERT_TRUE(QTest::qWaitFor(killWhen, 30000));
            child.kill();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended by its kill";
        wait(initHive());
        wait(openBoxes());
    }

    DownloadManagerIMPL &reload(bool preallocate)
    {
        capabilities.preallocatedRandomAccessWriter = preallocate;
        fileStore = std::make_shared<test::QFileDownloadStore>();
        DownloadManagerIMPL &m = make();
        wait(m.loadFromDB());
        return m;
    }
};

TEST_F(KilledTransfers, NoMethodClaimsBytesItDidNotWrite)
{
    struct Case
    {
        const char *name;
        qint64 size;
        bool preallocate;
        std::optional<qint64> engine;
    };
    const Case cases[] = {
        { "single stream", 600000, false, std::nullopt },
        { "part files", 3 * 1048576, false, std::nullopt },
        { "preallocated", 3 * 1048576, true, 1 },
        { "checkpointed", 3 * 1048576, true, 2 },
    };
    int n = 0;
    for (const Case &c : cases) {
        make();
        const QString id = QStringLiteral("k%1").arg(++n);
        const QString path = QStringLiteral("/k%1.mp4").arg(n);
        const QByteArray whole = fake::rangeFileBytes(0, c.size, 7);
        files->setFile(path, sized(c.size, 65536, 20));
        const DownloadTaskModel task = pending(id, path, c.engine);
        runChild(id, c.preallocate, [&] { return files->servedBytes(path) >= c.size / 2; });

        DownloadManagerIMPL &m = reload(c.preallocate);
        const DownloadTaskModel after = *m.task(id);
        EXPECT_NE(after.status, DownloadStatusEnum::completed) << c.name;
        if (c.engine || c.size > 2097151) {
            EXPECT_FALSE(QFileInfo::exists(task.savePath)) << c.name;
        } else {
            // The single stream writes the target itself: a prefix of the file.
            const QByteArray partial = contents(task.savePath);
            EXPECT_EQ(partial, whole.left(partial.size())) << c.name;
        }
        files->setFile(path, sized(c.size));
        const DownloadTaskModel done = runToEnd(id);
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << c.name;
        EXPECT_EQ(contents(task.savePath), whole) << c.name;
        manager.reset();
    }
}

TEST_F(KilledTransfers, ACommittedFileIsRecoveredWithoutARequest)
{
    const qint64 size = 300000;
    const QByteArray whole = fake::rangeFileBytes(0, size, 7);
    make();
    files->setFile("/c.mp4", sized(size));
    const DownloadTaskModel task = pending("c1", "/c.mp4", 2);
    runChild("c1", true, {}, QStringLiteral("committed"));
    EXPECT_EQ(contents(task.savePath), whole) << "committed before the kill";

    const int requests = files->requests("/c.mp4");
    DownloadManagerIMPL &m = reload(true);
    // The manifest says "installing" and the hash matches: loading takes the file as it is.
    const DownloadTaskModel loaded = *m.task("c1");
    EXPECT_EQ(loaded.status, DownloadStatusEnum::completed);
    EXPECT_EQ(loaded.validationState, "validated");
    const DownloadTaskModel done = runToEnd("c1");
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    EXPECT_EQ(files->requests("/c.mp4"), requests);
    EXPECT_EQ(contents(task.savePath), whole);
}

TEST_F(KilledTransfers, ThreeWorkersKilledAtAnyStepNeverEndWithWrongBytes)
{
    // Two full pieces and a short one, paced so periodic checkpoints fall inside the transfer.
    const qint64 size = 16 * 1048576 + 1048576;
    const QByteArray whole = fake::rangeFileBytes(0, size, 7);
    struct Case
    {
        const char *step; // empty: killed once half the file was served
        bool recovered; // found finished at the next load
    };
    const Case cases[] = {
        { "", false },
        { "manifest:downloading#2", false }, // flushed, the manifest not yet saved
        { "manifest:verifying", false },
        { "manifest:installing", false },
        { "committed", true },
        { "manifest:validated", true },
        { "store-completed", true },
    };
    int n = 0;
    for (const Case &c : cases) {
        make();
        const QString id = QStringLiteral("t%1").arg(++n);
        const QString path = QStringLiteral("/t%1.mp4").arg(n);
        files->setFile(path, sized(size, 131072, 10));
        DownloadTaskModel task = pending(id, path, 2);
        task.connections = 3;
        wait(manager->updateTask(task, true));
        const QString step = QString::fromLatin1(c.step);
        std::function<bool()> half;
        if (step.isEmpty())
            half = [&] { return files->servedBytes(path) >= size / 2; };
        runChild(id, true, half, step, 100);

        DownloadManagerIMPL &m = reload(true);
        const DownloadTaskModel after = *m.task(id);
        EXPECT_EQ(after.status == DownloadStatusEnum::completed, c.recovered) << c.step;
        if (after.status == DownloadStatusEnum::completed) {
            EXPECT_TRUE(contents(task.savePath) == whole) << c.step;
            EXPECT_EQ(after.validationState, "validated") << c.step;
            EXPECT_FALSE(after.lastError) << c.step;
        }
        files->setFile(path, sized(size));
        const DownloadTaskModel done = runToEnd(id);
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << c.step;
        EXPECT_TRUE(contents(task.savePath) == whole) << c.step;
        if (c.recovered) {
            EXPECT_EQ(files->servedOfCurrentFile(path), 0) << c.step;
        }
        manager.reset();
    }
}

} // namespace
