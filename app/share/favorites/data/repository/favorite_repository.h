#pragma once
#include "core/resource/data_state.h"
#include "core/utils/pagination/base_pagination.h"
#include "share/favorites/data/model/favorite_response_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class CancelToken;
class IFavoriteDatasource;

class IFavoriteRepository
{
public:
    virtual ~IFavoriteRepository() = default;
    // Page 1; on success it replaces everything gathered.
    virtual QCoro::Task<DataState<PaginationModel<FavoriteModel>>> favoritesInitial(
        QString language)
        = 0;
    // The next page when one is announced; otherwise what is gathered, without a request.
    virtual QCoro::Task<DataState<PaginationModel<FavoriteModel>>> favoritesNext(QString language)
        = 0;
    // True while a page request runs; a fetch meanwhile answers what is gathered.
    virtual bool isFetching() const = 0;
    // Aborts the running request, if any: it ends as cancelled and changes nothing, and the next
    // fetch starts at once.
    virtual void cancelFetch() = 0;
};

class FavoriteRepositoryIMPL : public BasePaginatedRepositoryIMPL<FavoriteModel>,
                               public IFavoriteRepository
{
public:
    explicit FavoriteRepositoryIMPL(std::shared_ptr<IFavoriteDatasource> datasource);

    QCoro::Task<DataState<PaginationModel<FavoriteModel>>> favoritesInitial(
        QString language) override;
    QCoro::Task<DataState<PaginationModel<FavoriteModel>>> favoritesNext(QString language) override;
    bool isFetching() const override { return BasePagination<FavoriteModel>::isFetching(); }
    void cancelFetch() override;

private:
    QCoro::Task<DataState<PaginationModel<FavoriteModel>>> fetch(QString language, bool next);

    std::shared_ptr<IFavoriteDatasource> m_datasource;
    // The running request's token; a fetch clears the flag only while it is still the current one.
    std::shared_ptr<CancelToken> m_running;
};

} // namespace zuvo
