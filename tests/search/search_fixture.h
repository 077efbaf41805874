#pragma once
// The catalogue fixture with the search routes, the error interceptor (cancellations become the
// "request_cancelled" error) and the search data source, repository and holder registered as the
// program registers them.
#include "core/session/zuvo_interceptor.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/data/datasource/search_datasource.h"
#include "features/search/data/repository/search_repository.h"
#include "home/home_fixture.h"
#include "support/fake_service/search_routes.h"
#include "support/wait.h"

namespace zuvo::test {

class SearchFixture : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        search = fake::registerSearchRoutes(service, catalogue);
        client->addInterceptor(std::make_shared<ErrorHandlerInterceptor>(
            client, auth, ErrorHandlerInterceptor::Services {}));
        ServiceLocator *locator = &sl();
        locator->registerFactory<ISearchDatasource>(
            [this] { return std::make_shared<SearchDatasourceIMPL>(client, cacheOptions); });
        locator->registerFactory<ISearchRepository>([locator] {
            return std::make_shared<SearchRepositoryIMPL>(locator->get<ISearchDatasource>());
        });
        locator->registerFactory<SearchBloc>(
            [locator] { return std::make_shared<SearchBloc>(locator->get<ISearchRepository>()); });
    }

    // Search-feature requests the fake received ("search?q=..", trending, genres), oldest first,
    // as sent after "/api/v1/".
    QStringList searchTargets() const
    {
        QStringList out;
        for (const fake::FakeRequest &request : service.requests()) {
            const QString target = QString::fromUtf8(request.target);
            if (target.startsWith(u"/api/v1/search?q=") || target.startsWith(u"/api/v1/genres")
                || target.startsWith(u"/api/v1/search?sort=popular&lang="))
                out << target.section(QStringLiteral("/api/v1/"), 1);
        }
        return out;
    }

    int searchCount() const { return int(queryTargets().size()); }
    // Only the "search?q=" requests.
    QStringList queryTargets() const
    {
        QStringList out;
        for (const QString &target : searchTargets())
            if (target.startsWith(u"search?q="))
                out << target;
        return out;
    }

    std::shared_ptr<fake::SearchFakeState> search;
};

} // namespace zuvo::test
