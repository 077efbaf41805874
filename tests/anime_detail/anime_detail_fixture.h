#pragma once
// The favourites fixture with the detail, favourite and rating routes, and the detail data source
// and repository over the fixture's client and response cache.
#include "core/utils/clock.h"
#include "favorites/favorites_fixture.h"
#include "features/anime_detail/bloc/anime_detail_bloc.h"
#include "features/anime_detail/data/datasource/anime_detail_datasource.h"
#include "features/anime_detail/data/repository/anime_detail_repository.h"
#include "support/fake_service/anime_detail_routes.h"

namespace zuvo::test {

class AnimeDetailFixture : public FavoritesFixture
{
protected:
    void SetUp() override
    {
        FavoritesFixture::SetUp();
        detail = fake::registerAnimeDetailRoutes(service, favorites);
        HiveBoxes::animeDetailDl().clear();
        ServiceLocator *locator = &sl();
        locator->registerFactory<IAnimeDetailDatasource>([this] {
            return std::make_shared<AnimeDetailDatasourceIMPL>(client, cacheOptions, auth);
        });
        locator->registerFactory<IAnimeDetailRepository>([locator] {
            return std::make_shared<AnimeDetailRepositoryIMPL>(
                locator->get<IAnimeDetailDatasource>());
        });
        // As the program builds it: the shared favourites holder, found when a change needs it.
        locator->registerFactory<AnimeDetailBloc>([this, locator] {
            return std::make_shared<AnimeDetailBloc>(locator->get<IAnimeDetailRepository>(), clock,
                [locator] { return locator->find<FavoriteBloc>(); });
        });
    }

    std::shared_ptr<IAnimeDetailRepository> repository()
    {
        return sl().get<IAnimeDetailRepository>();
    }

    QList<fake::FakeRequest> requestsTo(const QString &prefix) const
    {
        QList<fake::FakeRequest> out;
        for (const fake::FakeRequest &request : service.requests())
            if (QString::fromUtf8(request.target).startsWith(QStringLiteral("/api/v1/") + prefix))
                out << request;
        return out;
    }

    std::shared_ptr<fake::AnimeDetailFakeState> detail;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

} // namespace zuvo::test
