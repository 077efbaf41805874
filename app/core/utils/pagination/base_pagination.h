#pragma once

#include "core/utils/pagination/pagination_model.h"

#include <optional>

namespace zuvo {

// The accumulated pages of one paged list. Repositories derive from it (through
// BasePaginatedRepositoryIMPL); the fetching flag keeps a second request from starting while one
// runs.
template <typename T> class BasePagination
{
public:
    virtual ~BasePagination() = default;

    void addItems(const PaginationModel<T> &page)
    {
        m_items.append(page.items);
        m_info = page.paginationInfo;
        if (m_info->hasNextPage)
            ++m_page;
    }

    void reset()
    {
        m_items.clear();
        m_page = 1;
        m_info = PaginationInfoModel::initial();
    }

    PaginationModel<T> getData() const { return { m_items, info() }; }

    bool hasNextPage() const { return info().hasNextPage; }
    // The number of the page to load next.
    qint64 page() const { return m_page; }
    PaginationInfoModel info() const { return m_info.value_or(PaginationInfoModel::initial()); }

    bool isFetching() const { return m_fetching; }
    void setFetching(bool fetching) { m_fetching = fetching; }

private:
    QList<T> m_items;
    qint64 m_page = 1;
    std::optional<PaginationInfoModel> m_info {};
    bool m_fetching = false;
};

// Common interface of the paginated repositories.
class IBasePaginatedRepository
{
public:
    virtual ~IBasePaginatedRepository() = default;
};

template <typename T>
class BasePaginatedRepositoryIMPL : public BasePagination<T>, public IBasePaginatedRepository
{
};

} // namespace zuvo
