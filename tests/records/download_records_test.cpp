/*
 * Tests the records that describe a download: the task with its copying, session timing and JSON
 * form, and the chunk, progress and detail records next to it. Most task tests start from task()
 * and derive further states through copyWith, which leaves the source untouched, so one idle or
 * running task can serve several checks. Session time is held as a stored sum plus an optional
 * start time; pausing or completing moves the running part into the sum and clears the start.
 * Checks against the real clock use bounds, and exact sums appear only where both ends are known.
 */
#include "core/model/anime_detail_dl_model.h"
#include "core/model/download_task_model.h"

#include "record_test_util.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

DownloadTaskModel task()
{
    // Designated initializers have to follow the order in which the struct declares its members,
    // so reordering them there breaks the build here. createdAt is left to its default, the
    // current time, so two calls need not give equal tasks.
    return DownloadTaskModel { .url = "https://d/e.mp4",
        .fileName = "e.mp4",
        .animeId = "a1",
        .episodeId = "ep1",
        .savePath = "/tmp/e.mp4",
        .status = DownloadStatusEnum::downloading,
        .season = 1,
        .episode = 2,
        .episodeNumberEnd = std::nullopt,
        .quality = "720p",
        .server = "m1",
        .jsonPlayer = std::nullopt,
        .engineVersion = 2,
        .manifestVersion = std::nullopt,
        .notificationId = std::nullopt,
        .validationState = std::nullopt,
        .nativeSessionId = std::nullopt,
        .watchPositionSeconds = std::nullopt };
}

TEST(DownloadTaskModel, DefaultsAtConstruction)
{
    // Readings before and after the construction enclose createdAt, so no assumption about its
    // duration is needed.
    const QDateTime before = QDateTime::currentDateTime();
    const DownloadTaskModel t = task();
    EXPECT_GE(t.createdAt, before);
    EXPECT_LE(t.createdAt, QDateTime::currentDateTime());
    EXPECT_EQ(t.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(t.elapsedDownloadMs, 0);
    EXPECT_FALSE(t.totalBytes);
    EXPECT_FALSE(t.progressModel);
}

TEST(DownloadTaskModel, CopyWith)
{
    DownloadTaskModel t = task();
    t.etag = "e";
    t.lastModified = "m";
    t.lastError = "old";

    // The clear flag wins over a new value given in the same call.
    const DownloadTaskModel cleared = t.copyWith({ .lastError = "new", .clearLastError = true });
    EXPECT_FALSE(cleared.lastError);

    const DownloadTaskModel kept = t.copyWith({});
    EXPECT_EQ(kept, t);

    // An unset member normally means keep, so it cannot ask for removal. replaceValidators changes
    // that for etag and lastModified, which are then taken from the call even when unset.
    const DownloadTaskModel emptied = t.copyWith({ .replaceValidators = true });
    EXPECT_FALSE(emptied.etag);
    EXPECT_FALSE(emptied.lastModified);

    // The two are replaced as a pair: with only e2 given, the old lastModified goes too and cannot
    // end up beside an etag it does not belong to.
    const DownloadTaskModel replaced = t.copyWith({ .etag = "e2", .replaceValidators = true });
    EXPECT_EQ(replaced.etag, "e2");
    EXPECT_FALSE(replaced.lastModified);

    const DownloadTaskModel changed = t.copyWith({ .url = "u2",
        .totalBytes = 10,
        .status = DownloadStatusEnum::paused,
        .pauseReason = "user",
        .elapsedDownloadMs = 5 });
    EXPECT_EQ(changed.url, "u2");
    EXPECT_EQ(changed.totalBytes, 10);
    EXPECT_EQ(changed.status, DownloadStatusEnum::paused);
    EXPECT_EQ(changed.pauseReason, "user");
    EXPECT_EQ(changed.elapsedDownloadMs, 5);
    EXPECT_EQ(changed.etag, "e");
    EXPECT_EQ(changed.createdAt, t.createdAt);
    EXPECT_FALSE(changed.copyWith({ .clearPauseReason = true }).pauseReason);
}

TEST(DownloadTaskModel, SessionTimeKeeping)
{
    const DownloadTaskModel idle = task().copyWith({ .elapsedDownloadMs = 100 });
    // With no start time there is nothing to add, so pausing gives back an equal task.
    EXPECT_EQ(idle.pauseDownloadSession(), idle);
    EXPECT_EQ(idle.liveElapsedMs(), 100);

    const QDateTime start = QDateTime::currentDateTime().addMSecs(-5000);
    const DownloadTaskModel running = idle.copyWith({ .downloadStartedAt = start });
    // 100 stored plus 1234 of this session makes 1334. Clearing the start keeps a second pause
    // from adding the same stretch again.
    const DownloadTaskModel paused = running.pauseDownloadSession(start.addMSecs(1234));
    EXPECT_EQ(paused.elapsedDownloadMs, 1334);
    EXPECT_FALSE(paused.downloadStartedAt);
    // An end 50 ms before the start counts as zero and does not reduce the stored 100.
    EXPECT_EQ(running.pauseDownloadSession(start.addMSecs(-50)).elapsedDownloadMs, 100);
    // The start lies 5000 ms back and 100 are stored. Only a lower bound holds, since the clock
    // keeps running.
    EXPECT_GE(running.liveElapsedMs(), 5100);
    EXPECT_EQ(idle.liveElapsed(), std::chrono::milliseconds(100));

    // A start one hour ahead adds nothing either, so the live value stays at the stored sum.
    const DownloadTaskModel future
        = idle.copyWith({ .downloadStartedAt = QDateTime::currentDateTime().addSecs(3600) });
    EXPECT_EQ(future.liveElapsedMs(), 100);

    const DownloadTaskModel started = idle.startDownloadSession();
    ASSERT_TRUE(started.downloadStartedAt);
    EXPECT_LE(started.downloadStartedAt->msecsTo(QDateTime::currentDateTime()), 1000);

    // A completion time already set is kept, even one long before the start. The elapsed time is
    // still counted up to now, because counting to that date would leave only the stored 100.
    const QDateTime done = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    const DownloadTaskModel completed
        = running.copyWith({ .completedAt = done }).completeDownloadSession();
    EXPECT_EQ(completed.completedAt, done);
    EXPECT_GE(completed.elapsedDownloadMs, 5100);
    EXPECT_FALSE(completed.downloadStartedAt);

    const DownloadTaskModel fresh = running.completeDownloadSession();
    ASSERT_TRUE(fresh.completedAt);
    // The exact sum holds only if the completion time and the elapsed time come from the same
    // clock reading. Two readings could differ by a millisecond.
    EXPECT_EQ(fresh.elapsedDownloadMs, 100 + start.msecsTo(*fresh.completedAt));
}

TEST(DownloadTaskModel, JsonFormKeysInOrder)
{
    DownloadTaskModel t = task();
    // Pinned because the default changes with every run. The 6 milliseconds show up as .006.
    t.createdAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    t.progressModel = DownloadProgressModel { 10, 0.5, 2.0, 3.0, { { 0, 0, 19, 10, 0.5 } } };
    // Compares the whole text, so the order of the keys and the nulls written for unset members
    // belong to the form. A new, renamed or moved member changes this text.
    EXPECT_EQ(QString::fromStdString(t.toJson().dump()),
        R"({"url":"https://d/e.mp4","fileName":"e.mp4","animeId":"a1","episodeId":"ep1",)"
        R"("savePath":"/tmp/e.mp4","totalBytes":null,"status":"downloading","progressModel":)"
        R"({"receivedBytes":10,"percent":0.5,"speed":2.0,"writeSpeed":3.0,"chunks":[{"index":0,)"
        R"("start":0,"end":19,"receivedBytes":10,"percent":0.5}]},"createdAt":)"
        R"("2024-01-02T03:04:05.006Z","season":1,"episode":2,"episodeNumberEnd":null,)"
        R"("quality":"720p","server":"m1","jsonPlayer":null,"storageMode":null,"lastError":null,)"
        R"("etag":null,"lastModified":null,"engineVersion":2,"manifestVersion":null,)"
        R"("pauseReason":null,"notificationId":null,"artifactSha256":null,"validationState":null,)"
        R"("nativeSessionId":null,"connections":null,"expectedSha256":null,"completedAt":null,)"
        R"("elapsedDownloadMs":0,"downloadStartedAt":null,"watchPositionSeconds":null})");
    // The key line shows the episodeId of the fixture.
    EXPECT_TRUE(t.textForm().startsWith("key= ep1\n"));
    EXPECT_TRUE(t.textForm().contains("status= downloading"));
}

TEST(DownloadStatusEnum, Names)
{
    // The display text has the enum's name in front, while the JSON form and the lookup use the
    // bare name. The lookup respects case and gives nullopt for a name it does not know.
    EXPECT_EQ(downloadStatusText(DownloadStatusEnum::completed), "DownloadStatusEnum.completed");
    EXPECT_EQ(downloadStatusFromName("failed"), DownloadStatusEnum::failed);
    EXPECT_EQ(downloadStatusFromName("Failed"), std::nullopt);
}

TEST(DownloadChunkModel, FromJsonIsStrict)
{
    // percent accepts the integer 1 as 1.0. The reverse does not hold: start written as 10.0 is
    // refused below, and a missing or null member gets no default.
    EXPECT_EQ(DownloadChunkModel::fromJson(parseJson(
                  R"({"index": 1, "start": 10, "end": 19, "receivedBytes": 3, "percent": 1})")),
        (DownloadChunkModel { 1, 10, 19, 3, 1.0 }));
    const Patch bad[] = { { "start", "10.0" }, { "index", nullptr }, { "end", "\"19\"" },
        { "receivedBytes", "null" }, { "percent", "\"1\"" }, { "percent", nullptr } };
    const Json base
        = parseJson(R"({"index": 1, "start": 10, "end": 19, "receivedBytes": 3, "percent": 0.3})");
    for (const auto &p : bad)
        EXPECT_THROW(DownloadChunkModel::fromJson(patched(base, p)), JsonReadError)
            << patched(base, p).dump();

    const DownloadChunkModel c { 1, 10, 19, 3, 0.3 };
    EXPECT_EQ(DownloadChunkModel::fromJson(c.toJson()), c);
    EXPECT_EQ(c.copyWith(5), (DownloadChunkModel { 1, 10, 19, 5, 0.3 }));
    EXPECT_EQ(c.copyWith(std::nullopt, 0.9), (DownloadChunkModel { 1, 10, 19, 3, 0.9 }));
}

TEST(DownloadProgressModel, TextForm)
{
    // 1536 / 1024 is 1.50 KB and 2097152 is 2 * 1024 * 1024, while 512 stays below the first step
    // and is shown without decimals. 0.257 is 25.7 percent and is cut to 25, not rounded to 26.
    const DownloadProgressModel p { 1536, 0.257, 2097152, 512, { {}, {} } };
    EXPECT_EQ(p.textForm(),
        "DownloadProgressModel(received: 1.50 KB, speed: 2.00 MB/s, "
        "writeSpeed: 512 B/s, percent: 25%, chunks: 2)");
    // The factor is a double because the product, 3221225472, does not fit a 32-bit int.
    EXPECT_EQ(formatByteSize(1073741824.0 * 3), "3.00 GB");
    EXPECT_EQ(formatByteSize(-5), "-5 B");
}

TEST(AnimeDetailDlModel, TextForm)
{
    // The unset horizontal cover is printed as null, and no line break follows the last line.
    const AnimeDetailDlModel m { "1", "N", "D", "NF", "DF", "C", std::nullopt };
    EXPECT_EQ(m.textForm(),
        "id: 1\nname: N\ndes: D\nnameFA: NF\ndesFA: DF\ncover: C\ncoverHorizontal: null");
}

} // namespace
