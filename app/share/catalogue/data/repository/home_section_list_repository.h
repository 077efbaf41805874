#pragma once
#include "core/model/anime_model.h"
#include "core/resource/data_state.h"
#include "core/utils/pagination/base_pagination.h"
#include "share/catalogue/data/model/home_list_query.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class IHomeDatasource;

// Pages through one home row's catalogue query.
class IHomeSectionListRepository
{
public:
    virtual ~IHomeSectionListRepository() = default;
    // Page 1; on success it replaces everything gathered.
    virtual QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadInitial(
        QString language, HomeListQuery query)
        = 0;
    // The next page when one is announced; otherwise what is gathered, without a request.
    virtual QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadNext(
        QString language, HomeListQuery query)
        = 0;
    // True while a page request runs; a fetch meanwhile answers what is gathered.
    virtual bool isFetching() const = 0;
};

class HomeSectionListRepositoryIMPL : public BasePaginatedRepositoryIMPL<AnimeModel>,
                                      public IHomeSectionListRepository
{
public:
    explicit HomeSectionListRepositoryIMPL(std::shared_ptr<IHomeDatasource> datasource);

    QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadInitial(
        QString language, HomeListQuery query) override;
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadNext(
        QString language, HomeListQuery query) override;
    bool isFetching() const override { return BasePagination<AnimeModel>::isFetching(); }

private:
    std::shared_ptr<IHomeDatasource> m_datasource;
};

} // namespace zuvo
