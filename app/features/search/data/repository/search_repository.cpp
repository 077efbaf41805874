/*
 * Runs the paged catalogue search and the two one-off lists, and reports their outcome as data
 * states. searchInitial cancels the running request, stores the filters and loads page 1;
 * searchNext reuses those filters to append the following page. Both go through fetch, which
 * installs a fresh cancel token and raises the fetching flag. The token also identifies the
 * current request, so a superseded one can tell that it no longer owns the shared state. Genres
 * and popular titles touch neither the paging state nor the token.
 */
#include "features/search/data/repository/search_repository.h"

#include "core/network/http_types.h"
#include "core/resource/paginated_repository_helper.h"
#include "features/search/data/datasource/search_datasource.h"

namespace zuvo {

namespace {

struct SearchPageFetcher
{
    std::shared_ptr<ISearchDatasource> datasource;
    QString query;
    QString language;
    std::shared_ptr<CancelToken> token;
    SearchFilters filters;

    // Not a coroutine itself: a member coroutine would reach its data through this functor, which
    // might be gone after a suspension. The static one owns copies in its own frame.
    QCoro::Task<PaginatedListResponse<AnimeModel>> operator()(qint64 page) const
    {
        return fetch(datasource, query, language, token, filters, page);
    }

    static QCoro::Task<PaginatedListResponse<AnimeModel>> fetch(
        std::shared_ptr<ISearchDatasource> datasource, QString query, QString language,
        std::shared_ptr<CancelToken> token, SearchFilters filters, qint64 page)
    {
        // The token is copied rather than moved because it is needed again after the wait.
        const SearchResponseModel answer = co_await datasource->search(
            std::move(query), std::move(language), token, std::move(filters), page);
        // An answer already on its way when a newer search or a reset cancelled this one would
        // reset or extend the wrong list.
        if (token->isCancelled())
            throw ZuvoException::requestCancelled();
        co_return answer.toPaginatedResponse();
    }
};

} // namespace

SearchRepositoryIMPL::SearchRepositoryIMPL(std::shared_ptr<ISearchDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

void SearchRepositoryIMPL::cancelInFlightSearch()
{
    // The member is emptied before the cancellation, so the cancelled fetch no longer finds its
    // token there and leaves the fetching flag alone. The callers deal with the flag: a new search
    // raises it again and a reset lowers it.
    const std::shared_ptr<CancelToken> token = std::move(m_cancelToken);
    m_cancelToken.reset();
    if (token && !token->isCancelled())
        token->cancelWithReason(QStringLiteral("superseded"));
}

QCoro::Task<DataState<PaginationModel<AnimeModel>>> SearchRepositoryIMPL::fetch(
    QString query, QString language, qint64 page, bool append)
{
    // Callers keep the repository alive until the page is in (the state holder holds it).
    auto token = std::make_shared<CancelToken>();
    m_cancelToken = token;
    // Raised before the wait, so that a searchNext arriving meanwhile is turned away.
    setFetching(true);
    // The filters are captured now; a later search that replaces m_filters does not alter this
    // request.
    SearchPageFetcher fetcher { m_datasource, std::move(query), std::move(language), token,
        m_filters };
    DataState<PaginationModel<AnimeModel>> result
        = co_await PaginatedRepositoryHelper::fetchPage<AnimeModel>(
            std::move(fetcher), this, page, append);
    // A request that a newer one superseded leaves the newer one's handle and flag alone.
    if (m_cancelToken == token) {
        m_cancelToken.reset();
        setFetching(false);
    }
    co_return result;
}

QCoro::Task<DataState<PaginationModel<AnimeModel>>> SearchRepositoryIMPL::searchInitial(
    QString query, QString language, SearchFilters filters)
{
    // Must come before fetch, which overwrites m_cancelToken; the old request could then no longer
    // be cancelled from here.
    cancelInFlightSearch();
    m_filters = std::move(filters);
    return fetch(std::move(query), std::move(language), 1, false);
}

QCoro::Task<DataState<PaginationModel<AnimeModel>>> SearchRepositoryIMPL::searchNext(
    QString query, QString language)
{
    // A second request during a running one would also replace that one's token, leaving it with
    // no way to be cancelled or to lower the flag.
    if (!hasNextPage() || isFetching()) {
        DataState<PaginationModel<AnimeModel>> gathered
            = DataState<PaginationModel<AnimeModel>>::success(getData());
        // Wraps the ready value in a task without making searchNext a coroutine. The value is a
        // parameter, not a capture, so it lives in the coroutine frame after the temporary lambda
        // is gone.
        return [](DataState<PaginationModel<AnimeModel>> value)
                   -> QCoro::Task<DataState<PaginationModel<AnimeModel>>> { co_return value; }(
                       std::move(gathered));
    }
    return fetch(std::move(query), std::move(language), page(), true);
}

void SearchRepositoryIMPL::resetSearchSession()
{
    cancelInFlightSearch();
    m_filters = SearchFilters::empty();
    // The cancelled fetch will not lower the flag, since its token is no longer current. Left
    // raised, it would make searchNext refuse to load.
    setFetching(false);
    reset();
}

QCoro::Task<DataState<QList<GenreModel>>> SearchRepositoryIMPL::getGenres(QString language)
{
    const std::shared_ptr<ISearchDatasource> datasource = m_datasource;
    // Carries the exception out of the handler, so callers receive a failure state instead of a
    // throw.
    std::exception_ptr error;
    try {
        QList<GenreModel> genres = co_await datasource->getGenres(std::move(language));
        co_return DataState<QList<GenreModel>>::success(std::move(genres));
    } catch (...) {
        error = std::current_exception();
    }
    co_return DataState<QList<GenreModel>>::failure(ZuvoException::toZuvoException(error));
}

QCoro::Task<DataState<QList<AnimeModel>>> SearchRepositoryIMPL::getPopular(QString language)
{
    const std::shared_ptr<ISearchDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QList<AnimeModel> popular = co_await datasource->getPopular(std::move(language));
        // mid stops at the end of a shorter list: six titles are cut to four, three stay three.
        co_return DataState<QList<AnimeModel>>::success(popular.mid(0, popularLimit));
    } catch (...) {
        error = std::current_exception();
    }
    co_return DataState<QList<AnimeModel>>::failure(ZuvoException::toZuvoException(error));
}

} // namespace zuvo
