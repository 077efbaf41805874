/*
 * Loads the full list behind a home row, page by page. Both loads pack the datasource, language
 * and query into a SectionPageFetcher and hand it to PaginatedRepositoryHelper. Passing the
 * repository along gives the helper the paging state that the base class keeps between calls.
 */
#include "share/catalogue/data/repository/home_section_list_repository.h"

#include "core/resource/paginated_repository_helper.h"
#include "share/catalogue/data/datasource/home_datasource.h"

namespace zuvo {

namespace {

struct SectionPageFetcher
{
    std::shared_ptr<IHomeDatasource> datasource;
    QString language;
    HomeListQuery query;

    // Delegates to a static coroutine that takes everything by value, so its frame owns the
    // datasource and the query. A member coroutine would keep only this, which dangles once the
    // fetcher is destroyed during a request.
    QCoro::Task<PaginatedListResponse<AnimeModel>> operator()(qint64 page) const
    {
        return fetch(datasource, language, page, query);
    }

    static QCoro::Task<PaginatedListResponse<AnimeModel>> fetch(
        std::shared_ptr<IHomeDatasource> datasource, QString language, qint64 page,
        HomeListQuery query)
    {
        const SearchResponseModel answer
            = co_await datasource->searchSectionPaginated(std::move(language), page, query);
        co_return answer.toPaginatedResponse();
    }
};

} // namespace

HomeSectionListRepositoryIMPL::HomeSectionListRepositoryIMPL(
    std::shared_ptr<IHomeDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<PaginationModel<AnimeModel>>> HomeSectionListRepositoryIMPL::loadInitial(
    QString language, HomeListQuery query)
{
    return PaginatedRepositoryHelper::fetchFirstPage<AnimeModel>(
        SectionPageFetcher { m_datasource, std::move(language), query }, this);
}

QCoro::Task<DataState<PaginationModel<AnimeModel>>> HomeSectionListRepositoryIMPL::loadNext(
    QString language, HomeListQuery query)
{
    return PaginatedRepositoryHelper::fetchNextPage<AnimeModel>(
        SectionPageFetcher { m_datasource, std::move(language), query }, this);
}

} // namespace zuvo
