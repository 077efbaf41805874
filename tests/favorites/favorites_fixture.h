/*
 * Gives favourites tests a signed-in viewer with a known list and a view of what was asked of the
 * service. SetUp connects the real data source, repository and FavoriteBloc to the fake routes.
 * Tests then change the service's side through `favorites` and read the logged requests back
 * through the helpers.
 */
#pragma once
// The shell's fixture with the sample catalogue and the favourites routes, and the favourites
// data source, repository and shared state holder registered as the program registers them.
#include "home/home_fixture.h"
#include "share/favorites/bloc/favorite_bloc.h"
#include "share/favorites/data/datasource/favorite_datasource.h"
#include "share/favorites/data/repository/favorite_repository.h"
#include "support/fake_service/favorite_routes.h"

namespace zuvo::test {

class FavoritesFixture : public HomeFixture
{
protected:
    void SetUp() override
    {
        // Must run first: the registrations below use the service, session and client of the base
        // fixture.
        HomeFixture::SetUp();
        favorites = fake::registerFavoriteRoutes(service, session);
        ServiceLocator *locator = &sl();
        locator->registerFactory<IFavoriteDatasource>([this] {
            return std::make_shared<FavoriteDatasourceIMPL>(client, cacheOptions, auth);
        });
        locator->registerFactory<IFavoriteRepository>([locator] {
            return std::make_shared<FavoriteRepositoryIMPL>(locator->get<IFavoriteDatasource>());
        });
        locator->registerLazySingleton<FavoriteBloc>([this, locator] {
            return std::make_shared<FavoriteBloc>(locator->get<IFavoriteRepository>(), auth);
        });
    }

    // Signs in and gives the new token `count` catalogue titles as favourites, newest first.
    QString signInWithFavorites(int count)
    {
        signIn();
        const QString token = *wait(auth->getAccessToken());
        // Counts down so that a1 is added last and is listed first: a count of 3 gives a1, a2, a3.
        // A count of 0 adds nothing.
        for (int n = count; n >= 1; --n)
            favorites->add(favorites->viewerOf(token), QStringLiteral("a%1").arg(n));
        return token;
    }

    QList<fake::FakeRequest> favoriteRequests() const
    {
        QList<fake::FakeRequest> out;
        for (const fake::FakeRequest &request : service.requests())
            if (request.path == u"/api/v1/favorites")
                out << request;
        return out;
    }

    QStringList favoriteTargets() const
    {
        QStringList out;
        // Keeps what follows the API prefix, so "/api/v1/favorites?lang=en&page=1" becomes
        // "favorites?lang=en&page=1".
        for (const fake::FakeRequest &request : favoriteRequests())
            out << QString::fromUtf8(request.target).section(QStringLiteral("/api/v1/"), 1);
        return out;
    }

    static QStringList animeIds(const QList<FavoriteModel> &entries)
    {
        QStringList ids;
        for (const FavoriteModel &entry : entries)
            ids << entry.anime.id;
        return ids;
    }

    // Assigned in SetUp and shared with the routes. A changed fault or page size shapes the
    // answers that follow.
    std::shared_ptr<fake::FavoriteFakeState> favorites;
};

} // namespace zuvo::test
