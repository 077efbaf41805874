/*
 * Tests the service locator on its own and then the passes that fill it at start-up. The first
 * group uses local locators and counts how often builders run. The second works on the shared one
 * from sl(), which the fixture empties around each test, and provokes a failure by registering a
 * type that pass 2 registers as well. It then reads the captured lines and the registrations left
 * behind to see how far the passes came.
 */
#include "core/auth/profile_completion_gate.h"
#include "core/di/injection.h"
#include "core/di/service_locator.h"
#include "core/network/http_client.h"
#include "core/session/auth_manager.h"
#include "di_fixture.h"
#include "my_app.h"
#include "share/account/data/datasource/profile_datasource.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/download_manager/data/datasource/download_manager_datasources.h"
#include "share/download_manager/download_manager.h"
#include "share/ping/data/datasource/ping_datasource.h"
#include "share/ping/data/repository/ping_repository.h"
#include "share/platform_service/platform_service.h"
#include "share/playback/data/datasource/player_servers_datasource.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "startup.h"

#include <memory>

using namespace zuvo;
using zuvo::test::wait;

namespace {

struct Counter
{
    int value = 0;
};

TEST(ServiceLocator, EachKindBuildsAsItPromises)
{
    ServiceLocator locator;
    // One counter serves both builders: the lazy one adds 1 however often it is asked, and the
    // factory adds 1 for each of two requests, which makes 3 at the end.
    auto builds = std::make_shared<int>(0);
    auto shared = std::make_shared<Counter>();
    locator.registerSingleton<Counter>(shared);
    locator.registerLazySingleton<QString>([builds] {
        ++*builds;
        return std::make_shared<QString>(QStringLiteral("lazy"));
    });
    locator.registerFactory<QStringList>([builds] {
        ++*builds;
        return std::make_shared<QStringList>();
    });

    EXPECT_EQ(locator.get<Counter>(), shared);
    EXPECT_EQ(*builds, 0) << "builders run only on request";
    const auto lazy = locator.get<QString>();
    // The same pointer, not just an equal text: the first object built is kept.
    EXPECT_EQ(locator.get<QString>(), lazy);
    EXPECT_EQ(*builds, 1);
    const auto first = locator.get<QStringList>();
    const auto second = locator.get<QStringList>();
    EXPECT_NE(first, second);
    EXPECT_EQ(*builds, 3);
}

TEST(ServiceLocator, UnknownTypesAndSecondRegistrationsFail)
{
    ServiceLocator locator;
    EXPECT_THROW(locator.get<Counter>(), ServiceLocatorError);
    // The second registration is of another kind, so the refusal goes by type alone. The factory
    // that was there first must survive the failed attempt.
    locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); });
    EXPECT_THROW(
        locator.registerSingleton<Counter>(std::make_shared<Counter>()), ServiceLocatorError);
    EXPECT_EQ(locator.kindOf<Counter>(), ServiceLocator::Kind::factory);
}

TEST(ServiceLocator, LazyBuilderFailureIsRetriedOnTheNextRequest)
{
    ServiceLocator locator;
    auto attempts = std::make_shared<int>(0);
    // The first request throws and must leave nothing stored. The second builds, and the third has
    // to return that same object rather than build another.
    locator.registerLazySingleton<Counter>([attempts]() -> std::shared_ptr<Counter> {
        if (++*attempts == 1)
            throw std::runtime_error("not yet");
        return std::make_shared<Counter>();
    });
    EXPECT_THROW(locator.get<Counter>(), std::runtime_error);
    const auto built = locator.get<Counter>();
    EXPECT_EQ(locator.get<Counter>(), built);
}

// A data source whose registration collides with pass 2's.
class TakenServersDatasource : public IPlayerServersDatasource
{
public:
    QCoro::Task<QList<PlayerServerModel>> fetchServers() override { co_return {}; }
};

class RegistryPasses : public test::BoxesFixture
{
};

TEST_F(RegistryPasses, AllFourPassesRegisterSharedAndFreshObjects)
{
    wait(initServiceLocator(&sl()));
    // The banners belong to a failing pass, so a run that succeeds prints none. If the count is
    // off, the captured lines are shown with the failure.
    EXPECT_EQ(linesContaining(QStringLiteral("=============di")), 0)
        << test::capturedMessages().join('\n').toStdString();

    // These five must be kinds that hold one ready object, so that all users of the program share
    // the same state.
    for (auto kind : { sl().kindOf<IPlatformService>(), sl().kindOf<IAuthManager>(),
             sl().kindOf<ProfileCompletionGate>(), sl().kindOf<HttpClient>(),
             sl().kindOf<IDownloadManager>() })
        EXPECT_EQ(kind, ServiceLocator::Kind::singleton);
    EXPECT_EQ(sl().get<IPlatformService>()->apiPlatform(), QStringLiteral("windows"));
    EXPECT_FALSE(sl().get<ProfileCompletionGate>()->value()) << "the gate starts not yet known";

    // Shared: the server list's data source and repository.
    EXPECT_EQ(sl().get<IPlayerServersRepository>(), sl().get<IPlayerServersRepository>());
    EXPECT_EQ(sl().get<IPlayerServersDatasource>(), sl().get<IPlayerServersDatasource>());
    // Fresh on every request.
    EXPECT_NE(sl().get<IPingRepository>(), sl().get<IPingRepository>());
    // Two calls give two objects, which is what tells a factory from the shared registrations
    // above.
    EXPECT_NE(sl().get<IPingDatasource>(), sl().get<IPingDatasource>());
    EXPECT_NE(sl().get<IProfileRepository>(), sl().get<IProfileRepository>());
    EXPECT_NE(sl().get<ITaskStorageDownloadManagerDatasource>(),
        sl().get<ITaskStorageDownloadManagerDatasource>());
}

TEST_F(RegistryPasses, FailingPassTwoPrintsItsBannersKeepsItsRegistrationsAndStopsThere)
{
    // Placed before the passes run, so pass 2 fails when it comes to register its own data source
    // for this type.
    sl().registerSingleton<IPlayerServersDatasource>(std::make_shared<TakenServersDatasource>());
    EXPECT_THROW(wait(initServiceLocator(&sl())), ServiceLocatorError);

    const QStringList &lines = test::capturedMessages();
    // The opening banner, the error and the closing banner must stand in three lines next to each
    // other, with no other message between them.
    const qsizetype open
        = lines.indexOf(QStringLiteral("=============di initDatasource================="));
    ASSERT_GE(open, 0) << lines.join('\n').toStdString();
    // Guards the two index accesses below, which would run past the end of a shorter list.
    ASSERT_LT(open + 2, lines.size());
    EXPECT_TRUE(lines[open + 1].contains(QStringLiteral("already registered")));
    EXPECT_EQ(
        lines[open + 2], QStringLiteral("=============end di initDatasource================="));
    // Pass 3 would have left this banner had it failed too; the registrations below show that it
    // was not reached at all.
    EXPECT_EQ(linesContaining(QStringLiteral("di initRepository")), 0);

    EXPECT_TRUE(sl().isRegistered<IDownloadManager>()) << "pass 1 is kept";
    EXPECT_TRUE(sl().isRegistered<IPingDatasource>()) << "pass 2 before the failure is kept";
    EXPECT_FALSE(sl().isRegistered<IProfileDatasource>()) << "pass 2 after the failure never ran";
    EXPECT_FALSE(sl().isRegistered<IPingRepository>()) << "pass 3 never ran";
}

TEST_F(RegistryPasses, StartUpWithAFailingPassTwoStillShowsTheRootView)
{
    sl().registerSingleton<IPlayerServersDatasource>(std::make_shared<TakenServersDatasource>());
    // The steps are the real ones except for the two replaced below, which do nothing, so the test
    // needs neither a playback engine nor a desktop window.
    StartupSteps steps = defaultStartupSteps(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
    steps.initPlaybackEngine = []() -> QCoro::Task<void> { co_return; };
    steps.configureDesktopWindow = []() -> QCoro::Task<void> { co_return; };
    // SetUp has opened the boxes already; closing them lets start-up begin from closed ones, as in
    // a real run.
    BoxStore::instance().closeAll();
    std::unique_ptr<MyApp> root(wait(runStartup(steps)));
    ASSERT_NE(root, nullptr);

    const QStringList &lines = test::capturedMessages();
    // indexOf compares whole lines, which suits the pass banner. Start-up's own banner is matched
    // by its beginning alone, so it takes the loop below, which keeps the last match.
    const qsizetype passBanner
        = lines.indexOf(QStringLiteral("=============end di initDatasource================="));
    // Stays at -1 if the banner is absent, which then fails the comparison with passBanner.
    qsizetype startupBanner = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("=============initServiceLocator================")))
            startupBanner = i;
    ASSERT_GE(passBanner, 0);
    EXPECT_GT(startupBanner, passBanner) << "the registry's banners come before start-up's own";
    // Comes from the passes that did run; the repository below belongs to pass 3 and is therefore
    // absent.
    EXPECT_TRUE(sl().isRegistered<IAuthManager>());
    EXPECT_FALSE(sl().isRegistered<IPlayerServersRepository>())
        << "the server-list load was skipped";
}

} // namespace
