/*
 * Runs the real home data source, repositories and state holders against a fake service. SetUp
 * wires them through the service locator; a test then shapes the answers through catalogue, sends
 * events to a holder, turns the event loop with waitFor and reads back which requests were made.
 * An answer taken from the response cache leaves no request behind, so a test that counts requests
 * must know what the store already holds.
 */
#pragma once
// The shell's fixture with the catalogue: the fake service's generated titles and covers, a
// response cache in front of the client, and the home data source, repositories and state
// holders registered as the program registers them.
#include "core/network/cache/cache_interceptor.h"
#include "core/network/cache/memory_cache_store.h"
#include "features/airing_schedule/bloc/airing_schedule_bloc.h"
#include "features/home/bloc/home_bloc.h"
#include "features/home_section_list/bloc/home_section_list_bloc.h"
#include "share/catalogue/data/datasource/home_datasource.h"
#include "share/catalogue/data/model/airing_day_utils.h"
#include "share/catalogue/data/repository/home_repository.h"
#include "share/catalogue/data/repository/home_section_list_repository.h"
#include "shell/shell_fixture.h"
#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/image_routes.h"

#include <QTimeZone>

namespace zuvo::test {

class HomeFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        catalogue = fake::registerCatalogueRoutes(service);
        images = fake::registerImageRoutes(service);
        // Set before the options are copied below: the interceptor, the registered options and the
        // data source then share one store, which a test can empty through this member.
        cacheOptions.store = std::make_shared<MemoryCacheStore>();
        cacheOptions.maxStale = std::chrono::seconds(86400);
        client->addInterceptor(std::make_shared<CacheInterceptor>(cacheOptions));

        // The factories run after SetUp() has returned, so they capture this pointer by value and
        // not the local variable by reference.
        ServiceLocator *locator = &sl();
        locator->registerSingleton<CacheOptions>(std::make_shared<CacheOptions>(cacheOptions));
        locator->registerFactory<IHomeDatasource>(
            [this] { return std::make_shared<HomeDatasourceIMPL>(client, cacheOptions, auth); });
        locator->registerFactory<IHomeRepository>([locator] {
            return std::make_shared<HomeRepositoryIMPL>(locator->get<IHomeDatasource>());
        });
        locator->registerFactory<IHomeSectionListRepository>([locator] {
            return std::make_shared<HomeSectionListRepositoryIMPL>(locator->get<IHomeDatasource>());
        });
        // One HomeBloc serves the whole test, so a screen and the test see the same state. The
        // schedule and full-list holders below come from factories, and each get() makes a fresh
        // one.
        locator->registerLazySingleton<HomeBloc>(
            [locator] { return std::make_shared<HomeBloc>(locator->get<IHomeRepository>()); });
        locator->registerFactory<AiringScheduleBloc>([locator] {
            return std::make_shared<AiringScheduleBloc>(locator->get<IHomeRepository>());
        });
        locator->registerFactory<HomeSectionListBloc>([locator] {
            return std::make_shared<HomeSectionListBloc>(
                locator->get<IHomeSectionListRepository>());
        });
    }

    void TearDown() override
    {
        // Done whether or not the test pinned the clock, since a pinned clock would carry over
        // into the next test.
        AiringDayUtils::setClock({});
        ShellFixture::TearDown();
    }

    // Pins the device clock to a Wednesday noon (2026-03-25, local time).
    static void pinWednesday()
    {
        AiringDayUtils::setClock([] { return QDateTime(QDate(2026, 3, 25), QTime(12, 0)); });
    }

    // Catalogue requests the fake received, as "path?query", oldest first.
    QStringList catalogueTargets() const
    {
        QStringList out;
        // Splitting at /api/v1/ leaves an empty first field, so taking from field 1 on turns
        // /api/v1/search?page=1 into search?page=1.
        for (const fake::FakeRequest &request : service.requests())
            if (request.path.startsWith(u"/api/v1/search")
                || request.path.startsWith(u"/api/v1/dashboard"))
                out << QString::fromUtf8(request.target).section(QStringLiteral("/api/v1/"), 1);
        return out;
    }

    QList<fake::FakeRequest> catalogueRequests() const
    {
        QList<fake::FakeRequest> out;
        for (const fake::FakeRequest &request : service.requests())
            if (request.path.startsWith(u"/api/v1/search")
                || request.path.startsWith(u"/api/v1/dashboard"))
                out << request;
        return out;
    }

    template <typename Predicate> static bool waitFor(Predicate predicate, int ms = 30000)
    {
        return QTest::qWaitFor(predicate, ms);
    }

    std::shared_ptr<fake::CatalogueFakeState> catalogue;
    std::shared_ptr<fake::ImageFakeState> images;
    CacheOptions cacheOptions;
};

} // namespace zuvo::test
