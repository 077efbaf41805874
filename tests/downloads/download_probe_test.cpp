/*
 * Tests how the download manager asks a server about a file, and how it stores watch positions.
 * The probe tests run a local fake service and send real HTTP requests to it, either through the
 * manager's own probes or straight through its download client. Sizes, validators, timeouts,
 * refused connections and range support are checked by what comes back and by what the service
 * counted. The watch position tests need no server and compare the manager's task with the copy in
 * its box.
 */
#include "core/db/hive_boxes.h"
#include "core/network/transport_error.h"
#include "core_di/di_fixture.h"
#include "share/download_manager/download_manager.h"
#include "support/fake_service/range_files.h"
#include "support/http_outcome.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace zuvo;
using namespace std::chrono_literals;
using zuvo::test::wait;

namespace {

class DownloadProbe : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // If the service does not start, SetUp() ends here and the test body is skipped.
        // TearDown() still runs, and resetting an empty manager does no harm.
        ASSERT_TRUE(service.start());
        DownloadClientLimits limits;
        // Short enough that silent answers end quickly. The timeout test looks for this very
        // number in the error message, so both must change together.
        limits.probeTimeout = 300ms;
        manager = std::make_unique<DownloadManagerIMPL>(nullptr, nullptr, limits);
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp(): the manager goes while the service and the
        // boxes it uses still exist.
        manager.reset();
        service.stop();
        BoxesFixture::TearDown();
    }

    QString url(const QString &path) const { return service.origin().toString() + path; }

    // Exactly one member is set after a probe, which lets a test check the kind of outcome without
    // its own try block. An exception of another type is not caught and fails the test.
    struct Probe
    {
        std::optional<qint64> size;
        std::optional<DownloadFailure> failure;
        std::optional<TransportError> transport;
    };

    Probe probe(const QString &path)
    {
        Probe out;
        try {
            out.size = wait(manager->getFileSize(url(path)));
        } catch (const DownloadFailure &failure) {
            out.failure = failure;
        } catch (const TransportError &error) {
            out.transport = error;
        }
        return out;
    }

    fake::FakeService service;
    std::unique_ptr<DownloadManagerIMPL> manager;
};

fake::RangeFile sized(qint64 size)
{
    fake::RangeFile file;
    file.size = size;
    return file;
}

fake::FakeResponse headAnswer(std::optional<QByteArray> contentLength)
{
    fake::FakeResponse response = fake::FakeResponse::empty(200, "OK");
    response.contentLength = contentLength.value_or(QByteArray());
    return response;
}

TEST_F(DownloadProbe, ASizeIsAPositiveDecimalContentLength)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> contentLength;
    };
    for (const Case &c : { Case { "absent", std::nullopt }, Case { "zero", "0" },
             Case { "text", "abc" }, Case { "negative", "-5" } }) {
        // The route is registered for GET but also answers the HEAD request that the probe sends.
        // The case is captured by value because the handler stays registered after the loop
        // variable is gone.
        service.route("GET", "/file.mp4",
            [c](const fake::FakeRequest &) { return headAnswer(c.contentLength); });
        const Probe outcome = probe("/file.mp4");
        ASSERT_TRUE(outcome.failure) << c.name;
        EXPECT_EQ(outcome.failure->code, "missing_size") << c.name;
        EXPECT_EQ(outcome.failure->message, "The server did not provide the file size.");
    }
    // Four unusable lengths give four log lines, one for each failed probe.
    EXPECT_EQ(linesContaining("error load size : The server did not provide the file size."), 4);

    service.route("GET", "/file.mp4",
        [](const fake::FakeRequest &) { return headAnswer(QByteArray("1048576")); });
    EXPECT_EQ(probe("/file.mp4").size, 1048576);
    const RemoteFileMetadata metadata = wait(manager->_getRemoteMetadata(url("/file.mp4")));
    // The answer carried neither validator, and they are kept as absent, not as empty text.
    EXPECT_EQ(metadata, (RemoteFileMetadata { 1048576, std::nullopt, std::nullopt }));

    const fake::FakeRequest &sent = service.requests().last();
    EXPECT_EQ(sent.method, "HEAD");
    EXPECT_TRUE(sent.header("Authorization").isEmpty());
    // With any other encoding, Content-Length could give the size of a compressed body instead of
    // the file's own.
    EXPECT_EQ(sent.header("Accept-Encoding"), "identity");
}

TEST_F(DownloadProbe, ValidatorsAreKeptAsSent)
{
    fake::RangeFileServer files(service);
    fake::RangeFile file = sized(4096);
    // The weak mark and the quotes are part of the value and must survive, as must the exact text
    // of the date below.
    file.etag = "W/\"v1\"";
    file.lastModified = "Mon, 07 Dec 2026 10:00:00 GMT";
    files.setFile("/v.mp4", file);
    const RemoteFileMetadata metadata = wait(manager->_getRemoteMetadata(url("/v.mp4")));
    EXPECT_EQ(metadata,
        (RemoteFileMetadata { 4096, "W/\"v1\"", QStringLiteral("Mon, 07 Dec 2026 10:00:00 GMT") }));
}

TEST_F(DownloadProbe, FailuresOfTheRequestPassOnAsTheyAre)
{
    service.route("GET", "/gone.mp4",
        [](const fake::FakeRequest &) { return fake::FakeResponse::empty(404, "Not Found"); });
    // An error status reaches the caller as the client's TransportError with the response
    // attached. It is not turned into a DownloadFailure, which the missing size above produces.
    const Probe missing = probe("/gone.mp4");
    ASSERT_TRUE(missing.transport);
    EXPECT_EQ(missing.transport->kind, TransportErrorKind::badResponse);
    ASSERT_TRUE(missing.transport->response);
    EXPECT_EQ(missing.transport->response->statusCode, 404);

    service.route("GET", "/silent.mp4",
        [](const fake::FakeRequest &) { return fake::FakeResponse::stall(); });
    const Probe silent = probe("/silent.mp4");
    ASSERT_TRUE(silent.transport);
    EXPECT_EQ(silent.transport->kind, TransportErrorKind::receiveTimeout)
        << "a HEAD answer is waited for at most the probe bound, not the body's hour";
    EXPECT_TRUE(silent.transport->message.contains("300 ms"))
        << silent.transport->message.toStdString();

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Read before closing, since a closed QTcpServer reports port 0. Listening first yields a port
    // that was free, and closing it leaves nobody there to accept.
    const quint16 port = closed.serverPort();
    closed.close();
    try {
        // Called directly because probe() would put the service's origin in front of the address.
        wait(manager->getFileSize(QStringLiteral("http://127.0.0.1:%1/x.mp4").arg(port)));
        ADD_FAILURE() << "a refused connection must fail";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.kind, TransportErrorKind::connectionError);
    }
}

// Leaves the answer in a shared slot so that a test can poll for it with a time limit instead of
// blocking on a probe that may never end. The shared pointer keeps the slot valid if the probe
// finishes after the test has given up.
QCoro::Task<void> askForRanges(
    DownloadManagerIMPL *manager, QString url, std::shared_ptr<std::optional<bool>> answer)
{
    *answer = co_await manager->_supportsByteRanges(std::move(url));
}

TEST_F(DownloadProbe, TheRangeProbeWaitsNoLongerThanTheSizeProbe)
{
    // A silent HEAD, and a HEAD without "accept-ranges" whose one-byte GET stays silent.
    service.route("GET", "/mute.mp4",
        [](const fake::FakeRequest &) { return fake::FakeResponse::stall(); });
    // Reaches the second step of the probe: HEAD succeeds without saying whether ranges work, so
    // the manager asks for one byte, and that request has to keep to the time limit too.
    service.route("GET", "/mute-range.mp4", [](const fake::FakeRequest &request) {
        if (request.method == "HEAD")
            return fake::FakeResponse::empty(200, "OK");
        return fake::FakeResponse::stall();
    });
    for (const QString &path : { QStringLiteral("/mute.mp4"), QStringLiteral("/mute-range.mp4") }) {
        // Lines from the previous path are still in the log, so each round compares with the count
        // at its own start.
        const qsizetype before = linesContaining("Range probe failed: ");
        const auto answer = std::make_shared<std::optional<bool>>();
        QCoro::Task<void> probing = askForRanges(manager.get(), url(path), answer);
        ASSERT_TRUE(test::waitUntil([&] { return answer->has_value(); }))
            << path.toStdString() << " still waits";
        // A timeout ends as the answer false plus a log line, not as an exception. The assertion
        // above ensures that the slot holds a value before it is read.
        EXPECT_FALSE(**answer) << path.toStdString();
        EXPECT_EQ(linesContaining("Range probe failed: "), before + 1) << path.toStdString();
    }
}

// The download client may outlive its manager (a caller holds it), so an answer can still reach
// a probe whose manager went while it waited.
TEST_F(DownloadProbe, ARangeProbeWhoseManagerWentEndsWithoutIt)
{
    // This reference keeps the client alive once the manager is gone. Without it the answer might
    // have no way back to the waiting probe.
    const std::shared_ptr<HttpClient> client = manager->downloadClient();
    service.route("GET", "/late.mp4", [this](const fake::FakeRequest &) {
        // Runs while the probe is waiting for the answer to its HEAD request, so the probe resumes
        // with a pointer to a manager that no longer exists and must not use it.
        manager.reset();
        return fake::FakeResponse::empty(200, "OK");
    });
    const auto answer = std::make_shared<std::optional<bool>>();
    QCoro::Task<void> probing = askForRanges(manager.get(), url("/late.mp4"), answer);
    ASSERT_TRUE(test::waitUntil([&] { return answer->has_value(); })) << "the probe still waits";
    EXPECT_FALSE(**answer);
    EXPECT_EQ(service.count("HEAD", "/late.mp4"), 1);
    // The HEAD answer named no range support, which for a living manager leads to the one-byte
    // GET, as in the test before. Here that step must not happen.
    EXPECT_EQ(service.count("GET", "/late.mp4"), 0) << "the one-byte probe was asked for nobody";
}

TEST_F(DownloadProbe, AWholeFileAnsweredToARangeIsNotRead)
{
    constexpr qint64 size = qint64(64) << 20;
    fake::RangeFileServer files(service);
    // Paced, so reading it whole would show in the count rather than finish at once.
    fake::RangeFile big = sized(size);
    // At 256 KiB every 10 ms, the 64 MiB file takes 256 steps, or about 2.5 seconds, if it is read
    // to the end.
    big.paceBytes = 256 * 1024;
    big.paceIntervalMs = 10;
    files.setFile("/big.mp4", big);
    files.planFaults("/big.mp4", { { fake::RangeFault::okInsteadOfPartial } });

    RequestOptions options;
    options.headers.set("Range", "bytes=0-1048575");
    // Makes a 200 an error. Without it, the whole file would be taken for the first 1 MiB that the
    // range asked for.
    options.acceptedStatus = AcceptedStatus::only206;
    options.responseType = ResponseType::stream;
    const zuvo::testing::Outcome outcome
        = zuvo::testing::run(manager->downloadClient()->get(url("/big.mp4"), options));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::badResponse);
    ASSERT_TRUE(outcome.error->response);
    EXPECT_EQ(outcome.error->response->statusCode, 200);

    // A later answer on the same service lets the aborted connection wind down first.
    files.setFile("/small.mp4", sized(10));
    EXPECT_EQ(wait(manager->getFileSize(url("/small.mp4"))), 10);
    // The bound is 8 MiB, about 32 paced steps. It leaves room for data already on its way when
    // the client gave up, yet is far below the full 64 MiB.
    EXPECT_LT(files.servedBytes("/big.mp4"), size / 8);
}

TEST_F(DownloadProbe, SixteenRangesOfOneFileConnectAtOnce)
{
    fake::RangeFileServer files(service);
    // One byte a minute: every answer stays open while the others are asked for.
    fake::RangeFile slow = sized(16 * 1024);
    slow.paceBytes = 1;
    slow.paceIntervalMs = 60000;
    files.setFile("/slow.mp4", slow);
    std::vector<QCoro::Task<zuvo::testing::Outcome>> ranges;
    for (int i = 0; i < 16; ++i) {
        RequestOptions options;
        // Both ends of a range are inclusive, so the pieces join without overlap: 0-1023 for i =
        // 0, and 15360-16383 for i = 15, which ends at the last byte of the file.
        options.headers.set("Range",
            "bytes=" + QByteArray::number(i * 1024) + '-' + QByteArray::number(i * 1024 + 1023));
        options.acceptedStatus = AcceptedStatus::only206;
        options.responseType = ResponseType::stream;
        ranges.push_back(
            zuvo::testing::capture(manager->downloadClient()->get(url("/slow.mp4"), options)));
    }
    // No answer can finish within this time, as 1024 bytes would take about 17 hours. A client
    // that held some requests back until others were done would therefore never reach sixteen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.requests("/slow.mp4") >= 16; }, 30000))
        << "only " << files.requests("/slow.mp4") << " ranges reached the server";
    for (auto &range : ranges) {
        // A streamed response is complete once its headers are in, so this does not wait for the
        // body.
        const zuvo::testing::Outcome outcome = wait(std::move(range));
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->statusCode, 206);
        ASSERT_TRUE(outcome.response->stream);
        // Ends the body here, which would otherwise keep its connection open for hours.
        outcome.response->stream->abort();
    }
}

class WatchPosition : public test::BoxesFixture
{
protected:
    // The episode id is also the key under which the manager and the box find the task, and it
    // makes the file name and save path differ between tasks.
    static DownloadTaskModel taskFor(const QString &episodeId)
    {
        return DownloadTaskModel { .url = QStringLiteral("https://m1.example/v.mp4"),
            .fileName = episodeId + QStringLiteral(".mp4"),
            .animeId = QStringLiteral("a1"),
            .episodeId = episodeId,
            .savePath = QStringLiteral("/tmp/") + episodeId };
    }
};

TEST_F(WatchPosition, WritesOnlyANewNonNegativePositionOfAKnownTask)
{
    DownloadManagerIMPL manager(nullptr);
    // The task is stored before the spy exists, so its own write is not part of the counts below.
    wait(manager.updateTask(taskFor("e1"), true));
    QSignalSpy writes(&HiveBoxes::taskDownloadManger(), &Box::changed);

    wait(manager.updateWatchPosition("e1", 95));
    wait(manager.updateWatchPosition("e1", 95));
    EXPECT_EQ(writes.count(), 1) << "the same value is not written again";
    EXPECT_EQ(manager.task("e1")->watchPositionSeconds, 95);
    // The position has to be in the stored copy as well as in the manager's memory.
    EXPECT_EQ(HiveBoxes::taskDownloadManger()
                  .get(BoxKey(QStringLiteral("e1")))
                  .value<DownloadTaskModel>()
                  .watchPositionSeconds,
        95);

    wait(manager.updateWatchPosition("e1", -1));
    wait(manager.updateWatchPosition("unknown", 30));
    EXPECT_EQ(writes.count(), 1);
    // An update for an unknown id must not create a task.
    EXPECT_FALSE(manager.task("unknown"));

    // Closing the box makes the next write fail. The manager logs that instead of throwing, and
    // its task keeps 95, not 120, so memory never runs ahead of what was stored.
    BoxStore::instance().closeBox(QString::fromLatin1(HiveBoxNames::taskDownloadMangerKey));
    EXPECT_NO_THROW(wait(manager.updateWatchPosition("e1", 120)));
    EXPECT_EQ(linesContaining("Update watch position failed: "), 1);
    EXPECT_EQ(manager.task("e1")->watchPositionSeconds, 95) << "a failed write changes nothing";
}

} // namespace
