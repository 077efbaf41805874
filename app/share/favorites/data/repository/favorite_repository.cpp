/*
 * Runs the page requests for the favourites list, one at a time. Both public fetches go through
 * one coroutine, which marks the repository as fetching, gives the shared pagination helper a page
 * fetcher and clears the mark afterwards. A cancel token stands for the current run, so a stopped
 * fetch that finishes late cannot disturb its successor.
 */
#include "share/favorites/data/repository/favorite_repository.h"

#include "core/network/http_types.h"
#include "core/resource/paginated_repository_helper.h"
#include "share/favorites/data/datasource/favorite_datasource.h"

namespace zuvo {

namespace {

struct FavoritePageFetcher
{
    std::shared_ptr<IFavoriteDatasource> datasource;
    QString language;
    std::shared_ptr<CancelToken> cancel;

    QCoro::Task<PaginatedListResponse<FavoriteModel>> operator()(qint64 page) const
    {
        return fetch(datasource, language, page, cancel);
    }

    // Static with by-value parameters, so the coroutine frame owns all it needs and the fetcher
    // object may be gone before the answer arrives.
    static QCoro::Task<PaginatedListResponse<FavoriteModel>> fetch(
        std::shared_ptr<IFavoriteDatasource> datasource, QString language, qint64 page,
        std::shared_ptr<CancelToken> cancel)
    {
        const FavoriteResponseModel answer
            = co_await datasource->favorites(std::move(language), page, cancel);
        // An answer that was already on its way when the fetch was stopped is not taken.
        if (cancel->isCancelled())
            throw ZuvoException::requestCancelled();
        co_return answer.toPaginatedResponse();
    }
};

} // namespace

FavoriteRepositoryIMPL::FavoriteRepositoryIMPL(std::shared_ptr<IFavoriteDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<PaginationModel<FavoriteModel>>> FavoriteRepositoryIMPL::favoritesInitial(
    QString language)
{
    return fetch(std::move(language), false);
}

QCoro::Task<DataState<PaginationModel<FavoriteModel>>> FavoriteRepositoryIMPL::favoritesNext(
    QString language)
{
    return fetch(std::move(language), true);
}

void FavoriteRepositoryIMPL::cancelFetch()
{
    if (!m_running)
        return;
    // The token is detached and the flag cleared before cancel() is called, so whatever cancelling
    // sets off already finds the repository free for a new fetch.
    const std::shared_ptr<CancelToken> running = std::exchange(m_running, nullptr);
    setFetching(false);
    running->cancel();
}

QCoro::Task<DataState<PaginationModel<FavoriteModel>>> FavoriteRepositoryIMPL::fetch(
    QString language, bool next)
{
    // Nothing is awaited between this check and setFetching(true), so two calls on the same thread
    // cannot both pass it.
    if (isFetching() || (next && !hasNextPage()))
        co_return PageResult<FavoriteModel>::success(getData());
    auto cancel = std::make_shared<CancelToken>();
    m_running = cancel;
    setFetching(true);
    const qint64 page = next ? this->page() : 1;
    // A named fetcher: GCC 12 destroys braced temporaries inside a co_await expression twice.
    FavoritePageFetcher fetcher { m_datasource, std::move(language), cancel };
    QCoro::Task<PageResult<FavoriteModel>> pending
        = PaginatedRepositoryHelper::fetchPage<FavoriteModel>(std::move(fetcher), this, page, next);
    PageResult<FavoriteModel> result = co_await std::move(pending);
    // If run A was cancelled and run B started meanwhile, m_running holds B's token; A then skips
    // this block and leaves B's flag set.
    if (m_running == cancel) {
        m_running.reset();
        setFetching(false);
    }
    co_return result;
}

} // namespace zuvo
