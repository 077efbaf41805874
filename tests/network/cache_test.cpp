/*
 * Checks the response cache, mostly end to end: an HttpClient carrying a CacheInterceptor asks a
 * fake service, and the tests look at whether the answer came from the network or from the store.
 * The fixture's routes and the interceptor's clock read the same fields, so a test steers both
 * sides by assigning them: one field makes the service drop connections, another shifts time
 * without waiting. Numbers in the bodies tell a stored answer from a new one. The remaining tests
 * take the parts by themselves: HTTP date parsing, the store on disk across a reopening, and the
 * provider that opens the store, builds the client and must start even when the store is damaged.
 */
#include "network_fixture.h"

#include "core/db/box_file_lock.h"
#include "core/network/cache/box_cache_store.h"
#include "core/network/cache/cache_interceptor.h"
#include "core/network/cache/memory_cache_store.h"
#include "core/network/http_client_provider.h"
#include "support/obey_file_permissions.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/stat.h>

using namespace zuvo;
using namespace zuvo::testing;
using namespace std::chrono_literals;

namespace {

// The quotes belong to the tag's value: the route compares If-None-Match with these bytes as they
// are.
const QByteArray kTag = "\"v1\"";

} // namespace

// Joins one client, one store on disk and two routes, c/headers with caching headers and c/plain
// without. The route handlers and the clock read the fields below at the time of the call, so a
// change takes effect from the next request on.
class CacheTest : public NetworkTest
{
protected:
    // The base SetUp has to come first, since the routes below are added to its service. The
    // defaults are filled in, store included, before the interceptor receives them.
    void SetUp() override
    {
        NetworkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<BoxCacheStore>(dir.filePath("http_cache"));
        defaults.policy = CachePolicy::standard;
        defaults.maxStale = 86400s;
        defaults.store = store;
        client = std::make_unique<HttpClient>(clientOptions(2s));
        // The clock is a callback that reads clockOffset whenever it is asked, so setting the
        // offset to 120 puts the cache two minutes ahead at once.
        client->addInterceptor(std::make_shared<CacheInterceptor>(
                defaults, [this] { return QDateTime::currentDateTime().addSecs(clockOffset); }));

        // Fresh for a minute with an entity tag; a matching revalidation gets 304.
        service.route("GET", "/api/v1/c/headers", [this](const fake::FakeRequest &request) {
            // Tested before the entity tag, so while failing is set a revalidation gets no answer
            // either.
            if (failing)
                return fake::FakeResponse::drop();
            // The service's clock agrees with the client's shifted one.
            const QByteArray date = QLocale::c()
                                            .toString(QDateTime::currentDateTimeUtc().addSecs(clockOffset),
                                                      "ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                                            .toLatin1();
            // Returns before served is counted up: a revalidation leaves the number alone, and the
            // client has to find the body in its store.
            if (request.header("If-None-Match") == kTag)
                return fake::FakeResponse::empty(304, "Not Modified")
                        .withHeader("ETag", kTag)
                        .withHeader("Date", date);
            // A full answer gets a number of its own, {"n":1} and then {"n":2}, so equal numbers
            // in two answers mean the service wrote the body once.
            return fake::FakeResponse::json(QJsonObject { { "n", ++served } })
                    .withHeader("Cache-Control", "max-age=60")
                    .withHeader("ETag", kTag)
                    .withHeader("Date", date);
        });
        // Takes any method, which lets the POST and HEAD requests of a later test reach it. It
        // sends no caching headers, so whether its answer is kept depends on the policy.
        service.route("*", "/api/v1/c/plain", [this](const fake::FakeRequest &) {
            if (failing)
                return fake::FakeResponse::drop();
            return fake::FakeResponse::json(QJsonObject { { "n", ++served } });
        });
    }

    // With neither argument the request carries no cache options and the interceptor's defaults
    // apply. With either one it carries a copy of the defaults made with the values given here.
    Outcome get(const QString &path, std::optional<CachePolicy> policy = std::nullopt,
                std::optional<std::chrono::seconds> maxStale = std::nullopt)
    {
        RequestOptions options;
        if (policy || maxStale)
            options.cacheOptions = defaults.copyWith(policy, maxStale);
        return run(client->get(path, options));
    }

    // Counts GET requests alone; the path is the one given to get, so "c/headers" is looked up as
    // "/api/v1/c/headers".
    int hits(const QString &path) const { return service.count("GET", "/api/v1/" + path); }

    // Declared before the store and the client, so it is destroyed after them and the folder is
    // still there while they close.
    QTemporaryDir dir;
    std::shared_ptr<BoxCacheStore> store;
    CacheOptions defaults;
    std::unique_ptr<HttpClient> client;
    // Seconds added both to the cache's clock and to the Date header of c/headers. If the two
    // differed, the answer would seem to have an age it does not have.
    qint64 clockOffset = 0;
    bool failing = false;
    // Shared by both routes and not reset between the cases of a test, so the policy test compares
    // two numbers with each other rather than with fixed values.
    int served = 0;
};

struct PolicyCase
{
    const char *name;
    CachePolicy policy;
    const char *path;
    // 1 when the second get is answered from the store, 2 when both gets reach the service.
    int networkHitsForTwoGets;
    // Whether a third get, made while the service drops connections, still has an answer. This
    // shows whether something was stored even where the policy goes to the network for both gets.
    bool servedOnFailure;
};

TEST_F(CacheTest, EachPolicyWithAndWithoutCachingHeaders)
{
    // The two columns vary separately. With headers, alwaysFetch asks the network twice and still
    // keeps an answer for a failure; without headers it keeps nothing, while alwaysFetchAndStore
    // keeps even that answer. Under noStore nothing is left to fall back on.
    const QList<PolicyCase> cases = {
        { "standard, headers", CachePolicy::standard, "c/headers", 1, true },
        { "standard, none", CachePolicy::standard, "c/plain", 2, false },
        { "alwaysFetch, headers", CachePolicy::alwaysFetch, "c/headers", 2, true },
        { "alwaysFetch, none", CachePolicy::alwaysFetch, "c/plain", 2, false },
        { "alwaysFetchAndStore, headers", CachePolicy::alwaysFetchAndStore, "c/headers", 2, true },
        { "alwaysFetchAndStore, none", CachePolicy::alwaysFetchAndStore, "c/plain", 2, true },
        { "noStore, headers", CachePolicy::noStore, "c/headers", 2, false },
        { "noStore, none", CachePolicy::noStore, "c/plain", 2, false },
    };
    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a stored answer or a counted request from the case
        // before would change the outcome of this one.
        store->clear();
        service.clearRequests();
        // The previous case left this set; the first two gets need a working service.
        failing = false;
        const Outcome first = get(c.path, c.policy);
        const Outcome second = get(c.path, c.policy);
        ASSERT_TRUE(first.response && second.response);
        EXPECT_EQ(hits(c.path), c.networkHitsForTwoGets);
        // A revalidation answered by 304 would also bring back the first number. The body check
        // therefore shows, for the rows with headers and two hits, that the second get received a
        // full new answer.
        EXPECT_EQ(second.response->fromCache, c.networkHitsForTwoGets == 1);
        // The same body only when the second answer came from the store.
        EXPECT_EQ(json::toVariant(second.response->json()).toMap().value("n")
                == json::toVariant(first.response->json()).toMap().value("n"),
            c.networkHitsForTwoGets == 1);

        // From here on an answer can come from the store alone, so this get tells whether the
        // first two left one there.
        failing = true;
        const Outcome failed = get(c.path, c.policy);
        EXPECT_EQ(failed.response.has_value(), c.servedOnFailure);
        if (failed.response) {
            EXPECT_TRUE(failed.response->fromCache);
            // The stored answer comes back with its own status; the caller learns of the fallback
            // through fromCache.
            EXPECT_EQ(failed.response->statusCode, 200);
        } else {
            ASSERT_TRUE(failed.error);
            EXPECT_EQ(failed.error->kind, TransportErrorKind::connectionError);
        }
    }
}

// noStore keeps an answer from being stored but does not bar reading one after a failure. In the
// policy table it fails because nothing had been stored; here the first get, under another policy,
// has left an answer.
TEST_F(CacheTest, NoStoreRequestIsStillServedOnFailureFromAnotherPolicysAnswer)
{
    ASSERT_TRUE(get("c/plain", CachePolicy::alwaysFetchAndStore).response);
    failing = true;
    const Outcome outcome = get("c/plain", CachePolicy::noStore);
    ASSERT_TRUE(outcome.response);
    EXPECT_TRUE(outcome.response->fromCache);
}

// The limit is 7200 seconds, and the clock is set 10 seconds short of it and then 10 seconds past
// it. Those margins are wide enough that the time the test itself takes does not matter.
TEST_F(CacheTest, StaleLimitBoundsServingOnFailure)
{
    ASSERT_TRUE(get("c/plain", CachePolicy::alwaysFetchAndStore, 7200s).response);
    failing = true;
    clockOffset = 7190;
    EXPECT_TRUE(get("c/plain", CachePolicy::alwaysFetchAndStore, 7200s).response);
    clockOffset = 7210;
    // The same request that was served at 7190 now ends in the connection error itself, as there
    // is no usable answer to put in its place.
    const Outcome late = get("c/plain", CachePolicy::alwaysFetchAndStore, 7200s);
    ASSERT_TRUE(late.error);
    EXPECT_EQ(late.error->kind, TransportErrorKind::connectionError);
    // An answer past its limit is removed when found.
    EXPECT_EQ(store->size(), 0);
}

// Follows one answer through its life: stored at offset 0, too old at 120 with a max-age of 60,
// confirmed by a 304, and fresh again at 150.
TEST_F(CacheTest, NotModifiedRefreshesTheStoredAnswer)
{
    const Outcome first = get("c/headers");
    ASSERT_TRUE(first.response);
    clockOffset = 120; // past max-age: revalidate
    const Outcome revalidated = get("c/headers");
    ASSERT_TRUE(revalidated.response) << revalidated.error->what();
    EXPECT_EQ(hits("c/headers"), 2);
    ASSERT_EQ(service.requests().last().header("If-None-Match"), kTag);
    // The 304 stays between the cache and the service; the caller sees the stored status and body.
    EXPECT_EQ(revalidated.response->statusCode, 200);
    // Still 1, as the 304 branch does not count. A full second answer would have carried 2.
    EXPECT_EQ(json::toVariant(revalidated.response->json()).toMap().value("n").toInt(), 1);
    // The 304 made the answer fresh again.
    clockOffset = 150;
    // Counted from the first answer the age would be 150 seconds, past the 60 allowed. Counted
    // from the 304 dated at 120 it is 30, so no third request is made.
    EXPECT_TRUE(get("c/headers").response->fromCache);
    EXPECT_EQ(hits("c/headers"), 2);
}

// Stores an answer for the path first, under a policy that does serve a failed GET, so each
// refusal below comes from the method or the cancellation and not from an empty store.
TEST_F(CacheTest, PostHeadAndCancelledGetAreNeverServedFromTheStore)
{
    ASSERT_TRUE(get("c/plain", CachePolicy::alwaysFetchAndStore).response);
    failing = true;
    RequestOptions options;
    options.cacheOptions = defaults.copyWith(CachePolicy::alwaysFetchAndStore);
    const Outcome post = run(client->post("c/plain", QVariant(QVariantMap {}), options));
    ASSERT_TRUE(post.error);
    EXPECT_EQ(post.error->kind, TransportErrorKind::connectionError);
    const Outcome head = run(client->head("c/plain", options));
    ASSERT_TRUE(head.error);

    failing = false;
    // A stalled answer keeps the request waiting until the timer cancels it; a quick one would
    // finish before the token is used.
    service.route("GET", "/api/v1/c/plain", [](const fake::FakeRequest &) {
        return fake::FakeResponse::stall();
    });
    options.cancelToken = std::make_shared<CancelToken>();
    QTimer::singleShot(50ms, options.cancelToken.get(), &CancelToken::cancel);
    const Outcome cancelled = run(client->get("c/plain", options));
    ASSERT_TRUE(cancelled.error);
    // Cancelling is reported as such even though the stored answer is still there: the caller has
    // given up, so the fallback for failures does not apply.
    EXPECT_EQ(cancelled.error->kind, TransportErrorKind::cancel);
}

TEST_F(CacheTest, AuthorizationIsNotPartOfTheKey)
{
    RequestOptions first;
    first.headers.set("Authorization", "Bearer first-user");
    ASSERT_TRUE(run(client->get("c/headers", first)).response);
    RequestOptions second;
    second.headers.set("Authorization", "Bearer second-user");
    const Outcome outcome = run(client->get("c/headers", second));
    ASSERT_TRUE(outcome.response);
    EXPECT_TRUE(outcome.response->fromCache);
    EXPECT_EQ(hits("c/headers"), 1);
    EXPECT_EQ(store->size(), 1);
}

TEST_F(CacheTest, ClearEmptiesTheStore)
{
    ASSERT_TRUE(get("c/headers").response);
    ASSERT_EQ(store->size(), 1);
    store->clear();
    EXPECT_EQ(store->size(), 0);
    // The answer was still fresh and would have been served without the network. With the service
    // failing too, an error shows that neither way is left.
    failing = true;
    EXPECT_TRUE(get("c/headers").error);
}

// A 500 is an answer from a service that was reached, unlike a dropped connection. It is passed on
// as badResponse although a stored answer exists.
TEST_F(CacheTest, ErrorStatusIsNeverAnsweredFromTheStore)
{
    ASSERT_TRUE(get("c/plain", CachePolicy::alwaysFetchAndStore).response);
    service.route("GET", "/api/v1/c/plain", [](const fake::FakeRequest &) {
        return fake::FakeResponse::error(500, "Internal Server Error", {});
    });
    const Outcome outcome = get("c/plain", CachePolicy::alwaysFetchAndStore);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::badResponse);
}

// The three forms of an HTTP date; a day name that is not its date's, a malformed field or another
// zone is no date (the answer's Expires then counts as already past).
TEST(HttpDateTest, ReadsTheThreeFormsAndNothingElse)
{
    // 6 November 1994 was a Sunday. The accepted spellings of that day must all give this same
    // instant, in UTC.
    const QDateTime sunday(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    // No date means the text must be refused. Among the refused rows are a one-digit day or hour
    // in the first form, 31 February, hour 24 and a four-digit year in the dashed form. In the
    // last form a second space pads a one-digit day, so "Nov  6" is read and "Nov  16" is not.
    const struct
    {
        const char *text;
        std::optional<QDateTime> date;
    } cases[] = {
        { "Sun, 06 Nov 1994 08:49:37 GMT", sunday },
        { "  sun, 06 NOV 1994 08:49:37 gmt ", sunday },
        { "Sunday, 06-Nov-94 08:49:37 GMT", sunday },
        { "Sun Nov  6 08:49:37 1994", sunday },
        { "Sun Nov 6 08:49:37 1994", sunday },
        { "Wed, 16 Dec 2026 23:59:59 GMT",
          QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59), Qt::UTC) },
        { "Mon, 06 Nov 1994 08:49:37 GMT", std::nullopt },
        { "Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt },
        { "Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt },
        { "Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt },
        { "Sun, 06 Nov 1994 08:49:37", std::nullopt },
        { "Sun, 06 Nov 1994 08:49:37 GMT x", std::nullopt },
        { "Tue, 31 Feb 1994 08:49:37 GMT", std::nullopt },
        { "Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt },
        { "Sunday, 06-Nov-1994 08:49:37 GMT", std::nullopt },
        { "Sun Nov  16 08:49:37 1994", std::nullopt },
        { "0", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseHttpDate(c.text), c.date) << c.text;
}

TEST(CacheStoreTest, AnswersSurviveReopeningTheBox)
{
    QTemporaryDir dir;
    CachedAnswer answer;
    // 336 characters with the query, so the test also shows that a long key finds its answer again
    // after reopening.
    answer.key = "https://zuvo.example/api/v1/" + QString(300, 'x') + "?lang=fa";
    answer.statusCode = 200;
    answer.reasonPhrase = "OK";
    // The test sets neither eTag nor cacheControl itself; the values checked at the end come out
    // of these headers. There is deliberately no Date among them.
    answer.applyHeaders({ { "Cache-Control", "max-age=30, private, stale-if-error=5" },
                          { "ETag", "\"e\"" },
                          { "Content-Type", "application/json" } });
    answer.content = R"({"a":1})";
    answer.responseDate = answer.requestDate = QDateTime::currentDateTime();
    answer.maxStaleDate = answer.responseDate.addDays(1);
    answer.priority = CachePriority::high;
    {
        // The block closes the first store before the second opens the same folder, so what is
        // read below has come from disk.
        BoxCacheStore store(dir.path());
        store.set(answer);
    }
    BoxCacheStore reopened(dir.path());
    const std::optional<CachedAnswer> read = reopened.get(answer.key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->headers, answer.headers);
    EXPECT_EQ(read->content, answer.content);
    EXPECT_EQ(read->cacheControl.maxAge, 30);
    EXPECT_TRUE(read->cacheControl.isPrivate);
    // A directive without a field of its own is kept as text, while max-age and private are found
    // in their fields.
    EXPECT_EQ(read->cacheControl.other, QStringList { "stale-if-error=5" });
    EXPECT_EQ(read->eTag, "\"e\"");
    // Compared in whole seconds; the test does not ask for the milliseconds to survive.
    EXPECT_EQ(read->maxStaleDate->toSecsSinceEpoch(), answer.maxStaleDate->toSecsSinceEpoch());
    EXPECT_EQ(read->priority, CachePriority::high);
    // Without a Date header the field stays empty; it is not filled in from responseDate.
    EXPECT_FALSE(read->date);
}

TEST(CacheStoreTest, StartUpRemovesAnswersPastTheirStaleLimit)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    // These answers are three days old, more than the one day the provider's options allow. That
    // two of them survive shows that the limit stored with an answer decides, not its age.
    auto answer = [&](const QString &key, std::optional<QDateTime> limit) {
        CachedAnswer a;
        a.key = key;
        a.statusCode = 200;
        a.responseDate = a.requestDate = now.addDays(-3);
        a.maxStaleDate = limit;
        return a;
    };
    {
        // The same folder name the provider uses under its own directory. The store is closed at
        // the end of the block, before the provider opens it.
        BoxCacheStore store(dir.filePath("http_cache"));
        store.set(answer("past", now.addSecs(-10)));
        store.set(answer("future", now.addSecs(3600)));
        store.set(answer("unlimited", std::nullopt));
    }
    HttpClientProvider provider(dir.path());
    const CacheOptions options = QCoro::waitFor(provider.cacheOptions());
    EXPECT_EQ(options.policy, CachePolicy::standard);
    EXPECT_EQ(options.maxStale, 86400s);
    EXPECT_TRUE(options.serveOnNetworkFailure);
    ASSERT_TRUE(options.store);
    // Not awaited by cacheOptions: it runs on the next turn of the loop.
    EXPECT_EQ(options.store->size(), 3);
    // Runs the event loop for a moment so that the queued removal gets its turn.
    QCoro::waitFor(QCoro::sleepFor(10ms));
    // Three less the one whose limit passed ten seconds ago. An answer without a limit is kept.
    EXPECT_EQ(options.store->size(), 2);
    EXPECT_FALSE(options.store->get("past"));
    EXPECT_TRUE(options.store->get("future"));
    EXPECT_TRUE(options.store->get("unlimited"));
    EXPECT_EQ(provider.cacheStore(), options.store);
}

TEST(HttpClientProviderTest, ClientIsBuiltOnceAfterCacheOptions)
{
    QTemporaryDir dir;
    HttpClientProvider provider(dir.path());
    // The client needs the cache options, so asking for it before cacheOptions has finished is a
    // logic_error rather than a client without a cache.
    EXPECT_THROW(provider.provideHttpClient(nullptr), std::logic_error);
    QCoro::waitFor(provider.cacheOptions());
    const auto first = provider.provideHttpClient(nullptr);
    const auto second = provider.provideHttpClient(std::shared_ptr<IAuthManager>());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->options().baseUrl, AppConstant::baseUrl);
    EXPECT_EQ(first->options().receiveTimeout, 60s);
    // Has to stop the test on an empty list, because first() on the next line needs an element.
    ASSERT_GE(first->interceptors().size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<CacheInterceptor>(first->interceptors().first()));
}

namespace {

// Global because Qt takes a plain function as its message handler, which cannot carry a pointer to
// a test's own list.
QStringList g_cacheProviderLog;

void captureCacheProviderLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_cacheProviderLog << message;
}

} // namespace

// The response cache is only a cache: a damaged store must not keep the client from starting.
TEST(HttpClientProviderTest, ADamagedAnswerStoreIsRecreatedOrLeftOutAndLogged)
{
    struct Case
    {
        const char *name;
        // Runs before the provider exists and leaves the store's place in the state the provider
        // will find. The lock belongs to the caller, so it stays held after the function returns.
        std::function<void(const QString &folder, const QString &file, BoxFileLock &other)> damage;
        bool keptOnDisk; // recreated in place, or the answers kept in memory only
    };
    const Case cases[] = {
        { "unreadable file",
            [](const QString &, const QString &file, BoxFileLock &) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.close();
                // With mode 0 the file cannot be opened, yet it can still be deleted, as that
                // depends on the folder's permissions. This is why the store can be recreated in
                // place.
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
            },
            true },
        { "folder in the file's place",
            [](const QString &, const QString &file, BoxFileLock &) {
                // The inner folder makes the obstacle non-empty, so a plain delete of the path
                // does not clear it.
                ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/kept")));
            },
            false },
        { "file in the folder's place",
            [](const QString &folder, const QString &, BoxFileLock &) {
                // The loop has already made the folder; it must go before a plain file can take
                // its name.
                ASSERT_TRUE(QDir(folder).removeRecursively());
                QFile f(folder);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            false },
        // Never deleted under another instance's feet.
        { "store held by another running instance",
            [](const QString &folder, const QString &, BoxFileLock &other) {
                other.acquire(folder + QStringLiteral("/http_cache.lock"));
            },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("http_cache"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/http_cache.box");
        // Outlives the provider below, so in the last case the lock is held for as long as the
        // provider runs.
        BoxFileLock otherInstance;
        c.damage(folder, file, otherInstance);

        g_cacheProviderLog.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureCacheProviderLog);
        // Puts the old handler back on every way out of this turn, including an ASSERT that
        // returns from the test early.
        const auto restoreLog = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        std::optional<CacheOptions> options;
        {
            // Mode 0 stops only a process bound by file permissions. Declared before the provider,
            // so it is in force until the provider has gone.
            const test::ObeyFilePermissions asAUser;
            HttpClientProvider provider(dir.path());
            try {
                options = test::wait(provider.cacheOptions());
            } catch (const std::exception &e) {
                // A throw is recorded as a failure of this case and the log is still checked, so
                // the remaining cases run as well.
                ADD_FAILURE() << "cacheOptions failed: " << e.what();
            }
            if (options) {
                ASSERT_TRUE(options->store);
                CachedAnswer answer;
                answer.key = QStringLiteral("https://example.test/a");
                answer.statusCode = 200;
                options->store->set(answer);
                // Holds for the store in memory too: whatever became of the disk, the client gets
                // a store that works.
                EXPECT_TRUE(options->store->get(answer.key));
                EXPECT_EQ(
                    bool(std::dynamic_pointer_cast<BoxCacheStore>(options->store)), c.keptOnDisk);
            }
        }
        // The log says what became of the store, naming its place.
        EXPECT_TRUE(g_cacheProviderLog.join(QLatin1Char('\n')).contains(folder))
            << g_cacheProviderLog.join(QLatin1Char('\n')).toStdString();
    }
}
