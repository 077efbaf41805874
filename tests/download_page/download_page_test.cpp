/*
 * Checks how the address of an episode's link list turns into download links on a mirror, and how
 * these reach the download page. The first group runs the real repository against a local service,
 * behind a front that delays answers by host name, and sets latencies, file sizes and failures for
 * each mirror. The bloc and page tests use a repository that holds each request until the test
 * releases it, so that loading, late and failed states can be seen one after another. A released
 * answer passes through the bloc's state to the screen, which builds rows for each server group
 * with the group's host and the user's suffix. A request has to be waiting before it can be
 * released, so these tests wait for its gate first.
 */
#include "constants/app_constant.h"
#include "core/db/hive_boxes.h"
#include "core/extension/url_actions.h"
#include "core/model/user_response_model.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/utils/async_primitives.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core_di/di_fixture.h"
#include "engine/channels.h"
#include "features/download/bloc/download_bloc.h"
#include "features/download/data/datasource/download_datasource.h"
#include "features/download/data/repository/download_repository.h"
#include "features/download/download_screen.h"
#include "features/download/widgets/download_item.h"
#include "share/download_manager/download_manager.h"
#include "share/ping/data/datasource/ping_datasource.h"
#include "share/playback/data/mirror_choice.h"
#include "style/theme_controller.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/player_routes.h"
#include "support/fake_service/tcp_relay.h"
#include "support/wait.h"

#include "build_config.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;
using zuvo::test::wait;

namespace {

// These are labels, not host names: AppConstant::mirrorHost turns one into a host, and hostOf
// below cuts a link back to its label.
const QString m1 = QStringLiteral(ZUVO_MIRROR_1);
const QString m2 = QStringLiteral(ZUVO_MIRROR_2);
const QString m3 = QStringLiteral(ZUVO_MIRROR_3);
const QString m4 = QStringLiteral(ZUVO_MIRROR_4);
const QString m5 = QStringLiteral(ZUVO_MIRROR_5);

// The path is the same on each mirror, so the host alone decides which mirrors a list address
// leads to.
QString listOn(const QString &label)
{
    return QStringLiteral("https://") + AppConstant::mirrorHost(label)
        + QStringLiteral("/hardsub/s1-e1.json");
}

// Answers the latency probe with a failure: no mirror answered it.
// Answers the latency probe with a fixed table.
class FixedPing : public IPingRepository
{
public:
    explicit FixedPing(PingTable table)
        : m_table(std::move(table))
    { }
    QCoro::Task<DataState<PingTable>> checkPing(QStringList, QString) override
    {
        co_return DataState<PingTable>::success(m_table);
    }
    // Gives the first entry without comparing times, so the table must not be empty and its
    // quickest mirror belongs at the front.
    DataState<QString> faster(const QStringList &, const PingTable &) override
    {
        return DataState<QString>::success(m_table.first().first);
    }

private:
    PingTable m_table;
};

// Both calls fail with the real repository's own error, so the download repository meets the same
// failure as when no mirror can be reached.
class UnreachablePing : public IPingRepository
{
public:
    QCoro::Task<DataState<PingTable>> checkPing(QStringList, QString) override
    {
        co_return DataState<PingTable>::failure(PingRepositoryIMPL::unreachableError());
    }
    DataState<QString> faster(const QStringList &, const PingTable &) override
    {
        return DataState<QString>::failure(PingRepositoryIMPL::unreachableError());
    }
};

class DownloadLinks : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // Started before the front is made, because the front needs the port. The player routes
        // can still be added afterwards, since no request is sent until the test body runs.
        ASSERT_TRUE(service.start());
        player = fake::registerPlayerRoutes(service);
        front = std::make_unique<fake::LatencyFront>(service.port());
        ASSERT_TRUE(front->start());
        // From here on the app's addresses lead to the front, which tells the mirrors apart by
        // host name although one local service answers for them.
        setServiceOriginOverride(front->origin());
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        // Well above the longest latency a test sets, 2000 ms, so that a slow mirror counts as
        // slow and not as failed.
        options.connectTimeout = options.sendTimeout = options.receiveTimeout = 5s;
        client = std::make_shared<HttpClient>(options);
    }
    void TearDown() override
    {
        // The override outlives the fixture unless it is taken back; a later test would otherwise
        // send its requests to a front that is gone.
        setServiceOriginOverride(std::nullopt);
        BoxesFixture::TearDown();
    }

    // Builds a new repository and manager on each call. Without a ping of its own, a test gets the
    // real latency probe over the shared client; the probe timeout is handed to the download
    // manager.
    std::shared_ptr<DownloadRepositoryIMPL> repository(
        std::chrono::milliseconds probeTimeout = 5s, std::shared_ptr<IPingRepository> ping = {})
    {
        DownloadClientLimits limits;
        limits.probeTimeout = probeTimeout;
        manager = std::make_shared<DownloadManagerIMPL>(nullptr, nullptr, limits);
        if (!ping)
            ping = std::make_shared<PingRepositoryIMPL>(
                std::make_shared<PingDatasourceIMPL>(client, CacheOptions {}));
        return std::make_shared<DownloadRepositoryIMPL>(
            std::make_shared<DownloadDatasourceIMPL>(client, CacheOptions {}), ping, manager);
    }

    static QString hostOf(const HardsubPlayerModel &links)
    {
        return QUrl(links.listQuality().first().first()).host().section(u'.', 0, 0);
    }

    int listRequests() const
    {
        int count = 0;
        // Each comparison adds 0 or 1. The closing slash in the prefix matters: without it the
        // media files under /hardsub-media/ would be counted as lists.
        for (const fake::FakeRequest &request : service.requests())
            count += request.method == "GET" && request.path.startsWith(u"/hardsub/");
        return count;
    }

    fake::FakeService service;
    std::shared_ptr<fake::PlayerFakeState> player;
    std::unique_ptr<fake::LatencyFront> front;
    std::shared_ptr<HttpClient> client;
    // The manager of the latest repository() call; the next call replaces it.
    std::shared_ptr<DownloadManagerIMPL> manager;
};

TEST_F(DownloadLinks, MirrorChoiceOverTheService)
{
    struct Case
    {
        const char *name;
        QHash<QString, int> latencies;
        QHash<QString, qint64> sizes;
        QString expected;
    };
    // With the second mirror at 100 ms, the first at 300 is 200 behind and is taken. At 1500 it is
    // 1400 behind, so the fifth at 300 comes next, and when that is too slow as well the quickest
    // wins. In the last two rows the second mirror's file is measured against 1,000,000: below
    // nine tenths the mirror is dropped and the fourth, at 700 ms, is the quickest left.
    const Case cases[] = {
        // The exact borders are the pure choice's; these keep 400 ms or more from each border, so
        // that a loaded machine's delays cannot move a mirror across one.
        { "first within 600 ms of the second", { { m1, 300 }, { m5, 1200 }, { m4, 1200 } }, {}, m1 },
        { "first too slow, fifth within reach", { { m1, 1500 }, { m5, 300 }, { m4, 1500 } }, {}, m5 },
        { "first and fifth too slow: the quickest", { { m1, 1600 }, { m5, 1500 }, { m4, 1600 } }, {},
            m2 },
        { "899,999 of 1,000,000 is dropped", { { m1, 2000 }, { m5, 2000 }, { m4, 700 } },
            { { m2, 899'999 } }, m4 },
        { "900,000 of 1,000,000 stays", { { m1, 2000 }, { m5, 2000 }, { m4, 700 } },
            { { m2, 900'000 } }, m2 },
    };
    for (const Case &c : cases) {
        // The second mirror answers within 100 ms throughout.
        front->setLatency(AppConstant::mirrorHost(m2), 100);
        // Each row names the same three mirrors, so no latency carries over from the row before;
        // the sizes are replaced as a whole.
        for (auto it = c.latencies.begin(); it != c.latencies.end(); ++it)
            front->setLatency(AppConstant::mirrorHost(it.key()), it.value());
        player->mediaSizes = c.sizes;
        // The list address lies on the third mirror, which no row expects, so the host in the
        // result has to come from the choice and not from the address.
        const auto result = wait(repository()->getUrl(listOn(m3)));
        ASSERT_TRUE(result.isSuccess()) << c.name;
        EXPECT_EQ(hostOf(result.data()), c.expected) << c.name;
    }
}

TEST_F(DownloadLinks, EveryListIsFetchedPastTheCache)
{
    const auto repo = repository();
    ASSERT_TRUE(wait(repo->getUrl(listOn(m1))).isSuccess());
    ASSERT_TRUE(wait(repo->getUrl(listOn(m1))).isSuccess());
    // The same address asked twice through one repository must reach the service twice; an answer
    // from the cache would leave the count at 1. The loop below then looks at whatever the service
    // received, not just at the lists.
    EXPECT_EQ(listRequests(), 2);
    for (const fake::FakeRequest &request : service.requests())
        EXPECT_TRUE(request.header("authorization").isEmpty());
}

TEST_F(DownloadLinks, FailuresCarryTheirTexts)
{
    using Answer = fake::PlayerFakeState::ListAnswer;
    // Two mirrors answer without a link and two fail outright; the mixture still has to end in one
    // message, in both languages.
    player->lists = { { m1, Answer::noLink }, { m5, Answer::failure }, { m2, Answer::failure },
        { m4, Answer::noLink } };
    const auto none = wait(repository()->getUrl(listOn(m1)));
    ASSERT_TRUE(none.isFailed());
    EXPECT_EQ(none.error().error, QStringLiteral("Could not retrieve download links."));
    EXPECT_EQ(none.error().errorFa, QStringLiteral("دریافت لینک دانلود ممکن نشد."));

    // With the lists answering again, the failing latency probe is the one cause left for the
    // error below.
    player->lists.clear();
    const auto unreachable
        = wait(repository(5s, std::make_shared<UnreachablePing>())->getUrl(listOn(m1)));
    ASSERT_TRUE(unreachable.isFailed());
    EXPECT_EQ(unreachable.error().error, MirrorChoice::streamingLinkFailure().error);
}

TEST_F(DownloadLinks, NoSizeAnsweredFallsBackToTheFirstMirror)
{
    // No mirror tells its file size, so the choice by size and speed has nothing to work with.
    player->silentSizes = { m1, m2, m4, m5 };
    // The first mirror is far behind here, at 900 ms against 10, so getting it shows that the
    // fallback goes by the fixed order and not by speed. The fixed table also keeps the short 300
    // ms limit to the size probes.
    const auto ping = std::make_shared<FixedPing>(
        PingTable { { m4, 10 }, { m2, 20 }, { m1, 900 }, { m5, 900 } });
    const auto result = wait(repository(300ms, ping)->getUrl(listOn(m4)));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(hostOf(result.data()), m1);
}

// A repository whose answers the test releases one by one.
class HeldRepository : public IDownloadRepository
{
public:
    // Notes the address, then waits at a gate of its own. The answer is looked up after the gate
    // opens, so a test may add, change or remove it until the release; an address without an
    // answer ends as a failure.
    QCoro::Task<DataState<HardsubPlayerModel>> getUrl(QString jsonPlayer) override
    {
        asked << jsonPlayer;
        auto gate = std::make_shared<detail::AsyncSignal>();
        // One gate for each address: a second request for the same address takes the place of the
        // first one's gate. The coroutine holds its own reference, so clearing the map does not
        // destroy a gate still waited on.
        gates[jsonPlayer] = gate;
        co_await qCoro(gate.get(), &detail::AsyncSignal::fired);
        co_return answers.value(jsonPlayer,
            DataState<HardsubPlayerModel>::failure(DownloadRepositoryIMPL::noLinksFailure()));
    }
    // Call it once the address is in gates; for an unknown address there is no signal to emit. The
    // entry stays after the release, so a test that asks again clears the map first to tell the
    // new request from the old.
    void release(const QString &address) { emit gates.value(address)->fired(); }

    QStringList asked;
    QHash<QString, std::shared_ptr<detail::AsyncSignal>> gates;
    QHash<QString, DataState<HardsubPlayerModel>> answers;
};

// Fills the field that belongs to each quality name; a name other than the three compared here
// lands in the 480p field.
HardsubPlayerModel links(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    HardsubPlayerModel model;
    for (const auto &[quality, link] : entries) {
        const QString q = QString::fromLatin1(quality);
        const QString l = QString::fromLatin1(link);
        if (q == u"2160p")
            model.video4k = l;
        else if (q == u"1080p")
            model.video1080p = l;
        else if (q == u"720p")
            model.video720p = l;
        else
            model.video480p = l;
    }
    return model;
}

TEST(DownloadBlocTest, TheLaterFinisherDecides)
{
    auto repository = std::make_shared<HeldRepository>();
    repository->answers.insert(QStringLiteral("a"),
        DataState<HardsubPlayerModel>::success(links({ { "720p", "https://x/a-720.mp4" } })));
    DownloadBloc bloc(repository);
    // The bloc starts out as loading, before anything has been asked, so the page has no empty
    // state to show first.
    EXPECT_TRUE(bloc.state().loading);
    bloc.add(DownloadRequestEvent { QStringLiteral("a") });
    bloc.add(DownloadRequestEvent { QStringLiteral("b") });
    // Both gates being there shows that the second request did not wait for the first or cancel
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.size() == 2; }, 30000));
    // The later request finishes first with links; the earlier one's failure lands last.
    repository->answers.insert(QStringLiteral("b"),
        DataState<HardsubPlayerModel>::success(links({ { "480p", "https://x/b-480.mp4" } })));
    repository->release(QStringLiteral("b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc.state().loading; }, 30000));
    EXPECT_EQ(bloc.state().hardsubPlayerModel->video480p, QStringLiteral("https://x/b-480.mp4"));
    // Without its stored answer the earlier request now ends in the failure that the held
    // repository gives by default.
    repository->answers.remove(QStringLiteral("a"));
    repository->release(QStringLiteral("a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().error.has_value(); }, 30000));
    // A failure keeps the earlier links; the dialog sees it as a failure all the same.
    EXPECT_EQ(bloc.state().hardsubPlayerModel->video480p, QStringLiteral("https://x/b-480.mp4"));
    EXPECT_FALSE(bloc.state().loading);
    // The error decides the kind here, although the links of the other request are still in the
    // state.
    EXPECT_EQ(bloc.linksHolder()->linksState().kind, DownloadLinksState::Kind::failure);

    // A new request clears the error and keeps the links while it runs.
    bloc.linksHolder()->requestLinks(QStringLiteral("c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().loading; }, 30000));
    EXPECT_FALSE(bloc.state().error);
    EXPECT_TRUE(bloc.state().hardsubPlayerModel);
    EXPECT_EQ(bloc.linksHolder()->linksState().kind, DownloadLinksState::Kind::loading);
    // Let the held request end, so no suspended request outlives the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.contains("c"); }, 30000));
    // No answer was stored for this address, so it ends as a failure, which is enough to stop the
    // loading.
    repository->release(QStringLiteral("c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc.state().loading; }, 30000));
}

TEST(DownloadBlocTest, ALinkListWithoutQualitiesIsLoadedAndEmpty)
{
    auto repository = std::make_shared<HeldRepository>();
    // A success that holds a model with no links in it, as opposed to a failed request.
    repository->answers.insert(
        QStringLiteral("a"), DataState<HardsubPlayerModel>::success(HardsubPlayerModel {}));
    DownloadBloc bloc(repository);
    bloc.add(DownloadRequestEvent { QStringLiteral("a") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.contains("a"); }, 30000));
    repository->release(QStringLiteral("a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc.state().loading; }, 30000));
    const DownloadLinksState state = bloc.linksHolder()->linksState();
    // An empty list is not turned into a failure on the way: the state says loaded, and whoever
    // shows it has to deal with having no rows.
    EXPECT_EQ(state.kind, DownloadLinksState::Kind::loaded);
    EXPECT_TRUE(state.links.listQuality().isEmpty());
}

TEST(DownloadGroups, ByTheHostOfTheListAddress)
{
    struct Case
    {
        QString address;
        QList<int> servers;
    };
    // A host under the app's base domain that is none of the mirrors; sharing the domain must not
    // be enough to get a group.
    const QString other = QStringLiteral("https://cdn.") + QUrl(AppConstant::baseDomainUrl).host()
        + QStringLiteral("/hardsub/s1-e1.json");
    // The first and second mirrors go together, as do the fourth and fifth, and a list on the
    // third opens both pairs. There is no group numbered 3, so a server's number is not its place
    // in the list.
    const Case cases[] = {
        { listOn(m3), { 1, 2, 4, 5 } },
        { listOn(m1), { 1, 2 } },
        { listOn(m2), { 1, 2 } },
        { listOn(m4), { 4, 5 } },
        { listOn(m5), { 4, 5 } },
        { other, {} },
    };
    for (const Case &c : cases) {
        QList<int> servers;
        for (const DownloadGroup &group : downloadGroupsFor(c.address))
            servers << group.serverNumber;
        EXPECT_EQ(servers, c.servers) << c.address.toStdString();
    }
    // The list with both pairs shows which mirror stands behind each number: place 2 holds server
    // 4, on the fourth mirror.
    const QList<DownloadGroup> four = downloadGroupsFor(listOn(m3));
    EXPECT_EQ(four[0].mirror, m1);
    EXPECT_TRUE(four[0].halfPrice);
    EXPECT_EQ(four[1].mirror, m2);
    EXPECT_EQ(four[2].mirror, m4);
    EXPECT_EQ(four[3].mirror, m5);
}

class DownloadPage : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        root.resize(720, 1000);
        // The theme, with its language, and the snack bar host are installed on the root before a
        // screen is built inside it, since the texts compared below are the English ones.
        ThemeController::install(&root)->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        new QVBoxLayout(&root);
        // Takes over the channel that opens addresses, so a click is recorded in launched and no
        // browser starts during the test.
        Messenger::instance().setMethodHandler(
            UrlActions::channel, [this](QString method, QVariant arguments) {
                return answer(std::move(method), std::move(arguments), this);
            });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to be removed before the fixture
        // goes away.
        Messenger::instance().setMethodHandler(UrlActions::channel, MethodHandler());
        BoxesFixture::TearDown();
    }
    // A static coroutine that gets the fixture as a parameter: parameters are copied into the
    // coroutine's frame, while the captures of a coroutine lambda would be gone with the lambda.
    static QCoro::Task<QVariant> answer(QString, QVariant arguments, DownloadPage *self)
    {
        self->launched << arguments.toString();
        co_return QVariant(true);
    }

    static void storeUser(const QString &username)
    {
        UserModel user;
        user.id = 1;
        user.username = username;
        // The same key each time, so a later call replaces the stored user and does not add a
        // second one.
        HiveBoxes::userInformation().put(BoxKey(0u), QVariant::fromValue(user));
    }

    // Each screen gets a new bloc over the shared held repository. The layout makes the root the
    // screen's owner, so a test that opens a second screen deletes the first. Opening already
    // sends the request, which then waits at its gate.
    DownloadScreen *open(const QString &address)
    {
        bloc = std::make_shared<DownloadBloc>(repository);
        auto *screen = new DownloadScreen(QStringLiteral("Episode 1"), address, bloc);
        root.layout()->addWidget(screen);
        root.show();
        QCoreApplication::processEvents();
        return screen;
    }

    // Empty both without a host and when no message is showing, so it can be polled before the
    // message appears.
    QString snack() const
    {
        auto *host = ZuvoSnackBarHost::of(&root);
        return host && host->current() ? host->current()->message() : QString();
    }

    QWidget root;
    std::shared_ptr<HeldRepository> repository = std::make_shared<HeldRepository>();
    std::shared_ptr<DownloadBloc> bloc;
    QStringList launched;
};

TEST_F(DownloadPage, RowsCarryTheUsersSuffix)
{
    const QString address = listOn(m3);
    repository->answers.insert(address,
        DataState<HardsubPlayerModel>::success(
            links({ { "720p", "https://m1.x/hardsub-media/s1-e1-720.mp4" } })));
    // The two names differ by one letter and must give different endings, which shows that the
    // suffix is made from the stored user.
    for (const auto &[name, suffix] : { std::pair { "abc", "?jJWY.mp4" }, { "ab", "?=IWY.mp4" } }) {
        storeUser(QString::fromLatin1(name));
        DownloadScreen *screen = open(address);
        EXPECT_EQ(screen->view(), DownloadScreen::View::loading);
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.contains(address); }, 30000));
        repository->release(address);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return screen->view() == DownloadScreen::View::links; }, 30000));
        EXPECT_EQ(screen->groupTitles(),
            (QStringList { "Server 1", "Server 2", "Server 4", "Server 5" }));
        const QList<DownloadItem *> rows = screen->items();
        ASSERT_EQ(rows.size(), 4) << "one 720p row per group";
        for (DownloadItem *row : rows) {
            EXPECT_EQ(row->quality(), QStringLiteral("720p"));
            EXPECT_TRUE(row->finalUrl().endsWith(QString::fromLatin1(suffix)))
                << row->finalUrl().toStdString();
        }
        // The link came with the host m1.x; the last group puts the fifth mirror's host in its
        // place and keeps the path, then adds the suffix.
        EXPECT_EQ(rows[3]->finalUrl(),
            QStringLiteral("https://") + AppConstant::mirrorHost(m5)
                + QStringLiteral("/hardsub-media/s1-e1-720.mp4") + QString::fromLatin1(suffix));
        delete screen;
        // The next round asks for the same address. With the old gate still in the map, its wait
        // would end before the new request had arrived.
        repository->gates.clear();
    }
}

TEST_F(DownloadPage, TapOpensAndCopyFillsTheClipboard)
{
    storeUser(QStringLiteral("abc"));
    const QString address = listOn(m1);
    repository->answers.insert(address,
        DataState<HardsubPlayerModel>::success(
            links({ { "1080p", "https://a.x/e-1080.mp4" }, { "480p", "https://a.x/e-480.mp4" } })));
    DownloadScreen *screen = open(address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.contains(address); }, 30000));
    repository->release(address);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->view() == DownloadScreen::View::links; }, 30000));
    const QList<DownloadItem *> rows = screen->items();
    // Two groups for a list on the first mirror, each with two qualities. The first row is
    // therefore the 1080p link on server 1.
    ASSERT_EQ(rows.size(), 4);
    const QString expected = QStringLiteral("https://") + AppConstant::mirrorHost(m1)
        + QStringLiteral("/e-1080.mp4?jJWY.mp4");
    EXPECT_EQ(rows[0]->finalUrl(), expected);
    QTest::mouseClick(rows[0]->linkText(), Qt::LeftButton);
    // The address travels through the channel's coroutine, so the test waits for it and does not
    // look right after the click.
    QTRY_COMPARE(launched.size(), 1);
    EXPECT_EQ(launched[0], expected);
    QTest::mouseClick(rows[0]->copyButton(), Qt::LeftButton);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);
    QTRY_COMPARE(snack(), QStringLiteral("Copy link"));
}

TEST_F(DownloadPage, FailuresAndAMissingUserShowTheNoLinkView)
{
    // Clears the stored user for the whole test. The first request fails anyway, as no answer is
    // stored; the second one succeeds and so shows the effect of the missing user by itself.
    HiveBoxes::userInformation().clear();
    const QString address = listOn(m4);
    DownloadScreen *screen = open(address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.contains(address); }, 30000));
    repository->release(address);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->view() == DownloadScreen::View::noLink; }, 30000));
    EXPECT_EQ(screen->tryAgainButton()->config().text, QStringLiteral("Try Again"));

    // Links without a stored user still end in the no-link view.
    repository->answers.insert(address,
        DataState<HardsubPlayerModel>::success(links({ { "720p", "https://a.x/e-720.mp4" } })));
    // Removes the gate already used, so that the wait below is for the request sent by the button.
    repository->gates.clear();
    QTest::mouseClick(screen->tryAgainButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->gates.contains(address); }, 30000));
    EXPECT_EQ(screen->view(), DownloadScreen::View::loading);
    repository->release(address);
    // Waits on the bloc and not on the view: the links have arrived, and the view must still end
    // without them because there is no user to make the suffix from.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().loading; }, 30000));
    EXPECT_EQ(screen->view(), DownloadScreen::View::noLink);
    // One request from opening the page and one from the button, both for the same address and
    // with no further attempt in between.
    EXPECT_EQ(repository->asked, (QStringList { address, address }));
}

} // namespace
