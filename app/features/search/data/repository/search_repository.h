#pragma once
#include "core/model/anime_model.h"
#include "core/resource/data_state.h"
#include "core/utils/pagination/base_pagination.h"
#include "features/search/data/model/genre_model.h"
#include "features/search/data/model/search_filters.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class CancelToken;
class ISearchDatasource;

class ISearchRepository
{
public:
    virtual ~ISearchRepository() = default;
    // Page 1 of a new search; cancels the search request in flight ("superseded").
    virtual QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchInitial(
        QString query, QString language, SearchFilters filters)
        = 0;
    // The next page of the current search with its filter set; what is gathered, without a
    // request, after the last page or while a search request runs.
    virtual QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchNext(
        QString query, QString language)
        = 0;
    virtual QCoro::Task<DataState<QList<GenreModel>>> getGenres(QString language) = 0;
    // At most four titles.
    virtual QCoro::Task<DataState<QList<AnimeModel>>> getPopular(QString language) = 0;
    virtual void resetSearchSession() = 0;
    virtual void cancelInFlightSearch() = 0;
    virtual bool isFetching() const = 0;
};

// One search's paging: the results gathered so far, the page counter, the current filter set
// and the cancellation of the one search request it lets run at a time.
class SearchRepositoryIMPL : public BasePaginatedRepositoryIMPL<AnimeModel>,
                             public ISearchRepository
{
public:
    static constexpr int popularLimit = 4;

    explicit SearchRepositoryIMPL(std::shared_ptr<ISearchDatasource> datasource);

    QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchInitial(
        QString query, QString language, SearchFilters filters) override;
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchNext(
        QString query, QString language) override;
    QCoro::Task<DataState<QList<GenreModel>>> getGenres(QString language) override;
    QCoro::Task<DataState<QList<AnimeModel>>> getPopular(QString language) override;
    void resetSearchSession() override;
    void cancelInFlightSearch() override;
    bool isFetching() const override { return BasePagination<AnimeModel>::isFetching(); }

    const SearchFilters &currentFilters() const { return m_filters; }
    std::shared_ptr<CancelToken> inFlightToken() const { return m_cancelToken; }

private:
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> fetch(
        QString query, QString language, qint64 page, bool append);

    std::shared_ptr<ISearchDatasource> m_datasource;
    SearchFilters m_filters;
    std::shared_ptr<CancelToken> m_cancelToken;
};

} // namespace zuvo
