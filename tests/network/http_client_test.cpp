/*
 * Exercises HttpClient against a fake service on the local machine: how addresses, methods and
 * bodies reach the service, how answers are decoded, and which error kind a failure ends in. Most
 * tests build their own client, run one request to its end and look at an Outcome holding a
 * response or an error. The later part is about lifetime: cancelling, closing all clients, and
 * destroying a client while a request waits. For that last case helper types hold a request at a
 * chosen stage, so the client can be destroyed at exactly that point.
 */
#include "network_fixture.h"

#include "core/network/transport_error.h"
#include "core/utils/async_primitives.h"
#include "support/fake_service/fake_routes.h"
#include "support/wait.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

using namespace zuvo;
using namespace zuvo::testing;
using namespace std::chrono_literals;

// Adds the diag routes to the service that the base fixture sets up, so they can be registered
// only after its SetUp has run. The clients are made by the tests, as their timeouts differ.
class HttpClientTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        fake::registerHttpRoutes(service);
    }
};

TEST_F(HttpClientTest, RelativePathJoinsBaseAndReachesServiceWithOriginalHost)
{
    HttpClient client(clientOptions());
    RequestOptions options;
    // Given unencoded. The service reads "one piece" back, while the address of the request shows
    // the space as %20.
    options.query = { { "lang", "fa" }, { "q", "one piece" } };
    const Outcome outcome = run(client.get("diag/echo", options));
    // The text after << is evaluated only when the assertion fails, which is when there is an
    // error to read.
    ASSERT_TRUE(outcome.response) << outcome.error->what();
    const QVariantMap body = json::toVariant(outcome.response->json()).toMap();
    EXPECT_EQ(body.value("path").toString(), "/api/v1/diag/echo");
    // The service sees the host of the real base address although the connection goes to the local
    // machine, so routes can be told apart by host.
    EXPECT_EQ(body.value("host").toString(), QUrl(AppConstant::baseDomainUrl).host());
    EXPECT_EQ(body.value("query").toMap().value("q").toString(), "one piece");
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_EQ(outcome.response->reasonPhrase, "OK");
    EXPECT_EQ(outcome.response->request.url.toString(QUrl::FullyEncoded).toStdString(),
              (AppConstant::baseUrl + "diag/echo?lang=fa&q=one%20piece").toStdString());
}

// An address with its own scheme and host is used as it is: the service gets "/hls/list.json",
// without the "/api/v1" of the base. The route is bound to the mirror's host and sends back the
// host it saw.
TEST_F(HttpClientTest, FullMirrorAddressReplacesBaseAndKeepsMirrorHost)
{
    const QString mirror = AppConstant::servers.first();
    service.route("GET", "/hls/list.json",
                  [](const fake::FakeRequest &request) {
                      return fake::FakeResponse::json(QJsonObject { { "from", request.host() } });
                  },
                  AppConstant::mirrorHost(mirror));
    HttpClient client(clientOptions());
    const Outcome outcome = run(client.get(AppConstant::mirrorOrigin(mirror) + "/hls/list.json"));
    ASSERT_TRUE(outcome.response) << outcome.error->what();
    EXPECT_EQ(json::toVariant(outcome.response->json()).toMap().value("from").toString(),
        AppConstant::mirrorHost(mirror));
}

TEST_F(HttpClientTest, MethodsAndJsonBodies)
{
    HttpClient client(clientOptions());
    // fetch takes the method from the options, so one loop covers methods with and without a
    // helper of their own. The body is a QVariant map and must arrive as compact JSON with a
    // matching content type.
    for (const QByteArray method : { "POST", "PATCH", "DELETE" }) {
        SCOPED_TRACE(method.toStdString());
        RequestOptions options;
        options.method = method;
        options.path = "diag/echo";
        options.body = QVariant(QVariantMap { { "refresh", "abc" } });
        const Outcome outcome = run(client.fetch(options));
        ASSERT_TRUE(outcome.response) << outcome.error->what();
        const QVariantMap body = json::toVariant(outcome.response->json()).toMap();
        EXPECT_EQ(body.value("method").toString(), method);
        EXPECT_EQ(body.value("body").toString(), R"({"refresh":"abc"})");
        EXPECT_EQ(body.value("headers").toMap().value("content-type").toString(),
                  "application/json");
    }
    const Outcome head = run(client.head("diag/file"));
    ASSERT_TRUE(head.response);
    // The answer to HEAD tells the size the file would have, 4096 bytes, while no body arrives.
    EXPECT_EQ(head.response->headers.valueOr("Content-Length"), "4096");
    EXPECT_TRUE(head.response->rawBody.isEmpty());
}

TEST_F(HttpClientTest, ErrorStatusCarriesDecodedBodyAndReason)
{
    HttpClient client(clientOptions());
    // The query tells the route which reason and code to answer with; the test then finds both
    // again in the error.
    const Outcome outcome = run(client.get("diag/error/401?reason=Unauthorized&code=token_not_valid"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::badResponse);
    // Needed before the lines below read through it: the response is optional in an error, and a
    // timeout, for one, has none.
    ASSERT_TRUE(outcome.error->response);
    EXPECT_EQ(outcome.error->response->statusCode, 401);
    EXPECT_EQ(outcome.error->response->reasonPhrase, "Unauthorized");
    EXPECT_EQ(json::toVariant(outcome.error->response->json()).toMap().value("code").toString(),
        "token_not_valid");
}

TEST_F(HttpClientTest, TransportFailuresEndInTheirKinds)
{
    // The short limit makes the stalled request end soon; a stalled route sends no answer of its
    // own.
    HttpClient client(clientOptions(300ms));
    const Outcome stalled = run(client.get("diag/stall"));
    ASSERT_TRUE(stalled.error);
    EXPECT_EQ(stalled.error->kind, TransportErrorKind::receiveTimeout);
    // No answer had arrived when the time ran out, so there is none to attach.
    EXPECT_FALSE(stalled.error->response);

    const Outcome dropped = run(client.get("diag/drop"));
    ASSERT_TRUE(dropped.error);
    EXPECT_EQ(dropped.error->kind, TransportErrorKind::connectionError);

    const Outcome malformed = run(client.get("diag/malformed"));
    ASSERT_TRUE(malformed.error);
    EXPECT_EQ(malformed.error->kind, TransportErrorKind::unknown);
    EXPECT_TRUE(malformed.error->message.startsWith("Malformed JSON answer"));

    // Read while the service still runs, so the port can be used after the stop.
    const quint16 port = service.port();
    service.stop();
    // Points the client at the port the service has just left. Nobody listens there, so the
    // connection is refused, which is the same kind as a dropped one.
    setServiceOriginOverride(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    const Outcome refused = run(client.get("diag/echo"));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, TransportErrorKind::connectionError);
}

// The client decodes a body once; what it makes of each kind of body is what reading the bytes
// as JSON made of it: a value, or a JsonReadError for whoever asks, or, for an answer that says it
// is JSON and is not, a failed request.
TEST_F(HttpClientTest, BodiesAreDecodedOnceForWhoeverReadsThemAsJson)
{
    struct BodyCase
    {
        const char *name;
        int status;
        QByteArray contentType;
        QByteArray body;
        // The decoded value's wire text; none when reading it throws JsonReadError.
        std::optional<std::string> json;
        // Whether the body counts as the object an error answer keeps its code and messages in.
        bool declaredObject = false;
    };
    // Spaces go and key order stays, so {"b": [1, 2.5, "x"], ...} is written back with b before a.
    // An object counts as declared only under a JSON content type: the same {"code":"bad"} does
    // under application/json and does not under text/plain. An empty body with status 200 is no
    // failure, though reading it as JSON throws.
    const QList<BodyCase> cases = {
        { "JSON keeps integers and key order", 200, "application/json",
            R"({"b": [1, 2.5, "x"], "a": null})", R"({"b":[1,2.5,"x"],"a":null})", true },
        { "JSON under another type", 200, "text/plain", "[1, 2]", "[1,2]" },
        { "empty", 200, "application/json", "", std::nullopt },
        { "not JSON", 200, "text/html", "<html></html>", std::nullopt },
        { "error object", 400, "application/json; charset=utf-8", R"({"code":"bad"})",
            R"({"code":"bad"})", true },
        { "error object under another type", 400, "text/plain", R"({"code":"bad"})",
            R"({"code":"bad"})", false },
        { "malformed error", 500, "application/json", R"({"code":)", std::nullopt },
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const BodyCase &c = cases.at(i);
        // The index in the path ties a route to its case; the second loop asks for the same
        // numbers. The handler captures the case by value, so it does not depend on the loop's
        // reference.
        service.route("GET", QStringLiteral("/api/v1/diag/body/%1").arg(i),
            [c](const fake::FakeRequest &) {
                return fake::FakeResponse::raw(c.body, c.contentType, c.status, "Status");
            });
    }
    HttpClient client(clientOptions());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const BodyCase &c = cases.at(i);
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(client.get(QStringLiteral("diag/body/%1").arg(i)));
        // In this table 200 is the only status that succeeds, so any other must give an error and
        // 200 must not.
        ASSERT_EQ(bool(outcome.error), c.status != 200);
        if (outcome.error) {
            // Also for the malformed body with status 500: the bad status decides the kind, not
            // the body that cannot be read.
            EXPECT_EQ(outcome.error->kind, TransportErrorKind::badResponse);
        }
        // The answer sits in the error when the status was bad, so both places are brought
        // together and the checks below apply to either.
        const HttpResponse &response
            = outcome.error ? *outcome.error->response : *outcome.response;
        EXPECT_EQ(response.rawBody, c.body);
        if (c.json)
            EXPECT_EQ(response.json().dump(), *c.json);
        else
            EXPECT_THROW(response.json(), JsonReadError);
        EXPECT_EQ(response.declaredJsonObject() != nullptr, c.declaredObject);
    }
}

TEST_F(HttpClientTest, CancelAbortsAStalledRequest)
{
    HttpClient client(clientOptions());
    RequestOptions options;
    options.cancelToken = std::make_shared<CancelToken>();
    bool runningWhileStalled = false;
    // Fires while run is waiting, so the locals captured by reference are still alive. The flag
    // has to be taken here, as no request is left once run returns.
    QTimer::singleShot(50ms, options.cancelToken.get(), [&] {
        runningWhileStalled = HttpClient::anyRequestRunning();
        options.cancelToken->cancel();
    });
    const Outcome outcome = run(client.get("diag/stall", options));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::cancel);
    // What the tests' drain waits on between tests.
    EXPECT_TRUE(runningWhileStalled);
    EXPECT_FALSE(HttpClient::anyRequestRunning());

    // A token cancelled before the request never reaches the network.
    const int before = service.requests().size();
    // The options still hold the token cancelled above, and a token stays cancelled. The unchanged
    // count of requests shows that the refusal came before anything was sent.
    const Outcome again = run(client.get("diag/echo", options));
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->kind, TransportErrorKind::cancel);
    EXPECT_EQ(service.requests().size(), before);
}

TEST_F(HttpClientTest, ClosingAtApplicationEndEndsTheManagersAndRefusesLaterRequests)
{
    HttpClient client(clientOptions());
    RequestOptions streamed;
    streamed.responseType = ResponseType::stream;
    // A streamed answer is handed over with its reply still open, which gives the test a reply
    // that somebody holds while the clients are closed.
    const Outcome held = run(client.get("diag/file", streamed));
    ASSERT_TRUE(held.response && held.response->stream);
    // Becomes null if the device is deleted, so the check after closing can tell whether the reply
    // survived.
    const QPointer<QIODevice> reply = held.response->stream->device();

    // A static call: it needs no client and also ends the managers of the one made above.
    HttpClient::closeAll();
    // No manager is left to run its thread while the process ends; the reader keeps its reply
    // and frees it when done.
    EXPECT_TRUE(client.findChildren<QNetworkAccessManager *>().isEmpty());
    EXPECT_TRUE(reply);
    const int before = service.requests().size();
    // After closing, a new request ends as cancelled, as with a token cancelled in advance, and
    // the service does not see it.
    const Outcome after = run(client.get("diag/echo"));
    ASSERT_TRUE(after.error);
    EXPECT_EQ(after.error->kind, TransportErrorKind::cancel);
    EXPECT_EQ(service.requests().size(), before);
}

TEST_F(HttpClientTest, MultipartUploadFromFilePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("avatar.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    // Closed so that the bytes are on disk before the client reads the file by its path.
    file.close();

    HttpClient client(clientOptions());
    MultipartForm form;
    form.fields = { { "title", "Hello" } };
    // The empty third value leaves the file name open; the name sent is then the last part of the
    // path, "avatar.png".
    form.files = { MultipartFile { "image", path, QString(), "image/png" } };
    const Outcome outcome = run(client.post("diag/upload", form));
    ASSERT_TRUE(outcome.response) << outcome.error->what();
    const QVariantMap body = json::toVariant(outcome.response->json()).toMap();
    // Only the start is compared, as the boundary after it is not known to the test.
    EXPECT_TRUE(body.value("content_type").toString().startsWith("multipart/form-data; boundary="));
    const QString raw = body.value("body").toString();
    EXPECT_TRUE(raw.contains(R"(name="title")")) << raw.toStdString();
    EXPECT_TRUE(raw.contains(R"(name="image"; filename="avatar.png")")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("PNGDATA"));

    // The path is not checked when the form is made. The missing file shows when the request is
    // prepared, and comes back as an error of kind unknown.
    form.files = { MultipartFile { "image", dir.filePath("missing.png"), QString() } };
    const Outcome missing = run(client.post("diag/upload", form));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->kind, TransportErrorKind::unknown);
}

TEST_F(HttpClientTest, LargeJsonIsDecodedAndOtherTypesKeepTheirForm)
{
    HttpClient client(clientOptions());
    const Outcome large = run(client.get("diag/large"));
    ASSERT_TRUE(large.response);
    // Makes sure the answer is large enough for decoding in the background. Should the threshold
    // grow past it, the test stops here instead of quietly checking the other way of decoding.
    ASSERT_GE(large.response->rawBody.size(), HttpClient::kBackgroundDecodeThreshold);
    EXPECT_EQ(
        json::toVariant(large.response->json()).toMap().value("results").toList().size(), 2000);

    RequestOptions bytes;
    bytes.responseType = ResponseType::bytes;
    // Both ends of the range count, so 0-3 is four bytes, "abcd", out of 4096.
    bytes.headers.set("Range", "bytes=0-3");
    const Outcome ranged = run(client.get("diag/file", bytes));
    ASSERT_TRUE(ranged.response);
    EXPECT_EQ(ranged.response->statusCode, 206);
    EXPECT_EQ(ranged.response->rawBody, "abcd");
    // Asked for as bytes, the body is left as it came and no decoded value is made.
    EXPECT_FALSE(ranged.response->decoded.value);
    EXPECT_EQ(ranged.response->headers.valueOr("Content-Range"), "bytes 0-3/4096");
}

TEST_F(HttpClientTest, StreamedAnswerIsHandedOverAfterHeaders)
{
    HttpClient client(clientOptions());
    RequestOptions options;
    options.responseType = ResponseType::stream;
    const Outcome outcome = run(client.get("diag/file", options));
    ASSERT_TRUE(outcome.response);
    ASSERT_TRUE(outcome.response->stream);
    // The stream's device is the network reply itself, so the test can ask whether the rest of the
    // body has come.
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(outcome.response->stream->device());
    ASSERT_TRUE(reply);
    // The answer is handed over after the headers, and the body may still be on its way. All 4096
    // bytes can be counted only once the reply has finished.
    if (!reply->isFinished())
        QCoro::waitFor(qCoro(reply).waitForFinished());
    EXPECT_EQ(reply->readAll().size(), 4096);
}

// A moved answer is followed to where it points, keeping the scheme.
TEST_F(HttpClientTest, ARedirectIsFollowed)
{
    // The Location has neither scheme nor host, so it must be resolved against the address asked.
    // The caller sees the echo route's 200 and path, and nothing of the 302.
    service.route("GET", "/api/v1/diag/moved", [](const fake::FakeRequest &) {
        return fake::FakeResponse::empty(302, "Found")
            .withHeader("Location", "/api/v1/diag/echo");
    });
    HttpClient client(clientOptions());
    const Outcome outcome = run(client.get("diag/moved"));
    ASSERT_TRUE(outcome.response) << outcome.error->what();
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_EQ(json::toVariant(outcome.response->json()).toMap().value("path").toString(),
        "/api/v1/diag/echo");
}

namespace {

// The place where a request is made to wait. The interceptor below holds the two stages; an answer
// is held by a stalled route, and decoding by a thread pool with no free thread.
enum class HttpClientHold { requestStage, answer, decoding, responseStage };

// Holds the request in one interceptor stage until the test lets it go.
class HttpClientHoldingInterceptor : public HttpInterceptor
{
public:
    explicit HttpClientHoldingInterceptor(HttpClientHold hold)
        : m_hold(hold)
    { }

    // Set just before the wait begins, so a test that sees it knows the request has come to this
    // stage.
    bool reached = false;
    // Must be set by the test, or the held request stays suspended. The test does so after the
    // client has gone, which makes the request go on without it.
    AsyncEvent letGo;
    int failuresSeen = 0;

    QCoro::Task<RequestOutcome> onRequest(RequestOptions request) override
    {
        if (m_hold == HttpClientHold::requestStage) {
            reached = true;
            co_await letGo.wait();
        }
        // Passes the request on unchanged; the empty second part means this interceptor gives no
        // outcome of its own.
        co_return RequestOutcome { std::move(request), std::nullopt };
    }

    QCoro::Task<HttpResponse> onResponse(HttpResponse response) override
    {
        if (m_hold == HttpClientHold::responseStage) {
            reached = true;
            co_await letGo.wait();
        }
        co_return response;
    }

    // An interceptor here may retry through the client: a client that went must not ask it.
    QCoro::Task<std::optional<HttpResponse>> onError(TransportError) override
    {
        // Counted so that the test can show that this was not called for a client that went. The
        // empty result leaves the failure as it is.
        ++failuresSeen;
        co_return std::nullopt;
    }

private:
    HttpClientHold m_hold;
};

// Keeps every thread of the global pool busy until released, so work sent there waits.
class HttpClientBusyPool
{
public:
    // Starts as many blocking jobs as the pool may have threads. With eight threads, eight jobs
    // wait on the gate and a ninth, such as a decoding, stays queued.
    HttpClientBusyPool()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // The gate starts at zero, so a job blocks until release. The jobs use this object, which
        // must therefore not go before they have ended.
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] { m_gate.acquire(); });
    }
    ~HttpClientBusyPool() { release(); }
    void release()
    {
        // The exchange makes a second call harmless: the first releases as many as there are jobs
        // and leaves zero, so the destructor's call after an explicit one adds nothing.
        m_gate.release(std::exchange(m_threads, 0));
        // Waits for the blocking jobs and for the work queued behind them, so nothing touches the
        // gate after it is destroyed.
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_threads;
    QSemaphore m_gate;
};

// Lets a test start a request and go on without waiting for it. The outcome is filled in when the
// request ends, so the pointer must stay valid until then; an empty one means it is still running.
QCoro::Task<void> httpClientRecord(QCoro::Task<HttpResponse> task, std::optional<Outcome> *outcome)
{
    outcome->emplace(co_await capture(std::move(task)));
}

} // namespace

// A client that goes while a request waits ends that request as cancelled, whatever it waits on.
TEST_F(HttpClientTest, AClientDestroyedMidRequestEndsItAsCancelled)
{
    const struct
    {
        const char *name;
        HttpClientHold hold;
        const char *path;
    } cases[] = {
        { "request interceptor", HttpClientHold::requestStage, "diag/echo" },
        { "answer", HttpClientHold::answer, "diag/stall" },
        { "decoding a large answer", HttpClientHold::decoding, "diag/large" },
        { "response interceptor", HttpClientHold::responseStage, "diag/echo" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Held by pointer so that the test chooses the moment of destruction.
        auto client = std::make_unique<HttpClient>(clientOptions());
        // The test shares ownership, because the interceptor's fields are used after the client
        // has gone.
        auto holding = std::make_shared<HttpClientHoldingInterceptor>(c.hold);
        client->addInterceptor(holding);
        // Only the decoding case needs it, and it must be in place before the request starts, or a
        // free thread could decode the answer at once.
        std::optional<HttpClientBusyPool> busyPool;
        if (c.hold == HttpClientHold::decoding)
            busyPool.emplace();
        std::optional<Outcome> outcome;
        // The task is kept in a variable while the test goes on. The outcome is declared before it
        // and so outlives it.
        QCoro::Task<void> running = httpClientRecord(client->get(c.path), &outcome);
        // The client may be destroyed only once the request has come to the stage under test;
        // earlier, the case would check another stage than its name says.
        ASSERT_TRUE(test::waitUntil([&] {
            switch (c.hold) {
            case HttpClientHold::answer:
                return HttpClient::anyRequestRunning();
            case HttpClientHold::decoding: {
                // Read whole: its decoding waits for the pool.
                const auto *reply = client->findChild<QNetworkReply *>();
                // The reply is looked up anew at each try, as it does not exist at first. Finished
                // with no bytes left means the client has taken the whole body.
                return reply && reply->isFinished() && reply->bytesAvailable() == 0;
            }
            default:
                return holding->reached;
            }
        }));
        // The order matters: the client goes first, and what held the request is released after
        // it. Whatever goes on from there runs without a client and must not reach for it.
        client.reset();
        // Done for all cases; where the interceptor holds nothing, no one is waiting on it.
        holding->letGo.set();
        if (busyPool)
            busyPool->release();
        // Has to hold before the outcome is read, as it is empty until the request ends.
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); })) << "the caller hangs";
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->kind, TransportErrorKind::cancel);
        EXPECT_EQ(outcome->error->message, "The client was destroyed");
        // The cancellation goes straight to the caller, past the onError stage.
        EXPECT_EQ(holding->failuresSeen, 0);
    }
}
