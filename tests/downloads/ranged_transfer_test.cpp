/*
 * Runs the download manager's range handling against a loopback HTTP service and compares
 * requests, files on disk and stored task records. The early tests take single decisions: whether
 * a server supports ranges, whether an answer carries the range asked for, how a file is cut into
 * chunks, which storage mode applies, and how a dead link is replaced. The later ones run whole
 * transfers, as one stream or as part files that are joined at the end, including resumed, halted
 * and refused ones. Tests generally set up the served file and the task's files first, start the
 * transfer, then check the ranges asked for and the resulting bytes. The last test drives the HTTP
 * client alone.
 */
#include "constants/app_constant.h"
#include "core/network/cache/cache_interceptor.h"
#include "core/network/cache/cache_store.h"
#include "core/network/http_client_provider.h"
#include "core/network/service_origin.h"
#include "core/network/transport_error.h"
#include "loopback_transfers.h"
#include "support/fake_service/download_routes.h"
#include "support/fake_service/range_files.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using zuvo::test::wait;

namespace {

// Adds nothing to the shared fixture; TEST_F uses the class name as the suite name, so this groups
// the tests below under their own name.
class RangedTransfers : public test::LoopbackTransfers
{
};

// Support is settled by HEAD where possible: "bytes" means yes and "NONE", in whatever case, means
// no, both without a GET. A missing or unfamiliar value leads to a one-byte GET, which counts only
// as a 206 with a known total. A failed HEAD ends the probe with no, even though the header and
// the GET would both have said yes.
TEST_F(RangedTransfers, TheRangeProbeDecidesByHeaderThenByOneByte)
{
    DownloadManagerIMPL &m = make();
    struct Case
    {
        const char *name;
        int headStatus;
        std::optional<QByteArray> acceptRanges;
        int getStatus;
        std::optional<QByteArray> contentRange;
        bool expected;
        // GET requests expected after the HEAD; 0 shows that the header alone decided.
        int gets;
    };
    const Case cases[] = {
        { "bytes", 200, "bytes", 206, "bytes 0-0/5000", true, 0 },
        { "NONE", 200, "NONE", 206, "bytes 0-0/5000", false, 0 },
        { "absent, 206 with a total", 200, {}, 206, "bytes 0-0/5000", true, 1 },
        { "absent, unknown total", 200, {}, 206, "bytes 0-0/*", false, 1 },
        { "absent, whole file", 200, {}, 200, {}, false, 1 },
        { "other value, 206", 200, "whatever", 206, "bytes 0-0/5000", true, 1 },
        { "HEAD fails", 500, "bytes", 206, "bytes 0-0/5000", false, 0 },
    };
    for (const Case &c : cases) {
        // The case's index goes into the path, so the request counts below belong to one case and
        // do not add up over the table.
        const QString path = QStringLiteral("/probe/%1.mp4").arg(&c - cases);
        // This one handler answers HEAD as well as GET, so it has to look at the method itself.
        service.route("GET", path, [c](const fake::FakeRequest &request) {
            if (request.method == "HEAD") {
                fake::FakeResponse head = fake::FakeResponse::empty(c.headStatus,
                    c.headStatus == 200 ? QByteArray("OK") : QByteArray("Server Error"));
                if (c.acceptRanges)
                    head.withHeader("Accept-Ranges", *c.acceptRanges);
                return head;
            }
            // A 206 carries the single byte that was asked for, while a 200 sends the full 5000,
            // as a server that ignores Range would.
            fake::FakeResponse get = fake::FakeResponse::raw(
                c.getStatus == 206 ? QByteArray("x") : QByteArray(5000, 'x'),
                "application/octet-stream", c.getStatus,
                c.getStatus == 206 ? QByteArray("Partial Content") : QByteArray("OK"));
            if (c.contentRange)
                get.withHeader("Content-Range", *c.contentRange);
            return get;
        });
        EXPECT_EQ(wait(m._supportsByteRanges(url(path))), c.expected) << c.name;
        EXPECT_EQ(service.count("HEAD", path), 1) << c.name;
        EXPECT_EQ(service.count("GET", path), c.gets) << c.name;
        // Only when a GET was sent is the last request the probe; otherwise it is the HEAD, which
        // these checks do not describe.
        if (c.gets) {
            EXPECT_EQ(service.requests().last().header("Range"), "bytes=0-0") << c.name;
            EXPECT_EQ(service.requests().last().header("Accept-Encoding"), "identity") << c.name;
        }
    }
    EXPECT_GE(linesContaining("Range probe failed: "), 2);
}

// The opened range must be a 206, and an ETag makes the request conditional through If-Range, so
// bytes of a changed file are never appended to those of an older one.
TEST_F(RangedTransfers, OpeningARangeAsksForItAndRefusesAWholeFile)
{
    DownloadManagerIMPL &m = make();
    fake::RangeFile file = sized(1000);
    file.etag = "\"v1\"";
    files->setFile("/o.mp4", file);
    const auto token = std::make_shared<CancelToken>();
    // Both bounds are inclusive: 100 to 199 is 100 bytes, which is the length compared further
    // down.
    const HttpResponse answer
        = wait(m.transport().openRange(url("/o.mp4"), 100, 199, token, QStringLiteral("\"v1\"")));
    EXPECT_EQ(answer.statusCode, 206);
    EXPECT_TRUE(DownloadManagerIMPL::_contentRangeMatches(answer.headers, 100, 199, 1000));
    const fake::FakeRequest &sent = service.requests().last();
    EXPECT_EQ(sent.header("Range"), "bytes=100-199");
    EXPECT_EQ(sent.header("Accept-Encoding"), "identity");
    EXPECT_EQ(sent.header("If-Range"), "\"v1\"");
    QByteArray body;
    // An empty piece marks the end of the body, so the loop reads until one arrives.
    for (QByteArray piece; !(piece = wait(readBodyPiece(answer.stream, token))).isEmpty();)
        body += piece;
    EXPECT_EQ(body, fake::rangeFileBytes(100, 100, 7));

    // A changed file answers the conditional range with all of itself: refused, not read.
    try {
        // The tag "v0" does not match the file's "v1", so the service answers with status 200. The
        // error still carries that response, which lets a caller see the status.
        wait(m.transport().openRange(url("/o.mp4"), 0, 9, token, QStringLiteral("\"v0\"")));
        ADD_FAILURE() << "a 200 must fail";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.kind, TransportErrorKind::badResponse);
        EXPECT_EQ(error.response->statusCode, 200);
    }
    // Without a validator the range is asked for unconditionally, and no If-Range header goes out.
    const HttpResponse plain
        = wait(m.transport().openRange(url("/o.mp4"), 0, 9, token, std::nullopt));
    EXPECT_TRUE(service.requests().last().header("If-Range").isEmpty());
    // The body of this answer is not needed, so it is aborted rather than read to its end.
    plain.stream->abort();
}

TEST_F(RangedTransfers, AContentRangeMatchesOnlyTheExactRange)
{
    struct Case
    {
        std::optional<QByteArray> header;
        qint64 start, end, total;
        bool expected;
    };
    // The first row matches. The next three are each off by one in start, end or total; the rest
    // show that the comparison is exact about letter case and trailing space, and that an unknown
    // total or a missing header is no match.
    const Case cases[] = {
        { "bytes 100-199/1000", 100, 199, 1000, true },
        { "bytes 100-199/1000", 101, 199, 1000, false },
        { "bytes 100-199/1000", 100, 198, 1000, false },
        { "bytes 100-199/1000", 100, 199, 999, false },
        { "Bytes 100-199/1000", 100, 199, 1000, false },
        { "bytes 100-199/1000 ", 100, 199, 1000, false },
        { "bytes 100-199/*", 100, 199, 1000, false },
        { {}, 100, 199, 1000, false },
    };
    for (const Case &c : cases) {
        HttpHeaders headers;
        if (c.header)
            headers.set("Content-Range", *c.header);
        EXPECT_EQ(
            DownloadManagerIMPL::_contentRangeMatches(headers, c.start, c.end, c.total), c.expected)
            << c.header.value_or("(none)").toStdString() << ' ' << c.start;
    }
}

TEST_F(RangedTransfers, ChunksAndPartCounts)
{
    // Reduces chunks to their inclusive start and end, so that a whole layout can be compared in
    // one expectation.
    auto bounds = [](const QList<DownloadChunkModel> &chunks) {
        QList<std::pair<qint64, qint64>> out;
        for (const DownloadChunkModel &chunk : chunks)
            out.append({ chunk.start, chunk.end });
        return out;
    };
    using Bounds = QList<std::pair<qint64, qint64>>;
    // The chunk length is rounded up: 10 bytes over 4 chunks gives 3 each, and the last chunk
    // takes the single byte left over.
    EXPECT_EQ(bounds(DownloadManagerIMPL::createChunks(10, 4)),
        (Bounds { { 0, 2 }, { 3, 5 }, { 6, 8 }, { 9, 9 } }));
    // Rounding up can use up the file early. With 9 bytes three chunks cover 0 to 8, and the
    // fourth is empty: it runs from 9 to 8, so end - start + 1 gives 0. Code that walks chunks has
    // to accept that length.
    EXPECT_EQ(bounds(DownloadManagerIMPL::createChunks(9, 4)),
        (Bounds { { 0, 2 }, { 3, 5 }, { 6, 8 }, { 9, 8 } }));
    EXPECT_EQ(DownloadManagerIMPL::createChunks(10, 4)[3].index, 3);

    // Below 2097152 bytes (2 MiB) a file is not split at all. From that size on the requested
    // count applies, held between 1 and 16: 40 becomes 16 and 0 becomes 1.
    EXPECT_EQ(DownloadManagerIMPL::decidePartCount(2097151, 8), 1);
    EXPECT_EQ(DownloadManagerIMPL::decidePartCount(2097152, 8), 8);
    EXPECT_EQ(DownloadManagerIMPL::decidePartCount(2097152, 40), 16);
    EXPECT_EQ(DownloadManagerIMPL::decidePartCount(2097152, 0), 1);
    // The result depends on the machine running the test, so only its limits can be checked; it
    // then serves as the expected fallback in the table below.
    const int device = DownloadManagerIMPL::decideDevicePartCount();
    EXPECT_GE(device, 1);
    EXPECT_LE(device, 16);

    struct Stored
    {
        const char *name;
        std::optional<QVariant> value;
        int expected;
        // True when reading the setting also replaces it in the box with the device's own count.
        bool rewritten;
    };
    // A stored 40 is capped at 16 for use but stays 40 in the box. Zero or no value counts as
    // unset, so the device's count is used and written back.
    const Stored cases[] = {
        { "40", QVariant::fromValue(qint64(40)), 16, false },
        { "3", QVariant::fromValue(qint64(3)), 3, false },
        { "0", QVariant::fromValue(qint64(0)), device, true },
        { "absent", std::nullopt, device, true },
    };
    for (const Stored &c : cases) {
        Box &box = HiveBoxes::downloadParallelParts();
        box.clear();
        if (c.value)
            box.put(BoxKey(0u), *c.value);
        // A manager keeps the count it first read, so each case needs a new one.
        DownloadManagerIMPL &m = make();
        EXPECT_EQ(wait(m._getDevicePartCount()), c.expected) << c.name;
        const QVariant after = box.get(BoxKey(0u));
        // The optional is read only for rows that are not rewritten, and those have a value; the
        // "absent" row takes the other branch.
        EXPECT_EQ(after, c.rewritten ? QVariant::fromValue(qint64(device)) : *c.value) << c.name;
        // Changing the box after the first read must not affect this manager, which goes on
        // returning the count it already has.
        box.put(BoxKey(0u), QVariant::fromValue(qint64(5)));
        EXPECT_EQ(wait(m._getDevicePartCount()), c.expected) << "kept for the manager's life";
    }
}

// Preallocated storage is chosen only if the platform can do it and nothing from a part-file
// download exists yet. Saved chunks, a partial file or a non-empty target keep the task on
// legacyParts, since the bytes already fetched are laid out that way.
TEST_F(RangedTransfers, StorageModeKeepsPartialStateOnParts)
{
    capabilities.preallocatedRandomAccessWriter = true;
    DownloadManagerIMPL &m = make();
    DownloadTaskModel fresh = taskFor("e1");
    QDir().mkpath(QFileInfo(fresh.savePath).absolutePath());
    EXPECT_EQ(wait(m._resolveStorageMode(fresh)), "preallocated");

    DownloadTaskModel chosen = fresh;
    chosen.storageMode = QStringLiteral("legacyParts");
    EXPECT_EQ(wait(m._resolveStorageMode(chosen)), "legacyParts") << "a stored mode stays";

    DownloadTaskModel withChunks = fresh;
    withChunks.progressModel = DownloadProgressModel { .chunks = { DownloadChunkModel {} } };
    EXPECT_EQ(wait(m._resolveStorageMode(withChunks)), "legacyParts");

    write(fresh.savePath + ".partial", "x");
    EXPECT_TRUE(wait(DownloadManagerIMPL::_hasPartFiles(fresh.savePath)));
    EXPECT_EQ(wait(m._resolveStorageMode(fresh)), "legacyParts");
    QFile::remove(fresh.savePath + ".partial");
    // Only the target's size differs between this step and the next: zero bytes leave the choice
    // open, three bytes settle it for legacyParts.
    write(fresh.savePath, "");
    EXPECT_EQ(wait(m._resolveStorageMode(fresh)), "preallocated")
        << "an empty target holds nothing";
    write(fresh.savePath, "abc");
    EXPECT_EQ(wait(m._resolveStorageMode(fresh)), "legacyParts");

    // The "abc" target is still on disk here, so engine version 2 outweighs existing bytes. It
    // does not outweigh a missing capability, as the next manager shows.
    DownloadTaskModel v2 = fresh;
    v2.engineVersion = 2;
    EXPECT_EQ(wait(m._resolveStorageMode(v2)), "preallocated");
    capabilities.preallocatedRandomAccessWriter = false;
    DownloadManagerIMPL &without = make();
    EXPECT_EQ(wait(without._resolveStorageMode(v2)), "legacyParts");
    // With no files and no saved mode of its own, this task falls back to legacyParts purely
    // because the capability is off.
    EXPECT_EQ(wait(without._resolveStorageMode(taskFor("e9"))), "legacyParts");
    // A directory that does not exist counts as holding no part files and raises no error.
    EXPECT_FALSE(wait(DownloadManagerIMPL::_hasPartFiles(root.filePath("none/x.mp4"))));
}

// A refresh loads the task's link list again, picks the entry of the task's quality and builds the
// new link on the host of the task's server. Success replaces the link in memory and in storage
// and clears the last error; failure leaves the old link alone.
TEST_F(RangedTransfers, ARefreshTakesTheTasksQualityFromAFreshList)
{
    fake::registerDownloadLinkLists(service);
    setServiceOriginOverride(service.origin());
    QTemporaryDir cacheDir;
    HttpClientProvider provider(cacheDir.path());
    wait(provider.cacheOptions());
    const std::shared_ptr<HttpClient> api = provider.provideHttpClient(nullptr);
    DownloadManagerIMPL &m = make(api);

    DownloadTaskModel task = taskFor("e1");
    task.url = QStringLiteral("https://m1.example/dead.mp4");
    task.quality = QStringLiteral("1080p");
    task.server = QStringLiteral("m2");
    // The list's address names a foreign host over plain http, but the request is expected at the
    // mirror host of "m2", and without an Authorization header.
    task.jsonPlayer = QStringLiteral("http://m9.other.example/lists/refresh/bare-1080.json");
    task.lastError = QStringLiteral("http_404");
    wait(m.updateTask(task, true));

    EXPECT_TRUE(wait(m._refreshTaskUrl("e1")));
    const QString expected = QStringLiteral("https://") + AppConstant::mirrorHost("m2")
        + QStringLiteral("/media/refresh-1080.mp4");
    EXPECT_EQ(m.task("e1")->url, expected);
    EXPECT_EQ(stored("e1").url, expected);
    EXPECT_FALSE(stored("e1").lastError);
    EXPECT_EQ(service.requests().last().host(), AppConstant::mirrorHost("m2"));
    EXPECT_TRUE(service.requests().last().header("Authorization").isEmpty());

    // The link is already right by now, so this refresh still succeeds, and the count of 2 proves
    // that the list was fetched from the service again.
    EXPECT_TRUE(wait(m._refreshTaskUrl("e1")));
    EXPECT_EQ(service.count("GET", "/lists/refresh/bare-1080.json"), 2)
        << "a cached list would hand back the same dead link";

    // This list offers no 1080p entry. The refresh reports failure instead of settling for another
    // quality, and the stored link is kept.
    DownloadTaskModel other = taskFor("e2");
    other.url = QStringLiteral("https://m1.example/old.mp4");
    other.quality = QStringLiteral("1080p");
    other.server = QStringLiteral("m2");
    other.jsonPlayer = QStringLiteral("https://m2.example/lists/refresh/no-1080.json");
    wait(m.updateTask(other, true));
    EXPECT_FALSE(wait(m._refreshTaskUrl("e2")));
    EXPECT_EQ(m.task("e2")->url, "https://m1.example/old.mp4");

    // Neither a task given no list address nor an id that was never added can be refreshed; both
    // give false, not an exception.
    DownloadTaskModel noList = taskFor("e3");
    wait(m.updateTask(noList, true));
    EXPECT_FALSE(wait(m._refreshTaskUrl("e3")));
    EXPECT_FALSE(wait(m._refreshTaskUrl("missing")));
    // The override is set outside the manager, so it is cleared here to keep it from reaching
    // later tests.
    setServiceOriginOverride(std::nullopt);
}

// ---- Single stream ----

TEST_F(RangedTransfers, ASingleStreamFetchesWhatTheTargetLacks)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const QByteArray whole = fake::rangeFileBytes(0, 100, 7);
    files->setFile("/s.mp4", sized(100));

    struct Case
    {
        const char *name;
        // What the target holds beforehand; without a value the loop writes an empty file.
        std::optional<QByteArray> before;
        QStringList ranges;
    };
    const Case cases[] = {
        { "full target", whole, {} },
        { "oversize target", QByteArray(120, 'q'), { "bytes=0-" } },
        { "partial target", whole.left(40), { "bytes=40-" } },
        { "no target", std::nullopt, { "bytes=0-" } },
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.name).replace(' ', '_');
        const DownloadTaskModel task = served(id, "/s.mp4");
        if (c.before)
            write(task.savePath, *c.before);
        else
            write(task.savePath, {});
        // The cases share one path, so requests left from the previous case would otherwise show
        // up in this one's ranges.
        service.clearRequests();
        wait(manager->_startSingleStream(id, 100));
        EXPECT_EQ(rangesAsked("/s.mp4"), c.ranges) << c.name;
        EXPECT_EQ(contents(task.savePath), whole) << c.name;
        const DownloadTaskModel done = stored(id);
        EXPECT_EQ(done.status, DownloadStatusEnum::completed) << c.name;
        EXPECT_EQ(done.progressModel->receivedBytes, 100);
        EXPECT_EQ(done.progressModel->percent, 1.0);
        EXPECT_TRUE(done.completedAt);
    }
}

// When resuming, the answer has to be a 206 whose Content-Range continues the file. This is
// checked before anything is written, so a refused answer leaves the earlier bytes usable for
// another try.
TEST_F(RangedTransfers, ASingleStreamRefusesAnswersThatDoNotContinueTheFile)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const QByteArray whole = fake::rangeFileBytes(0, 100, 7);
    files->setFile("/r.mp4", sized(100));

    const DownloadTaskModel resumed = served("e1", "/r.mp4");
    write(resumed.savePath, whole.left(30));
    // With 30 bytes on disk, a 200 would begin again at byte 0; appending it would put the start
    // of the file after its first 30 bytes.
    files->planFaults("/r.mp4", { { fake::RangeFault::okInsteadOfPartial } });
    auto failure = failureOf([&] { wait(manager->_startSingleStream("e1", 100)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, "range_mismatch");
    EXPECT_EQ(failure->message, "The server did not honor the resume range.");
    EXPECT_EQ(contents(resumed.savePath), whole.left(30)) << "the partial file stays as it was";

    files->planFaults("/r.mp4", { { fake::RangeFault::wrongContentRange } });
    failure = failureOf([&] { wait(manager->_startSingleStream("e1", 100)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "The server returned an invalid byte range.");
    EXPECT_EQ(contents(resumed.savePath), whole.left(30));

    // A fresh transfer takes a whole-file answer without a Content-Range.
    const DownloadTaskModel fresh = served("e2", "/r.mp4");
    write(fresh.savePath, {});
    files->planFaults("/r.mp4", { { fake::RangeFault::okInsteadOfPartial } });
    wait(manager->_startSingleStream("e2", 100));
    EXPECT_EQ(contents(fresh.savePath), whole);
    EXPECT_EQ(stored("e2").status, DownloadStatusEnum::completed);

    const DownloadTaskModel cut = served("e3", "/r.mp4");
    write(cut.savePath, {});
    // A clean end one byte short of the file.
    files->planFaults("/r.mp4", { { fake::RangeFault::lengthOneShort } });
    // The connection closes normally after 99 bytes, so only a comparison with the expected 100
    // reveals the loss. The 99 bytes stay on disk and the task is not marked completed.
    failure = failureOf([&] { wait(manager->_startSingleStream("e3", 100)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, "incomplete");
    EXPECT_EQ(failure->message, "The download stream ended before the file was complete.");
    EXPECT_EQ(contents(cut.savePath), whole.left(99));
    EXPECT_NE(stored("e3").status, DownloadStatusEnum::completed);
}

// ---- Part files ----

TEST_F(RangedTransfers, PartFilesAreJoinedByteExact)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const qint64 size = 4000;
    files->setFile("/p.mp4", sized(size));
    const DownloadTaskModel task = served("e1", "/p.mp4");
    wait(manager->_startMultiChunk(4, "e1", size));
    EXPECT_EQ(contents(task.savePath), fake::rangeFileBytes(0, size, 7));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(QFileInfo::exists(DownloadManagerIMPL::_partPath(task.savePath, i)));
    EXPECT_FALSE(QFileInfo::exists(task.savePath + ".merging"));
    const DownloadTaskModel done = stored("e1");
    EXPECT_EQ(done.status, DownloadStatusEnum::completed);
    ASSERT_EQ(done.progressModel->chunks.size(), 4);
    EXPECT_EQ(done.progressModel->chunks[3].receivedBytes, 1000);
    // Parts are fetched in parallel and their requests may arrive in differing order, so the list
    // is sorted before it is compared.
    QStringList asked = rangesAsked("/p.mp4");
    asked.sort();
    EXPECT_EQ(asked,
        (QStringList { "bytes=0-999", "bytes=1000-1999", "bytes=2000-2999", "bytes=3000-3999" }));
}

TEST_F(RangedTransfers, PartFilesOnDiskDecideWhatIsFetched)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const qint64 size = 4000;
    const QByteArray whole = fake::rangeFileBytes(0, size, 7);
    files->setFile("/p.mp4", sized(size));
    DownloadTaskModel task = served("e1", "/p.mp4");
    // The saved layout fits size and part count, so existing parts may be reused. It records no
    // progress here, which leaves the file sizes as the source of what is still missing.
    task.progressModel
        = DownloadProgressModel { .chunks = DownloadManagerIMPL::createChunks(size, 4) };
    wait(manager->updateTask(task, true));
    // Part 0 is complete plus stray bytes, part 1 half done, part 2 complete, part 3 absent.
    write(DownloadManagerIMPL::_partPath(task.savePath, 0), whole.mid(0, 1000) + "extra");
    write(DownloadManagerIMPL::_partPath(task.savePath, 1), whole.mid(1000, 500));
    write(DownloadManagerIMPL::_partPath(task.savePath, 2), whole.mid(2000, 1000));
    service.clearRequests();
    wait(manager->_startMultiChunk(4, "e1", size));
    QStringList asked = rangesAsked("/p.mp4");
    asked.sort();
    // Part 1 has 500 of its 1000 bytes and resumes at 1000 + 500 = 1500; part 3 is fetched whole.
    // Part 0 holds 1005 bytes and needs no request, but its five stray bytes must be gone from the
    // result.
    EXPECT_EQ(asked, (QStringList { "bytes=1500-1999", "bytes=3000-3999" }));
    EXPECT_EQ(contents(task.savePath), whole);
}

// Part files are usable only with the layout they were cut for. Here both the file size and the
// part count differ, so the old pieces are thrown away and the whole file is fetched anew.
TEST_F(RangedTransfers, ALayoutThatNoLongerFitsStartsOver)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const qint64 size = 4000;
    files->setFile("/p.mp4", sized(size));
    DownloadTaskModel task = served("e1", "/p.mp4");
    // Cut for 3999 bytes, the last chunk ends at 3998, one byte short of the file now served.
    task.progressModel
        = DownloadProgressModel { .chunks = DownloadManagerIMPL::createChunks(size - 1, 4) };
    wait(manager->updateTask(task, true));
    write(task.savePath, "old target");
    // The filler differs from the served content, so a reused old part would show up in the final
    // comparison.
    for (int i = 0; i < 4; ++i)
        write(DownloadManagerIMPL::_partPath(task.savePath, i), QByteArray(999, 'o'));
    service.clearRequests();
    wait(manager->_startMultiChunk(2, "e1", size));
    QStringList asked = rangesAsked("/p.mp4");
    asked.sort();
    EXPECT_EQ(asked, (QStringList { "bytes=0-1999", "bytes=2000-3999" }));
    EXPECT_EQ(contents(task.savePath), fake::rangeFileBytes(0, size, 7));
    // Parts 2 and 3 have no counterpart in the new two-part layout, so they have to be removed as
    // leftovers and not through the merge.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(QFileInfo::exists(DownloadManagerIMPL::_partPath(task.savePath, i)));
    EXPECT_EQ(stored("e1").progressModel->chunks.size(), 2);
}

TEST_F(RangedTransfers, AHaltKeepsThePartsAndTheNextRunFetchesOnlyTheRest)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const qint64 size = 64 * 1024;
    files->setFile("/h.mp4", sized(size, 1024, 20));
    const DownloadTaskModel task = served("e1", "/h.mp4");
    QSignalSpy writes(&HiveBoxes::taskDownloadManger(), &Box::changed);

    // The transfer is tracked under the task's id, the same id by which it is halted below.
    auto running = manager->_runTracked("e1", manager->_startMultiChunk(4, "e1", size));
    // Waits for 4 KiB of the 64 KiB file: enough for progress to exist, while the pacing keeps the
    // 16 KiB parts unfinished.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto now = manager->task("e1");
            return now->progressModel && now->progressModel->receivedBytes >= 4 * 1024;
        },
        30000));
    // Taken just before the halt, so that progress saved during the transfer is not counted with
    // the halt's own write.
    const int writesBefore = writes.count();
    wait(manager->_haltTransfer("e1"));
    // The halted run is awaited too, so nothing of it is still writing when the files are
    // measured.
    wait(std::move(running));
    EXPECT_EQ(writes.count() - writesBefore, 1) << "one persisted progress record at the halt";

    const DownloadTaskModel halted = stored("e1");
    EXPECT_EQ(halted.status, DownloadStatusEnum::paused);
    ASSERT_EQ(halted.progressModel->chunks.size(), 4);
    qint64 onDisk = 0;
    QStringList expectedRanges;
    for (const DownloadChunkModel &chunk : halted.progressModel->chunks) {
        const QString part = DownloadManagerIMPL::_partPath(task.savePath, chunk.index);
        // A part whose answer had not begun has no file yet.
        EXPECT_EQ(QFileInfo::exists(part) ? QFileInfo(part).size() : 0, chunk.receivedBytes);
        EXPECT_LT(chunk.receivedBytes, chunk.end - chunk.start + 1);
        onDisk += chunk.receivedBytes;
        // A part resumes after what it holds: part 1 starts at 16384, so with 1024 bytes received
        // its next range is bytes=17408-32767.
        expectedRanges
            << QStringLiteral("bytes=%1-%2").arg(chunk.start + chunk.receivedBytes).arg(chunk.end);
    }
    EXPECT_EQ(halted.progressModel->receivedBytes, onDisk);
    EXPECT_GE(onDisk, 4 * 1024);
    // The target appears only when the parts are joined, so a halted download must not leave one
    // behind.
    EXPECT_FALSE(QFileInfo::exists(task.savePath));

    // The next run (the stop request cleared by a new start) asks only for the missing bytes.
    DownloadManagerIMPL &again = make(nullptr, std::make_shared<SystemDownloadClock>());
    // The new manager knows the task only from storage, so it has to load it before the transfer
    // can continue.
    wait(again.loadFromDB());
    files->setFile("/h.mp4", sized(size));
    service.clearRequests();
    wait(again._startMultiChunk(4, "e1", size));
    QStringList asked = rangesAsked("/h.mp4");
    asked.sort();
    expectedRanges.sort();
    EXPECT_EQ(asked, expectedRanges);
    EXPECT_EQ(contents(task.savePath), fake::rangeFileBytes(0, size, 7));
}

// A merge needs every part and checks the joined size. If it fails, the parts remain, so the
// download can fetch what is missing and try again.
TEST_F(RangedTransfers, AMergeWithAMissingPartFailsAndKeepsTheOthers)
{
    const QString savePath = root.filePath("m/m.mp4");
    QDir().mkpath(QFileInfo(savePath).absolutePath());
    const QList<DownloadChunkModel> chunks = DownloadManagerIMPL::createChunks(40, 4);
    for (int i : { 0, 1, 3 })
        write(DownloadManagerIMPL::_partPath(savePath, i), QByteArray(10, 'a' + i));
    try {
        wait(DownloadManagerIMPL::_mergePartFiles(chunks, savePath));
        ADD_FAILURE() << "the merge must fail";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Missing part file 2");
    }
    for (int i : { 0, 1, 3 })
        EXPECT_TRUE(QFileInfo::exists(DownloadManagerIMPL::_partPath(savePath, i)));
    EXPECT_FALSE(QFileInfo::exists(savePath));

    // Nine bytes where ten are expected: the parts now all exist but add up to 39 of 40, which
    // only the size check can catch.
    write(DownloadManagerIMPL::_partPath(savePath, 2), QByteArray(9, 'c'));
    const auto failure
        = failureOf([&] { wait(DownloadManagerIMPL::_mergePartFiles(chunks, savePath)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, "incomplete");
    EXPECT_EQ(failure->message, "Merged file size did not match the expected size.");
}

TEST_F(RangedTransfers, SixteenPartsRunAtOnce)
{
    make(nullptr, std::make_shared<SystemDownloadClock>());
    const qint64 size = 16 * 4096;
    // Paced, so every part is still open while the last one is asked for.
    files->setFile("/x.mp4", sized(size, 512, 20));
    const DownloadTaskModel task = served("e1", "/x.mp4");
    // A QCoro task starts running when it is created, so the transfer is already under way while
    // the test polls, and is awaited only afterwards.
    auto transfer = manager->_startMultiChunk(16, "e1", size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return files->requests("/x.mp4") >= 16; }, 30000));
    // Each part is 4096 bytes. Fetched one after another, the sixteenth request would come after
    // 15 * 4096 = 61440 bytes; less than 32768 served by then shows that the parts overlap.
    EXPECT_LT(files->servedBytes("/x.mp4"), size / 2) << "all sixteen were open together";
    wait(std::move(transfer));
    EXPECT_EQ(contents(task.savePath), fake::rangeFileBytes(0, size, 7));
}

// Reads a body to its end, adding up the bytes and keeping a transport error instead of passing it
// on; a clean end leaves the error unset. The coroutine holds its own share of the body, but the
// two pointers must stay valid until it finishes.
QCoro::Task<void> rangedDrain(
    std::shared_ptr<StreamedBody> body, qint64 *received, std::optional<TransportError> *ended)
{
    try {
        for (QByteArray piece; !(piece = co_await readBodyPiece(body, nullptr)).isEmpty();)
            *received += piece.size();
    } catch (const TransportError &error) {
        *ended = error;
    }
}

// The client's pool takes its replies along: a body read from a client that went ends as
// cancelled, and letting go of it afterwards touches nothing.
TEST_F(RangedTransfers, AStreamedBodyWhoseClientGoesEndsAsCancelled)
{
    files->setFile("/gone.mp4", sized(200000));
    // The service goes quiet after 1000 bytes, which leaves the reader suspended in the middle of
    // the body when the client is destroyed.
    files->planFaults("/gone.mp4", { { fake::RangeFault::stallAfter, 1000 } });
    auto client = std::make_unique<HttpClient>(HttpClientOptions {});
    std::shared_ptr<StreamedBody> body
        = wait(client->get(url("/gone.mp4"),
                   rangeRequestOptions(0, 199999, AcceptedStatus::only206, nullptr)))
              .stream;
    ASSERT_TRUE(body);
    qint64 received = 0;
    std::optional<TransportError> ended;
    QCoro::Task<void> reading = rangedDrain(body, &received, &ended);
    ASSERT_TRUE(test::waitUntil([&] { return received == 1000; }));

    // Destroying the client has to wake the waiting reader with an error; otherwise it would wait
    // for bytes that can no longer come.
    client.reset();
    ASSERT_TRUE(test::waitUntil([&] { return ended.has_value(); })) << "the reader hangs";
    EXPECT_EQ(ended->kind, TransportErrorKind::cancel);
    body.reset();
}

} // namespace
