/*
 * Checks how the manager keeps its tasks: loading and repairing them, telling watchers, deleting,
 * pausing, reporting completions and choosing where files lie. Most tests put a task in through
 * updateTask, or straight into the box when they play an earlier run, then compare the manager's
 * map with the box and the disk. No server is involved; a transfer is at most imitated by a
 * tracked coroutine or by fields set on the task. Time moves only through the test clock, which
 * makes throttling and elapsed times exact.
 */
#include "download_manager_fixture.h"
#include "share/download_manager/download_paths.h"
#include "share/download_manager/resume/download_resume_manifest.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace zuvo;
using zuvo::test::wait;

namespace {

class TaskStore : public test::DownloadManagerFixture
{
protected:
    // Creates the missing folders first, since opening a file for writing does not. The fatal
    // check ends only this helper and not the calling test.
    void touch(const QString &path, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Three stored tasks stand for an earlier run: one cut off while downloading, one finished and one
// that already has its own notification id and connection count.
TEST_F(TaskStore, LoadingFillsMissingFieldsAndParksInterruptedTransfers)
{
    HiveBoxes::downloadMaxConnections().put(BoxKey(0u), QStringLiteral("10"));
    DownloadTaskModel interrupted = taskFor("e1");
    interrupted.status = DownloadStatusEnum::downloading;
    interrupted.elapsedDownloadMs = 1000;
    // The cut-off run counts up to the load: 1000 ms stored before plus the 5000 ms since this
    // start give the 6000 expected below, and the start stamp is then cleared.
    interrupted.downloadStartedAt = clock->now().addMSecs(-5000);
    DownloadTaskModel plain = taskFor("e2", "a2");
    plain.status = DownloadStatusEnum::completed;
    DownloadTaskModel kept = taskFor("e3");
    kept.notificationId = 77;
    kept.connections = 4;
    // The tasks go straight into the box before the manager exists, so loading is the only way it
    // can learn of them.
    for (const DownloadTaskModel &task : { interrupted, plain, kept })
        HiveBoxes::taskDownloadManger().put(BoxKey(task.episodeId), QVariant::fromValue(task));

    DownloadManagerIMPL &m = make();
    QList<DownloadTaskGroups> emitted;
    // The watcher is in place before the load, so it would notice if the load emitted once per
    // task instead of once in all.
    m.watchAllAsGroup(&m, [&](const DownloadTaskGroups &groups) { emitted.append(groups); });
    wait(m.loadFromDB());

    struct Row
    {
        const char *id;
        DownloadStatusEnum status;
        std::optional<QString> pauseReason;
        std::optional<QString> lastError;
        qint64 notificationId;
        qint64 connections;
        qint64 elapsed;
    };
    // Tasks without a notification id get 4200 and 4201 in turn, while e3 keeps its 77 and its 4
    // connections. Only the task that was downloading gets a pause reason and an error.
    const Row rows[] = {
        { "e1", DownloadStatusEnum::paused, "systemTimeout", "background_unavailable", 4200, 16,
            6000 },
        { "e2", DownloadStatusEnum::completed, {}, {}, 4201, 16, 0 },
        { "e3", DownloadStatusEnum::pending, {}, {}, 77, 4, 0 },
    };
    ASSERT_EQ(m.getAllSync().size(), 3);
    for (const Row &row : rows) {
        // The same values are expected in memory and in the box, which shows that the repaired
        // fields are also written back.
        for (const DownloadTaskModel &task : { *m.task(row.id), stored(row.id) }) {
            EXPECT_EQ(task.status, row.status) << row.id;
            EXPECT_EQ(task.pauseReason, row.pauseReason) << row.id;
            EXPECT_EQ(task.lastError, row.lastError) << row.id;
            EXPECT_EQ(task.notificationId, row.notificationId) << row.id;
            EXPECT_EQ(task.connections, row.connections) << row.id;
            EXPECT_EQ(task.elapsedDownloadMs, row.elapsed) << row.id;
            EXPECT_FALSE(task.downloadStartedAt) << row.id;
        }
    }
    ASSERT_EQ(emitted.size(), 1);
    // e1 and e3 share the anime a1 and form one group, although e2 of a2 lies between them.
    ASSERT_EQ(emitted[0].size(), 2);
    EXPECT_EQ(emitted[0][0].first, "a1");
    EXPECT_EQ(emitted[0][0].second.size(), 2);
    EXPECT_EQ(emitted[0][1].first, "a2");
}

// The progress a resume manifest claims is taken only when its pieces can lie in the file, and
// never adds up past the file's size.
TEST_F(TaskStore, AManifestsProgressIsTakenOnlyFromPiecesThatFitTheFile)
{
    // Two counts of this size cannot be added in 64 bits, so a check made only after summing would
    // already have overflowed.
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    struct Case
    {
        const char *name;
        QList<DownloadChunkModel> chunks;
        std::optional<qint64> received; // none: the manifest is not taken
    };
    // Chunk ends are inclusive: 0 to 499 is 500 bytes, so 200 and 300 received add up to 500,
    // while 600 is more than the piece can hold. For a file of 1000 bytes the last valid end is
    // 999. The two overlapping whole pieces add up to 2000, which is cut to 1000.
    const Case cases[] = {
        { "sound", { { 0, 0, 499, 200, 0.4 }, { 1, 500, 999, 300, 0.6 } }, 500 },
        { "more than its length", { { 0, 0, 499, 600, 1 }, { 1, 500, 999, 0, 0 } }, {} },
        { "past the end", { { 0, 0, 1499, 10, 0 } }, {} },
        { "negative", { { 0, 0, 999, -5, 0 } }, {} },
        { "counts beyond any sum", { { 0, 0, huge - 1, huge, 1 }, { 1, 0, huge - 1, huge, 1 } },
            {} },
        { "overlapping and whole", { { 0, 0, 999, 1000, 1 }, { 1, 0, 999, 1000, 1 } }, 1000 },
    };
    for (const Case &c : cases) {
        // Each case uses the same task id and path, so the box is emptied and the manifest of the
        // case before is replaced.
        HiveBoxes::taskDownloadManger().clear();
        DownloadTaskModel task = taskFor("e1");
        task.engineVersion = 2;
        task.status = DownloadStatusEnum::paused;
        task.totalBytes = 1000;
        HiveBoxes::taskDownloadManger().put(BoxKey(task.episodeId), QVariant::fromValue(task));
        DownloadResumeManifest manifest;
        // The manifest names the same task and total size as the stored task, so that the chunks
        // alone decide whether it is taken.
        manifest.taskId = task.episodeId;
        manifest.totalBytes = 1000;
        manifest.validationState = QStringLiteral("downloading");
        manifest.chunks = c.chunks;
        QDir().mkpath(QFileInfo(task.savePath).absolutePath());
        wait(DownloadResumeManifestStore().save(task.savePath, manifest));

        // The manager is made after the task and the manifest are in place, because the load reads
        // both.
        DownloadManagerIMPL &m = make();
        wait(m.loadFromDB());
        const std::optional<DownloadTaskModel> loaded = m.task("e1");
        ASSERT_TRUE(loaded) << c.name;
        if (c.received) {
            ASSERT_TRUE(loaded->progressModel) << c.name;
            EXPECT_EQ(loaded->progressModel->receivedBytes, *c.received) << c.name;
        } else {
            // A manifest that is turned down leaves the progress absent, not a progress of zero
            // bytes.
            EXPECT_FALSE(loaded->progressModel) << c.name;
        }
    }
}

// Even with nothing to show the load emits once, so a listener can tell an empty library from one
// that is still loading.
TEST_F(TaskStore, AnEmptyBoxLoadsNothingAndEmitsOneEmptyGroup)
{
    DownloadManagerIMPL &m = make();
    QList<DownloadTaskGroups> emitted;
    m.watchAllAsGroup(&m, [&](const DownloadTaskGroups &groups) { emitted.append(groups); });
    wait(m.loadFromDB());
    EXPECT_TRUE(m.getAllSync().isEmpty());
    ASSERT_EQ(emitted.size(), 1);
    EXPECT_TRUE(emitted[0].isEmpty());
    EXPECT_EQ(linesContaining("Loaded 0 tasks from DB"), 1);
}

// A watcher hears at once of a new status or a new whole percent; smaller changes reach it only
// when 200 ms have passed since its last delivery. The manager's map takes them all the same.
TEST_F(TaskStore, WatchersSeeChangesOfStatusOrWholePercentAtOnceAndTheRestThrottled)
{
    DownloadManagerIMPL &m = make();
    QList<std::optional<DownloadTaskModel>> seen;
    m.watchTask("e1", &m, [&](const std::optional<DownloadTaskModel> &t) { seen.append(t); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0]) << "an unknown task is first delivered as absent";

    // The percent is a fraction of one, so 0.105 means 10.5 % and belongs to whole percent 10.
    auto withPercent = [&](DownloadStatusEnum status, double percent) {
        DownloadTaskModel task = taskFor("e1");
        task.status = status;
        task.progressModel = DownloadProgressModel {
            .receivedBytes = qint64(percent * 1000), .percent = percent, .chunks = {}
        };
        return task;
    };
    struct Step
    {
        qint64 advanceMs;
        DownloadStatusEnum status;
        double percent;
        bool delivered;
    };
    // Added up, the steps fall at 0, 50, 150, 170, 180, 379 and 380 ms. The refused steps do not
    // restart the wait: the last one is delivered because 380 lies 200 ms after the delivery at
    // 180.
    const Step steps[] = {
        { 0, DownloadStatusEnum::downloading, 0.100, true }, // the task appears
        { 50, DownloadStatusEnum::downloading, 0.105, false }, // same whole percent, too soon
        { 100, DownloadStatusEnum::downloading, 0.109, false }, // 150 ms after the last one
        { 20, DownloadStatusEnum::downloading, 0.110, true }, // whole percent changed
        { 10, DownloadStatusEnum::paused, 0.110, true }, // status changed
        { 199, DownloadStatusEnum::paused, 0.111, false },
        { 1, DownloadStatusEnum::paused, 0.112, true }, // 200 ms passed
    };
    // Starts at one for the absent task that was delivered when the watcher was added.
    int expected = 1;
    for (const Step &step : steps) {
        clock->advance(step.advanceMs);
        // The final false keeps the group channel out of it, so only the watcher of this task is
        // exercised.
        wait(m.updateTask(withPercent(step.status, step.percent), false, false));
        expected += step.delivered ? 1 : 0;
        ASSERT_EQ(seen.size(), expected) << step.percent;
        if (step.delivered) {
            ASSERT_TRUE(seen.last());
            EXPECT_EQ(seen.last()->progressModel->percent, step.percent);
        }
    }
    EXPECT_EQ(m.task("e1")->progressModel->percent, 0.112) << "the map takes every change";

    // A late watcher starts from the current task.
    std::optional<DownloadTaskModel> late;
    // The second watcher gets its first value inside this call and without any wait, even though
    // the last delivery was just now.
    m.watchTask("e1", &m, [&](const std::optional<DownloadTaskModel> &t) { late = t; });
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, DownloadStatusEnum::paused);
}

// Unlike watchTask, the group channel gives a new listener nothing until the next change; whoever
// needs the current state asks getAllSyncAsGroup.
TEST_F(TaskStore, TheGroupChannelHasNoReplayAndUpdatesMayLeaveItOut)
{
    DownloadManagerIMPL &m = make();
    wait(m.updateTask(taskFor("e1", "a1"), true));
    wait(m.updateTask(taskFor("e2", "a2"), true));
    wait(m.updateTask(taskFor("e3", "a1"), true));
    QList<DownloadTaskGroups> emitted;
    m.watchAllAsGroup(&m, [&](const DownloadTaskGroups &groups) { emitted.append(groups); });
    EXPECT_TRUE(emitted.isEmpty());
    const DownloadTaskGroups groups = m.getAllSyncAsGroup();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].first, "a1");
    // Within a group the tasks keep the order in which they were added, so e3 comes after e1.
    EXPECT_EQ(groups[0].second[1].episodeId, "e3");
    // The two calls differ only in the last argument: false keeps the group channel silent, and
    // the default emits one list.
    wait(m.updateTask(taskFor("e2", "a2"), false, false));
    EXPECT_TRUE(emitted.isEmpty());
    wait(m.updateTask(taskFor("e2", "a2"), false));
    EXPECT_EQ(emitted.size(), 1);
}

TEST_F(TaskStore, AWatchPositionIsWrittenOnlyWhenItChanges)
{
    DownloadManagerIMPL &m = make();
    wait(m.updateTask(taskFor("e1"), true));
    // The spy is attached after the task is stored, so that first write is not counted.
    QSignalSpy writes(&HiveBoxes::taskDownloadManger(), &Box::changed);
    QList<DownloadTaskGroups> emitted;
    m.watchAllAsGroup(&m, [&](const DownloadTaskGroups &groups) { emitted.append(groups); });

    // Of the three calls only the first writes: the second repeats the value, and the negative
    // position is ignored.
    wait(m.updateWatchPosition("e1", 95));
    wait(m.updateWatchPosition("e1", 95));
    wait(m.updateWatchPosition("e1", -1));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(stored("e1").watchPositionSeconds, 95);
    EXPECT_TRUE(emitted.isEmpty()) << "the player's writes do not rebuild the library";
}

// Creates each kind of file that a download can leave beside its save path, next to the files of a
// second task, and checks that only the first set goes.
TEST_F(TaskStore, DeletingRemovesEveryFileOfTheTaskAndNothingElse)
{
    DownloadManagerIMPL &m = make();
    const DownloadTaskModel task = taskFor("e1");
    const DownloadTaskModel other = taskFor("e2");
    wait(m.updateTask(task, true));
    wait(m.updateTask(other, true));
    const QString p = task.savePath;
    // Part 17 stands here without parts 1 to 16, so a deletion that counts upwards and stops at
    // the first gap would leave it behind.
    const QStringList files { p, p + ".download", p + ".merging", p + ".part0", p + ".part17",
        DownloadResumeManifestStore::pathFor(p), DownloadResumeManifestStore::backupPathFor(p),
        DownloadResumeManifestStore::temporaryPathFor(p) };
    for (const QString &file : files)
        touch(file);
    touch(other.savePath);
    touch(other.savePath + ".part0");

    QList<std::optional<DownloadTaskModel>> seen;
    m.watchTask("e1", &m, [&](const std::optional<DownloadTaskModel> &t) { seen.append(t); });
    wait(m.deleteTask("e1"));

    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(other.savePath));
    EXPECT_TRUE(QFileInfo::exists(other.savePath + ".part0"));
    EXPECT_FALSE(m.task("e1"));
    EXPECT_FALSE(HiveBoxes::taskDownloadManger().containsKey(BoxKey(QStringLiteral("e1"))));
    // Two deliveries: the task as it was when the watcher was added, then its absence after the
    // deletion.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen.last()) << "watchers are told the task is gone";
    EXPECT_FALSE(m.isDeleting("e1"));
    EXPECT_FALSE(m.hasOperationLock("e1"));

    // Deleting an id that was never known is no error, and it must not leave a lock behind for
    // that id.
    wait(m.deleteTask("missing"));
    EXPECT_FALSE(m.hasOperationLock("missing"));
}

// A save path read from storage may point anywhere, so deletion, reset and start must each check
// it against the download root. For a path outside the root the task itself is still removed, but
// the files stay.
TEST_F(TaskStore, StoredPathsOutsideTheRootAreNeverDeletedFrom)
{
    DownloadManagerIMPL &m = make();
    QTemporaryDir outside;
    // The link lies inside the root but leads out of it, so comparing the text of the paths is not
    // enough; they have to be resolved first.
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath("link")));
    struct Case
    {
        const char *id;
        QString savePath;
        bool inside;
    };
    // The third path begins with the root's own text and climbs out again: both temporary folders
    // are neighbours, so root/../outside/up.mp4 ends in the outside folder.
    const Case cases[] = {
        { "in", root.filePath("in/in.mp4"), true },
        { "out", outside.filePath("victim.mp4"), false },
        { "up", root.path() + "/../" + QFileInfo(outside.path()).fileName() + "/up.mp4", false },
        { "linked", root.filePath("link/linked.mp4"), false },
        { "relative", "rel/rel.mp4", false },
    };
    for (const Case &c : cases) {
        DownloadTaskModel task = taskFor(c.id);
        task.savePath = c.savePath;
        wait(m.updateTask(task, true));
        const QStringList files { c.savePath, c.savePath + ".download", c.savePath + ".part0",
            DownloadResumeManifestStore::pathFor(c.savePath) };
        // Files for the relative path are not created, as they would land in the working directory
        // of the test run.
        if (QDir::isAbsolutePath(c.savePath))
            for (const QString &file : files)
                touch(file);
        if (!c.inside) {
            EXPECT_THROW(wait(m._resetPartialFiles(task)), DownloadPathError) << c.id;
            // Nor is a transfer started there.
            wait(m.start(c.id));
            // start returns without throwing for such a path; the refusal shows only when the task
            // is no longer active and stands as failed.
            ASSERT_TRUE(test::waitUntil([&] { return !m.isActive(c.id); }));
            EXPECT_EQ(m.task(c.id)->status, DownloadStatusEnum::failed) << c.id;
        }
        wait(m.deleteTask(c.id));
        EXPECT_FALSE(m.task(c.id)) << c.id;
        for (const QString &file : files) {
            if (QDir::isAbsolutePath(c.savePath)) {
                // One check serves both kinds: the file must be gone when the path is inside and
                // still there when it is not, so the two values have to differ.
                EXPECT_NE(QFileInfo::exists(file), c.inside) << file.toStdString();
            }
        }
        if (c.inside) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.savePath).absolutePath()))
                << "the emptied folder goes with the task";
        }
    }
    // Removing emptied folders ends below the root, which stays even when the folder of its task
    // has gone.
    EXPECT_TRUE(QFileInfo::exists(outside.path()));
    EXPECT_TRUE(QFileInfo::exists(root.path()));

    // A folder that still holds something of the user's stays, and so does that.
    const DownloadTaskModel kept = taskFor("kept");
    wait(m.updateTask(kept, true));
    touch(kept.savePath);
    const QString notes = QFileInfo(kept.savePath).absolutePath() + "/notes.txt";
    touch(notes);
    wait(m.deleteTask("kept"));
    EXPECT_FALSE(QFileInfo::exists(kept.savePath));
    EXPECT_TRUE(QFileInfo::exists(notes));
}

// Holds a deletion open at the point where it waits for a running transfer, and sends an update in
// that gap. If the update were taken, the task could come back after its deletion.
TEST_F(TaskStore, AnUpdateThatArrivesWhileTheTaskIsDeletedIsIgnored)
{
    DownloadManagerIMPL &m = make();
    wait(m.updateTask(taskFor("e1"), true));
    // The transfer is still running when the deletion starts: the halt waits for it.
    auto transferDone = std::make_shared<AsyncEvent>();
    // The event is passed as a parameter because a coroutine copies its parameters into its own
    // frame, whereas captures would stay in the lambda object.
    auto transfer
        = [](std::shared_ptr<AsyncEvent> done) -> QCoro::Task<void> { co_await done->wait(); };
    auto running = m._runTracked("e1", transfer(transferDone));
    // The deletion is started but not awaited. It runs up to its first real suspension, so the
    // mark is already set on the next line.
    auto deletion = m.deleteTask("e1");
    EXPECT_TRUE(m.isDeleting("e1"));
    DownloadTaskModel late = taskFor("e1");
    late.status = DownloadStatusEnum::downloading;
    wait(m.updateTask(late, true));
    EXPECT_TRUE(m.task("e1")) << "not yet removed, and not replaced either";
    EXPECT_EQ(m.task("e1")->status, DownloadStatusEnum::pending);
    // Only now can the transfer end and the deletion go on. Awaiting the deletion any earlier
    // would never return.
    transferDone->set();
    wait(std::move(deletion));
    wait(std::move(running));
    EXPECT_FALSE(m.task("e1"));
    EXPECT_FALSE(HiveBoxes::taskDownloadManger().containsKey(BoxKey(QStringLiteral("e1"))));
}

// Whatever way a deletion ends, the lock and the deleting mark must be given back, or the task
// could not be used again.
TEST_F(TaskStore, AFailedDeletionReleasesItsLockAndMark)
{
    DownloadManagerIMPL &m = make();
    wait(m.updateTask(taskFor("e1"), true));
    // With its box closed the stored task cannot be removed, which makes the deletion throw
    // partway through.
    BoxStore::instance().closeBox(QString::fromLatin1(HiveBoxNames::taskDownloadMangerKey));
    EXPECT_ANY_THROW(wait(m.deleteTask("e1")));
    EXPECT_EQ(linesContaining("don't delete task : "), 1);
    EXPECT_FALSE(m.isDeleting("e1"));
    EXPECT_FALSE(m.hasOperationLock("e1"));
    // The next operation of the task is not blocked behind the failed one.
    wait(m.pause("e1"));
}

// Completions that happen while no handler is set are kept, and handed over when one is installed.
// Each is delivered once.
TEST_F(TaskStore, ACompletionBeforeTheHandlerArrivesOnceWhenItIsInstalled)
{
    DownloadManagerIMPL &m = make();
    DownloadTaskModel task = taskFor("e1");
    task.status = DownloadStatusEnum::completed;
    wait(m.updateTask(task, true));
    wait(m.updateTask(task, true)); // still completed: not a new completion
    auto seen = std::make_shared<QStringList>();
    m.setTaskCompletedHandler([seen](QString id) -> QCoro::Task<void> {
        seen->append(id);
        co_return;
    });
    // No wait is needed before this check: the kept id is handed over during the call that
    // installs the handler.
    EXPECT_EQ(*seen, QStringList { "e1" });
    // Taking the handler away must neither deliver the id again nor put it back among the pending
    // ones.
    m.setTaskCompletedHandler({});
    EXPECT_EQ(*seen, QStringList { "e1" });
    EXPECT_TRUE(m.pendingCompletions().isEmpty());
}

// The running transfer is imitated by the fields alone. Pausing must bring the time count up to
// date, clear both speeds and keep the received bytes.
TEST_F(TaskStore, PauseStopsTheTransferAndStoresZeroSpeeds)
{
    DownloadManagerIMPL &m = make();
    DownloadTaskModel task = taskFor("e1");
    task.status = DownloadStatusEnum::downloading;
    task.downloadStartedAt = clock->now();
    task.progressModel = DownloadProgressModel {
        .receivedBytes = 10, .percent = 0.5, .speed = 300, .writeSpeed = 20, .chunks = {}
    };
    wait(m.updateTask(task, true));
    // The clock moves 1500 ms after the start stamp, and as no time was counted before, exactly
    // that is stored as elapsed.
    clock->advance(1500);
    wait(m.pause("e1"));
    const DownloadTaskModel paused = stored("e1");
    EXPECT_EQ(paused.status, DownloadStatusEnum::paused);
    EXPECT_EQ(paused.pauseReason, "user");
    EXPECT_EQ(paused.progressModel->speed, 0);
    EXPECT_EQ(paused.progressModel->writeSpeed, 0);
    EXPECT_EQ(paused.progressModel->receivedBytes, 10);
    EXPECT_EQ(paused.elapsedDownloadMs, 1500);
    // The stop request outlasts the pause, so reports that arrive afterwards can be recognised as
    // late.
    EXPECT_TRUE(m._isStopRequested("e1"));

    // A stopped task's late progress report keeps it paused; a failed one stays failed.
    wait(m._emitDownloadProgress({}, false, 12, "e1", 20, 5));
    EXPECT_EQ(m.task("e1")->status, DownloadStatusEnum::paused);
    DownloadTaskModel failed = taskFor("e2");
    failed.status = DownloadStatusEnum::failed;
    wait(m.updateTask(failed, false));
    wait(m._emitDownloadProgress({}, false, 5, "e2", 20, 5));
    EXPECT_EQ(m.task("e2")->status, DownloadStatusEnum::failed);
    // The status stays as it was but the figures are still taken: 5 of 20 bytes give 0.25.
    EXPECT_EQ(m.task("e2")->progressModel->percent, 0.25);
}

TEST_F(TaskStore, TheProductRefusesAddAndStartWithItsTexts)
{
    // Built without services, this manager has no test policy that allows transfers, so the
    // default one decides, and it refuses.
    DownloadManagerIMPL product(nullptr);
    // The exception is caught by hand because its text matters too; EXPECT_THROW would check only
    // the type.
    try {
        wait(product.add(DownloadAddRequest { .episodeId = "e3", .fileName = "e3.mp4" }));
        ADD_FAILURE() << "add must fail";
    } catch (const DownloadUnsupportedError &error) {
        EXPECT_STREQ(error.what(), "Downloads are not supported on this platform.");
    }
    EXPECT_THROW(wait(product.start("e3")), DownloadUnsupportedError);
    EXPECT_EQ(
        linesContaining("Download add failed: Downloads are not supported on this platform."), 1);
    EXPECT_EQ(linesContaining(
                  "Download start failed (e3): Downloads are not supported on this platform."),
        1);
    // A refused add must leave no trace, neither in memory nor in the box.
    EXPECT_TRUE(product.getAllSync().isEmpty());
    EXPECT_FALSE(HiveBoxes::taskDownloadManger().containsKey(BoxKey(QStringLiteral("e3"))));
}

// Both the episode id and the file name may hold separators, dots or characters unfit for a file.
// The result must still be one folder directly below the root with a clean file name in it.
TEST_F(TaskStore, AddedTasksLiveInTheirOwnFolderInsideTheRoot)
{
    DownloadManagerIMPL &m = make();
    // The root is resolved first, because the system's temporary folder may itself be reached
    // through a link and the save paths are compared in resolved form.
    const QString rootPath = QDir(root.path()).canonicalPath();
    struct Case
    {
        const char *episodeId;
        QString fileName;
        QString expectedName;
    };
    // Only the part after the last slash or backslash counts, and a name with nothing usable left
    // becomes episode.mp4. Control characters and signs such as the colon are dropped. The name of
    // 300 letters is cut so that it fits the limit together with its four characters of extension.
    const Case cases[] = {
        { "e1", "../../etc/x.mp4", "x.mp4" },
        { "e2", "a\\b.mp4", "b.mp4" },
        { "e3", "..", "episode.mp4" },
        { "e4", "", "episode.mp4" },
        { "e5", QStringLiteral("ep\x01isode\n.mp4"), "episode.mp4" },
        { "e6", QString(300, QLatin1Char('n')) + ".mp4",
            QString(DownloadPaths::kMaxFileNameLength - 4, QLatin1Char('n')) + ".mp4" },
        { "../../e7", "e7.mp4", "e7.mp4" },
        { "e/8", "a:b*c?.mp4", "abc.mp4" },
        { "e_8", "x.mp4", "x.mp4" },
    };
    QSet<QString> folders;
    for (const Case &c : cases) {
        const DownloadTaskModel task = wait(m.add(DownloadAddRequest {
            .animeId = "a1", .episodeId = c.episodeId, .fileName = c.fileName, .url = "u" }));
        const QFileInfo info(task.savePath);
        EXPECT_EQ(info.fileName(), c.expectedName) << c.episodeId;
        EXPECT_TRUE(DownloadPaths::isInside(rootPath, task.savePath))
            << task.savePath.toStdString();
        // The parent of the task's folder must be the root itself, so an id such as ../../e7 can
        // lead neither upwards nor into deeper folders.
        EXPECT_EQ(QFileInfo(info.absolutePath()).absolutePath(), rootPath)
            << "one folder below the root: " << task.savePath.toStdString();
        folders.insert(info.absolutePath());
        EXPECT_EQ(stored(c.episodeId).savePath, task.savePath);
        EXPECT_EQ(task.status, DownloadStatusEnum::pending);
        // Exact equality holds because the test clock does not move while tasks are added.
        EXPECT_EQ(task.createdAt, clock->now());
    }
    // e/8 and e_8 would become the same name if the slash were simply replaced by an underscore,
    // so the folder name has to keep them apart.
    EXPECT_EQ(folders.size(), std::size(cases)) << "two tasks never share a folder";
    // Without a root there is nothing to keep a path inside of, so an empty one is refused and not
    // read as the current directory.
    EXPECT_THROW(DownloadPaths::savePathFor(QString(), "e1", "x.mp4"), DownloadPathError);
}

} // namespace
