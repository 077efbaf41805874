/*
 * Tests how the player finds its video links, from the pure mirror ranking up to the bloc. The
 * ranking tests feed tables to MirrorChoice, while the PlayerSources fixture sends real requests
 * through a latency front to a local scripted service, so which mirror was asked, and in what
 * order, can be read from the service's request log. The bloc tests at the end replace the
 * repository with one that holds each answer until released, which makes the order of overlapping
 * loads exact. The service has to run before the front, and the front before the origin override.
 */
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/http_types.h"
#include "core/network/service_origin.h"
#include "core/utils/async_primitives.h"
#include "core_di/di_fixture.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/data/datasource/zuvo_player_datasource.h"
#include "features/player/data/repository/zuvo_player_repository.h"
#include "share/download_manager/download_manager.h"
#include "share/ping/data/datasource/ping_datasource.h"
#include "share/playback/data/datasource/player_servers_datasource.h"
#include "share/playback/data/mirror_choice.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/player_routes.h"
#include "support/fake_service/tcp_relay.h"
#include "support/wait.h"

#include "build_config.h"

#include "support/mirror_labels.h"
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;
using zuvo::test::wait;

using namespace zuvo::test::mirrors;

namespace {

// The choice has two stages: sizes first remove mirrors whose file is too small, then latencies
// rank the rest, with the first and then the fifth mirror preferred while they are no more than
// 600 ms behind the quickest.
TEST(MirrorChoice, ByLatencyAndSize)
{
    // Probes finished in the listed order; sizes default to 1,000,000.
    struct Case
    {
        const char *name;
        // List order matters: it stands for the order in which the size probes finished, and that
        // order breaks a tie between equal latencies.
        QList<ServerCheckModel> sized;
        PingTable latencies;
        QString expected;
    };
    // Builds the size results from label and size pairs, keeping their order; the middle field is
    // 0 throughout, so it cannot influence a choice.
    auto sized = [](QList<std::pair<QString, qint64>> entries) {
        QList<ServerCheckModel> out;
        for (const auto &[label, size] : entries)
            out.append(ServerCheckModel { label, 0, size });
        return out;
    };
    // Relative to the second mirror's 100 ms, the first is exactly 600 ms behind and the fifth 550
    // ms, so both are within the limit and the first is preferred.
    const PingTable fastSecond { { m2, 100 }, { m1, 700 }, { m5, 650 }, { m4, 300 } };
    // The cases sit on either side of each limit. With a largest size of 1,000,000 the cut is
    // 900,000, so 899,999 loses although its 10 ms is far quicker. At 701 against 100 ms the first
    // mirror is 601 behind and the fifth, 550 behind, takes over; at 801 and 750 both are over 600
    // behind and the quickest wins.
    const Case cases[] = {
        { "a size below nine tenths of the largest is dropped",
            sized({ { m2, 899'999 }, { m4, 1'000'000 } }), { { m2, 10 }, { m4, 300 } }, m4 },
        { "nine tenths exactly stays", sized({ { m2, 900'000 }, { m4, 1'000'000 } }),
            { { m2, 10 }, { m4, 300 } }, m2 },
        { "first mirror exactly 600 ms behind wins",
            sized({ { m2, 1'000'000 }, { m1, 1'000'000 }, { m5, 1'000'000 } }), fastSecond, m1 },
        { "first at 701 ms: the fifth at 650 ms wins",
            sized({ { m2, 1'000'000 }, { m1, 1'000'000 }, { m5, 1'000'000 } }),
            { { m2, 100 }, { m1, 701 }, { m5, 650 } }, m5 },
        { "first at 801 and fifth at 750 ms: the quickest wins",
            sized({ { m2, 1'000'000 }, { m1, 1'000'000 }, { m5, 1'000'000 } }),
            { { m2, 100 }, { m1, 801 }, { m5, 750 } }, m2 },
        { "no latency counts as 999999", sized({ { m4, 1'000'000 }, { m1, 1'000'000 } }),
            { { m4, 50 } }, m4 },
        { "nobody answered the latency probe: the first mirror",
            sized({ { m4, 1'000'000 }, { m1, 1'000'000 }, { m2, 1'000'000 } }), {}, m1 },
        { "equal latencies: the size probe that finished first",
            sized({ { m4, 1'000'000 }, { m2, 1'000'000 } }), { { m2, 900 }, { m4, 900 } }, m4 },
        { "every size probe failed: the first mirror", {}, fastSecond, m1 },
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name tells
    // which one it was.
    for (const Case &c : cases)
        EXPECT_EQ(MirrorChoice::choose(c.sized, c.latencies), c.expected) << c.name;
}

// Scheme, port, path and query have to survive the move, and the host has to be recognised
// whatever its letter case.
TEST(MirrorChoice, AnAddressOnAnotherMirrorKeepsAllButItsHost)
{
    // The domain comes from the app's constants, so the cases hold for whichever base domain the
    // build is configured with.
    const QString base = QUrl(AppConstant::baseDomainUrl).host();
    const QString on1 = AppConstant::mirrorHost(m1);
    const struct
    {
        QString address;
        QString expected;
    } cases[] = {
        { "https://player." + base + "/hardsub/a.json?lang=fa",
            "https://" + on1 + "/hardsub/a.json?lang=fa" },
        { "https://PLAYER." + base.toUpper() + ":8443/hardsub/a.json",
            "https://" + on1 + ":8443/hardsub/a.json" },
        { "http://Player." + base + "/hardsub/a.json", "http://" + on1 + "/hardsub/a.json" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MirrorChoice::addressOnMirror(c.address, m1), c.expected)
            << c.address.toStdString();
}

// Joins the real client, data sources, repositories and download manager to a local service; only
// the far end of the connection is scripted.
class PlayerSources : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // A fatal assertion here leaves SetUp at once, and gtest then skips the test body, so no
        // test runs against a service that did not start.
        ASSERT_TRUE(service.start());
        player = fake::registerPlayerRoutes(service);
        // Needs the port of the running service, which is why it is created after start().
        front = std::make_unique<fake::LatencyFront>(service.port());
        ASSERT_TRUE(front->start());
        // From here on requests meant for the app's hosts arrive at the front, which can delay
        // them per host.
        setServiceOriginOverride(front->origin());
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.connectTimeout = options.sendTimeout = options.receiveTimeout = 5s;
        client = std::make_shared<HttpClient>(options);
    }
    void TearDown() override
    {
        // The override is not owned by the fixture, so without this reset it would still name this
        // test's front after the front is destroyed.
        setServiceOriginOverride(std::nullopt);
        BoxesFixture::TearDown();
    }

    // Builds a fresh repository per call. The first argument bounds a size probe, the second is
    // the latency measurement's allowance per mirror; tests shorten one of them to force a timeout
    // without a long wait.
    std::shared_ptr<ZuvoPlayerRepositoryIMPL> repository(
        std::chrono::milliseconds probeTimeout = 5s,
        std::chrono::milliseconds pingLimitPerMirror = PingRepositoryIMPL::defaultLimitPerMirror)
    {
        DownloadClientLimits limits;
        limits.probeTimeout = probeTimeout;
        // Kept in the fixture as well as in the repository, so it lives until the test object
        // goes; a second call to repository() replaces the fixture's reference.
        manager = std::make_shared<DownloadManagerIMPL>(nullptr, nullptr, limits);
        return std::make_shared<ZuvoPlayerRepositoryIMPL>(
            std::make_shared<ZuvoPlayerDatasourceIMPL>(client),
            std::make_shared<PingRepositoryIMPL>(
                std::make_shared<PingDatasourceIMPL>(client, CacheOptions {}), pingLimitPerMirror),
            manager);
    }

    // The episode's link list as the episode row hands it over, on a host of its own.
    static QString listAddress()
    {
        return QStringLiteral("https://player.") + QUrl(AppConstant::baseDomainUrl).host()
            + QStringLiteral("/hardsub/s1-e1.json?lang=fa");
    }

    // Returns the first label of the host for each logged request that matches, in log order and
    // with repeats kept. Comparing the result with a list therefore checks the order of the
    // attempts and that there were no extra ones.
    QStringList requestedHosts(const QByteArray &method, const QString &prefix) const
    {
        QStringList hosts;
        for (const fake::FakeRequest &request : service.requests()) {
            if (request.method == method && request.path.startsWith(prefix))
                hosts << request.host().section(u'.', 0, 0);
        }
        return hosts;
    }

    // Members are destroyed in reverse order, so the client and the front go before the service
    // they talk to; keep this order when adding fields.
    fake::FakeService service;
    std::shared_ptr<fake::PlayerFakeState> player;
    std::unique_ptr<fake::LatencyFront> front;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<DownloadManagerIMPL> manager;
};

TEST_F(PlayerSources, LatenciesDecideAmongEqualSizes)
{
    // The second mirror leads with 20 ms, leaving the first 880 ms and the fifth 830 ms behind.
    // Both exceed the 600 ms allowance, so neither preference applies and the quickest is taken.
    front->setLatency(AppConstant::mirrorHost(m1), 900);
    front->setLatency(AppConstant::mirrorHost(m5), 850);
    front->setLatency(AppConstant::mirrorHost(m2), 20);
    front->setLatency(AppConstant::mirrorHost(m4), 700);
    // The temporary repository lives until the end of this full expression, so it outlasts the
    // task that wait() runs to completion.
    const auto result = wait(repository()->hardsub(listAddress()));
    ASSERT_TRUE(result.isSuccess()) << result.error().error.toStdString();
    EXPECT_EQ(result.data().video1080p,
        QStringLiteral("https://") + AppConstant::mirrorHost(m2)
            + QStringLiteral("/hardsub-media/s1-e1-1080.mp4"));
    // The list came from the first mirror; its query went along.
    EXPECT_EQ(requestedHosts("GET", QStringLiteral("/hardsub/")), QStringList { m1 });
    // The raw target is compared because the path alone would not show whether the query was kept.
    EXPECT_EQ(service.requests().first().target, QByteArray("/hardsub/s1-e1.json?lang=fa"));
}

TEST_F(PlayerSources, AFailingFirstMirrorAndA720OnlyFifth)
{
    // The first mirror's failure moves the search on to the fifth, whose list holds a single 720p
    // link.
    player->lists[m1] = fake::PlayerFakeState::ListAnswer::failure;
    player->lists[m5] = fake::PlayerFakeState::ListAnswer::only720;
    const auto result = wait(repository()->hardsub(listAddress()));
    ASSERT_TRUE(result.isSuccess());
    // The search stops at the first list with a link, so the second and fourth mirrors are not
    // asked for theirs.
    EXPECT_EQ(requestedHosts("GET", QStringLiteral("/hardsub/")), (QStringList { m1, m5 }));
    EXPECT_FALSE(result.data().video1080p);
    ASSERT_TRUE(result.data().video720p);
    // Latency and size probes both ask for the one link there is.
    for (const fake::FakeRequest &request : service.requests()) {
        if (request.method == "HEAD") {
            EXPECT_EQ(request.path, QStringLiteral("/hardsub-media/s1-e1-720.mp4"));
        }
    }
    // Four mirrors, each asked once for latency and once for size, give eight HEAD requests. All
    // four are probed, including the first, whose list request failed.
    EXPECT_EQ(requestedHosts("HEAD", QStringLiteral("/hardsub-media/")).size(), 8);
}

// Covers the path where the latency table stays empty: the sizes still arrive within their 5 s,
// and the choice falls back to the first mirror.
TEST_F(PlayerSources, NoLatencyInTimeLeavesTheLinksOnTheFirstMirror)
{
    for (const QString &label : { m1, m5, m2, m4 })
        front->setLatency(AppConstant::mirrorHost(label), 600);
    // The address as a link may spell it: its host in capitals, with a port.
    const QString address = QStringLiteral("https://PLAYER.")
        + QUrl(AppConstant::baseDomainUrl).host().toUpper()
        + QStringLiteral(":8443/hardsub/s1-e1.json?lang=fa");
    // The measurement's limit (4 x 20 ms) ends long before the first latency probe answers.
    const auto result = wait(repository(5s, 20ms)->hardsub(address));
    ASSERT_TRUE(result.isSuccess()) << result.error().error.toStdString();
    EXPECT_EQ(requestedHosts("GET", QStringLiteral("/hardsub/")), QStringList { m1 });
    // Each quality is checked, since all links have to move to the chosen mirror together.
    for (const auto &entry : result.data().listQuality())
        EXPECT_EQ(QUrl(entry.first()).host(), AppConstant::mirrorHost(m1)) << entry.first().toStdString();
}

// Gives the mirrors three different reasons to yield nothing: a failed request, a list without a
// link, and a link that is not text. Each has to lead on to the next mirror instead of ending the
// search.
TEST_F(PlayerSources, NoMirrorWithALinkFails)
{
    using Answer = fake::PlayerFakeState::ListAnswer;
    player->lists = { { m1, Answer::noLink }, { m5, Answer::nonTextLink }, { m2, Answer::failure },
        { m4, Answer::noLink } };
    const auto result = wait(repository()->hardsub(listAddress()));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().error, MirrorChoice::streamingLinkFailure().error);
    // The full order of the search: first, fifth, second, fourth.
    EXPECT_EQ(requestedHosts("GET", QStringLiteral("/hardsub/")), (QStringList { m1, m5, m2, m4 }));
}

// A mirror without a size cannot be chosen, however quick it is, and one silent mirror must not
// hold up the result.
TEST_F(PlayerSources, ASilentSizeProbeIsDroppedAtItsBound)
{
    // The first mirror would win on latency; its size never comes.
    player->silentSizes = { m1 };
    // At 300 ms the fifth mirror answers inside the 400 ms bound. The other two sit right at the
    // bound, but the result does not depend on them: the fifth is quicker than both and is also
    // preferred over them.
    front->setLatency(AppConstant::mirrorHost(m5), 300);
    front->setLatency(AppConstant::mirrorHost(m2), 400);
    front->setLatency(AppConstant::mirrorHost(m4), 400);
    const auto result = wait(repository(400ms)->hardsub(listAddress()));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(result.data().video480p->contains(AppConstant::mirrorHost(m5)));
}

// Runs the whole path from event to state with the real repository. No latency is set, so the
// links end up on the first mirror.
TEST_F(PlayerSources, AnEpisodesLinkListEndsInItsQualities)
{
    ZuvoPlayerBloc bloc(repository());
    bloc.add(ZuvoPlayerLoadSourcesEvent { {}, listAddress() });
    // Spins the event loop, which the network and the coroutines need to make progress, and gives
    // up after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().hasPlaybackQualities(); }, 30000));
    const EpisodeVideoQualities &q = *bloc.state().playbackQualities;
    const QString base = QStringLiteral("https://") + AppConstant::mirrorHost(m1)
        + QStringLiteral("/hardsub-media/s1-e1");
    EXPECT_EQ(q.video4kp, base + QStringLiteral("-2160.mp4"));
    // The service's list has no 2K link, and a missing quality has to stay unset without causing
    // an error.
    EXPECT_FALSE(q.video2kp);
    EXPECT_EQ(q.video1080p, base + QStringLiteral("-1080.mp4"));
    EXPECT_EQ(q.video720p, base + QStringLiteral("-720.mp4"));
    EXPECT_EQ(q.video480p, base + QStringLiteral("-480.mp4"));
    EXPECT_FALSE(bloc.state().error);
}

// One repository serves all the steps, because what it returns after a stalled call depends on the
// call before.
TEST_F(PlayerSources, ServerListOverTheService)
{
    using Answer = fake::PlayerFakeState::ServersAnswer;
    HttpClientOptions options;
    options.baseUrl = AppConstant::baseUrl;
    // Short, because the stalling answer only ends when this timeout does.
    options.connectTimeout = options.sendTimeout = options.receiveTimeout = 400ms;
    PlayerServersRepositoryIMPL servers(std::make_shared<PlayerServersDatasourceIMPL>(
                                            std::make_shared<HttpClient>(options), CacheOptions {}),
        PlayerServerModel::builtIn());
    auto ids = [](const QList<PlayerServerModel> &list) {
        QStringList out;
        for (const PlayerServerModel &s : list)
            out << s.id;
        return out;
    };
    // Taken from the model itself, so a change to the built-in list needs no change here.
    QStringList builtIn = ids(PlayerServerModel::builtIn());
    const QStringList listed { "m1", "m2", "m3", "m4", "m5" };
    struct Case
    {
        Answer answer;
        QStringList expected;
    };
    // The order is part of the test. A stall right after a good answer returns that answer again,
    // whereas an empty answer counts as an answer and brings back the built-in list. The second
    // good answer is there so that the last step has a different list to replace.
    const Case cases[] = {
        { Answer::failure, builtIn }, // the first call fails: the initial list
        { Answer::list, listed },
        { Answer::stall, listed }, // the last list
        { Answer::emptyServersObject, builtIn },
        { Answer::list, listed },
        { Answer::emptyList, builtIn },
    };
    for (const Case &c : cases) {
        player->servers = c.answer;
        EXPECT_EQ(ids(wait(servers.getServers())), c.expected) << int(c.answer);
    }
    // The loop ended on the built-in list, so a good answer is fetched again before its flags are
    // read.
    player->servers = Answer::list;
    const QList<PlayerServerModel> list = wait(servers.getServers());
    // Each flag is checked on a different entry, so one field read into another would show up.
    EXPECT_TRUE(list[0].isHalfPrice);
    EXPECT_FALSE(list[2].isAvailable);
    EXPECT_FALSE(list[3].isSelectable);
    EXPECT_TRUE(list[4].vipOnly);
    EXPECT_TRUE(list[1].isDefault);
    // The server list is public to the client: none of the logged requests may carry credentials.
    for (const fake::FakeRequest &request : service.requests())
        EXPECT_TRUE(request.header("Authorization").isEmpty());
}

// Answers each load when the test says so, and remembers what it was given.
class HeldRepository : public IZuvoPlayerRepository
{
public:
    // Shared between the test and the waiting coroutine, so either may outlive the other.
    struct Call
    {
        QString address;
        std::shared_ptr<CancelToken> cancel;
        std::shared_ptr<detail::AsyncSignal> release = std::make_shared<detail::AsyncSignal>();
        HardsubPlayerModel answer;
    };
    QList<std::shared_ptr<Call>> calls;

    // Not a coroutine itself: the call is recorded at once, and only the answer waits.
    QCoro::Task<DataState<HardsubPlayerModel>> hardsub(
        QString address, std::shared_ptr<CancelToken> cancel) override
    {
        auto call = std::make_shared<Call>();
        call->address = address;
        call->cancel = cancel;
        calls.append(call);
        return answerWhenReleased(call);
    }

    // Static, with the call taken by value, so the suspended coroutine keeps its own reference and
    // does not depend on the repository still existing.
    static QCoro::Task<DataState<HardsubPlayerModel>> answerWhenReleased(std::shared_ptr<Call> call)
    {
        // A signal emitted before this wait begins would be missed, so tests wait for the call to
        // appear in the list before they fire it.
        co_await qCoro(call->release.get(), &detail::AsyncSignal::fired);
        // The answer is read only after the release, so a test may fill it in any time before
        // firing.
        co_return DataState<HardsubPlayerModel>::success(call->answer);
    }
};

// When the event already carries a link, the list address beside it is ignored.
TEST(ZuvoPlayerBlocTest, DirectLinksNeedNoRequest)
{
    auto repository = std::make_shared<HeldRepository>();
    ZuvoPlayerBloc bloc(repository);
    EpisodeVideoQualities direct;
    direct.video720p = QStringLiteral("https://m.example/a-720.mp4");
    QSignalSpy changes(&bloc, &BlocBase::changed);
    bloc.add(ZuvoPlayerLoadSourcesEvent { direct, QStringLiteral("https://p.example/list.json") });
    // Waiting for the second change reaches the outcome of the load; checking after the first
    // would be too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }, 30000));
    EXPECT_TRUE(repository->calls.isEmpty());
    EXPECT_EQ(bloc.state().playbackQualities, direct);
}

TEST(ZuvoPlayerBlocTest, TheNewestLoadWinsAndTheOlderIsAborted)
{
    auto repository = std::make_shared<HeldRepository>();
    ZuvoPlayerBloc bloc(repository);
    // The spaces around the address are deliberate: the repository has to receive it trimmed.
    bloc.add(ZuvoPlayerLoadSourcesEvent { {}, QStringLiteral(" https://p.example/e1.json ") });
    bloc.add(ZuvoPlayerLoadSourcesEvent { {}, QStringLiteral("https://p.example/e2.json") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls.size() == 2; }, 30000));
    EXPECT_EQ(repository->calls[0]->address, QStringLiteral("https://p.example/e1.json"));
    // Starting the second load cancels the token of the first, while its own token stays live.
    EXPECT_TRUE(repository->calls[0]->cancel->isCancelled());
    EXPECT_FALSE(repository->calls[1]->cancel->isCancelled());

    repository->calls[1]->answer.video480p = QStringLiteral("https://m.example/e2-480.mp4");
    repository->calls[0]->answer.video480p = QStringLiteral("https://m.example/e1-480.mp4");
    // Released in reverse order, so the outdated answer arrives last, when it could overwrite the
    // newer one.
    emit repository->calls[1]->release->fired();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().hasPlaybackQualities(); }, 30000));
    emit repository->calls[0]->release->fired();
    // Gives pending events a turn, so that a wrong late update would be visible to the check
    // below.
    QTest::qWait(0);
    EXPECT_EQ(
        bloc.state().playbackQualities->video480p, QStringLiteral("https://m.example/e2-480.mp4"));
}

TEST(ZuvoPlayerBlocTest, OutcomesOfALoad)
{
    auto repository = std::make_shared<HeldRepository>();
    ZuvoPlayerBloc bloc(repository);
    // Puts a local file into the state first; otherwise the check that it is cleared would pass
    // without proving anything.
    bloc.add(ZuvoPlayerLocalEvent { QStringLiteral("/videos/e1.mp4") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().hasLocalVideoData(); }, 30000));
    // Neither links nor a list address: the empty outcome clears the file and sets no error.
    QSignalSpy changes(&bloc, &BlocBase::changed);
    // Two spaces trim to an empty address, so this counts as having no address at all.
    bloc.add(ZuvoPlayerLoadSourcesEvent { {}, QStringLiteral("  ") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }, 30000));
    EXPECT_FALSE(bloc.state().hasLocalVideoData());
    EXPECT_FALSE(bloc.state().hasPlaybackQualities());
    EXPECT_FALSE(bloc.state().error);
}

} // namespace
