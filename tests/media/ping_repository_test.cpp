/*
 * Measures mirrors and picks the quickest: checkPing sends one probe per mirror and lists label
 * and milliseconds in order of completion, and faster reduces that table to one label. PingTest
 * starts a fake service, puts a LatencyFront before it and points the service origin override at
 * the front, so requests to mirror hosts end up there with a chosen delay. Failures are set per
 * label in the shared media state. TearDown has to clear the override because it outlives the
 * fixture object.
 */
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "share/ping/data/datasource/ping_datasource.h"
#include "share/ping/data/repository/ping_repository.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/tcp_relay.h"
#include "support/wait.h"

#include "build_config.h"

#include "support/mirror_labels.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;

using namespace zuvo::test::mirrors;

namespace {

// The query part is there on purpose: the probes are expected to ask for the path alone, without
// token or other parameters.
const QString fileUrl
    = QStringLiteral("https://cdn.elsewhere.test/media/s1/e1-1080.mp4?token=abc&x=1");

class PingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        media = fake::registerMediaRoutes(service, QByteArray(32, 'k'));
        media->mirrorLabels = { m1, m2, QStringLiteral(ZUVO_MIRROR_3), m4, m5 };
        // The front needs the service's port and the override needs the front's origin, so each
        // has to be started before the next step reads from it.
        front = std::make_unique<fake::LatencyFront>(service.port());
        ASSERT_TRUE(front->start());
        setServiceOriginOverride(front->origin());
    }
    void TearDown() override { setServiceOriginOverride(std::nullopt); }

    // Tests speak of labels while the front tells requests apart by host name, hence the mapping
    // through mirrorHost.
    void setLatency(const QString &label, int ms)
    {
        front->setLatency(AppConstant::mirrorHost(label), ms);
    }

    // Two limits can end a probe. clientTimeout covers connecting, sending and receiving of one
    // request, while limitPerMirror times the number of mirrors bounds the whole measurement. A
    // test shortens one and leaves the other long, so that it knows which of them ended a stalled
    // probe.
    PingRepositoryIMPL repository(std::chrono::milliseconds clientTimeout = 5s,
        std::chrono::milliseconds limitPerMirror = PingRepositoryIMPL::defaultLimitPerMirror)
    {
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.connectTimeout = clientTimeout;
        options.sendTimeout = clientTimeout;
        options.receiveTimeout = clientTimeout;
        auto client = std::make_shared<HttpClient>(options);
        return PingRepositoryIMPL(
            std::make_shared<PingDatasourceIMPL>(client, CacheOptions {}), limitPerMirror);
    }

    // Keeps the table's order, so callers can check the order of completion and not just which
    // mirrors answered.
    static QStringList labels(const PingTable &table)
    {
        QStringList out;
        for (const auto &entry : table)
            out.append(entry.first);
        return out;
    }

    // Members are destroyed in reverse order, so the front goes away before the service whose port
    // it uses.
    fake::FakeService service;
    std::shared_ptr<fake::MediaFakeState> media;
    std::unique_ptr<fake::LatencyFront> front;
};

} // namespace

TEST_F(PingTest, PicksTheFastestOfFourMirrors)
{
    // Gaps of a quarter second and more, so a loaded machine cannot swap two finishes.
    setLatency(m1, 800);
    setLatency(m5, 40);
    setLatency(m2, 520);
    setLatency(m4, 280);
    auto repo = repository();
    const auto mirrors = PingRepositoryIMPL::probeOrder();
    ASSERT_EQ(mirrors, (QStringList { m1, m5, m2, m4 }));

    // The list order m1, m5, m2, m4 differs from the order by delay, 40, 280, 520 and 800 ms, so a
    // table that merely followed the list would fail below.
    const auto result = test::wait(repo.checkPing(mirrors, fileUrl));
    ASSERT_TRUE(result.isSuccess()) << result.error().error.toStdString();
    EXPECT_EQ(labels(result.data()), (QStringList { m5, m4, m2, m1 })); // order of completion
    for (const auto &[label, ms] : result.data()) {
        // The set delay is only a lower bound. Load on the machine can add any amount to a
        // measured time, so no upper bound is checked.
        const int set = label == m1 ? 800 : label == m5 ? 40 : label == m2 ? 520 : 280;
        EXPECT_GE(ms, set) << label.toStdString();
    }
    const auto best = repo.faster(mirrors, result.data());
    ASSERT_TRUE(best.isSuccess());
    EXPECT_EQ(best.data(), m5);
}

TEST_F(PingTest, ProbesArePathOnlyHeadRequestsToEachMirrorHost)
{
    auto repo = repository();
    const auto result = test::wait(repo.checkPing({ m1, m4 }, fileUrl));
    ASSERT_TRUE(result.isSuccess());
    QStringList hosts;
    for (const auto &request : service.requests()) {
        EXPECT_EQ(request.method, "HEAD");
        EXPECT_EQ(request.target, "/media/s1/e1-1080.mp4");
        EXPECT_TRUE(request.header("Authorization").isEmpty());
        hosts.append(request.host());
    }
    // The two probes may arrive in either order, so both lists are sorted before they are
    // compared.
    hosts.sort();
    QStringList expected { AppConstant::mirrorHost(m1), AppConstant::mirrorHost(m4) };
    expected.sort();
    EXPECT_EQ(hosts, expected);
    EXPECT_EQ(PingRepositoryIMPL::mirrorAddress(m1, fileUrl),
        "https://" + AppConstant::mirrorHost(m1) + "/media/s1/e1-1080.mp4");
}

TEST_F(PingTest, FailedAndTimedOutMirrorsAreDropped)
{
    media->mirrorFailure[m2] = 503;
    media->mirrorFailure[m4] = fake::MediaFakeState::dropMirror;
    media->mirrorFailure[m5] = fake::MediaFakeState::stallMirror; // ends in the client's time-out
    // The 400 ms client limit ends the stalled m5 well before the overall limit would matter, and
    // m1, which has no delay set, is expected to answer within it.
    auto repo = repository(400ms);
    const auto result = test::wait(repo.checkPing({ m1, m5, m2, m4 }, fileUrl));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(labels(result.data()), QStringList { m1 });
}

TEST_F(PingTest, AllMirrorsFailingIsTheUnreachableError)
{
    // Each probe finishes, though with a failure, so the outcome is a returned error. This differs
    // from running out of time, which the next test covers.
    for (const auto &label : { m1, m5, m2, m4 })
        media->mirrorFailure[label] = 500;
    auto repo = repository();
    const auto result = test::wait(repo.checkPing({ m1, m5, m2, m4 }, fileUrl));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().error,
        "All streaming servers are currently unreachable. Please try again later.");
    EXPECT_EQ(result.error().errorFa,
        QStringLiteral(
            "در حال حاضر هیچ‌کدام از سرورهای پخش در دسترس نیستند. لطفاً بعداً دوباره تلاش کنید."));
}

TEST_F(PingTest, OverallLimitEndsHangingProbesAsFailures)
{
    media->mirrorFailure[m5] = fake::MediaFakeState::stallMirror;
    // The client would wait 30 s; the measurement's own limit (2 x 300 ms) ends it first.
    auto repo = repository(30s, 300ms);
    QElapsedTimer clock;
    clock.start();
    const auto partial = test::wait(repo.checkPing({ m1, m5 }, fileUrl));
    // 20 s lies far above the 600 ms the measurement may take, which leaves room for a slow
    // machine, yet below the client's 30 s, so it still shows which limit applied.
    EXPECT_LT(clock.elapsed(), 20000) << "the client's own 30 s limit ended it";
    ASSERT_TRUE(partial.isSuccess());
    EXPECT_EQ(labels(partial.data()), QStringList { m1 });

    // Cut short after only a failed probe: what answered, which is nothing, is the result.
    media->mirrorFailure[m1] = 503;
    // m1 fails at once and m5 hangs until the limit. One finished probe is enough to get a result
    // instead of an exception, even though its table is empty.
    const auto failedOnly = test::wait(repo.checkPing({ m1, m5 }, fileUrl));
    ASSERT_TRUE(failedOnly.isSuccess());
    EXPECT_TRUE(failedOnly.data().isEmpty());

    // Nothing finished in time: the time-out is thrown, not returned.
    media->mirrorFailure[m1] = fake::MediaFakeState::stallMirror;
    try {
        test::wait(repo.checkPing({ m1, m5 }, fileUrl));
        ADD_FAILURE() << "no time-out was thrown";
    } catch (const PingTimeoutError &error) {
        EXPECT_STREQ(error.what(), "timeout");
    }
}

// Each step keeps the current entry only if it is strictly smaller than the next. For 120, 80, 80
// the first step moves from a to b, and the second moves from b to c because the two are equal.
TEST(PingFaster, ReducesPairwiseKeepingTheLaterOfEqualLatencies)
{
    PingRepositoryIMPL repo(nullptr);
    struct Case
    {
        const char *name;
        QStringList mirrors;
        PingTable table;
        std::optional<QString> expected;
    };
    // The mirror list matters only when the table is empty: its first label "a" is then the
    // answer, and with no label either the result is a failure.
    const Case cases[] = {
        { "later of equals", { "a", "b", "c" }, { { "a", 120 }, { "b", 80 }, { "c", 80 } }, "c" },
        { "strictly smaller first", { "a", "b" }, { { "a", 50 }, { "b", 80 } }, "a" },
        { "single", { "a", "b" }, { { "b", 10 } }, "b" },
        { "empty table", { "a", "b" }, {}, "a" },
        { "nothing at all", {}, {}, std::nullopt },
    };
    for (const auto &c : cases) {
        const auto result = repo.faster(c.mirrors, c.table);
        if (c.expected) {
            ASSERT_TRUE(result.isSuccess()) << c.name;
            EXPECT_EQ(result.data(), *c.expected) << c.name;
        } else {
            EXPECT_TRUE(result.isFailed()) << c.name;
        }
    }
}

TEST(PingEmptyList, NoMirrorsIsTheUnreachableError)
{
    // With no datasource behind it, the repository has to return the error for an empty list
    // before it tries to probe.
    PingRepositoryIMPL repo(nullptr);
    const auto result = test::wait(repo.checkPing({}, fileUrl));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().error, PingRepositoryIMPL::unreachableError().error);
}
