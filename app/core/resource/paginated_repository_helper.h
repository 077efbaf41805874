#pragma once

#include "core/resource/data_state.h"
#include "core/utils/pagination/base_pagination.h"
#include "core/utils/pagination/pagination_model.h"

#include <QCoroTask>

#include <exception>
#include <optional>

namespace zuvo {

// Outcome of a page fetch: the accumulated page, or the application error of the failure.
template <typename T> using PageResult = DataState<PaginationModel<T>>;

// The one fetch routine of every paged list. A fetcher is a callable (qint64 page) ->
// QCoro::Task<PaginatedListResponse<T>> that throws on failure. The pagination must outlive the
// returned task (repositories own theirs).
struct PaginatedRepositoryHelper
{
    // Loads `page`; on success a non-append load resets the list first (only once the answer is
    // in, so a failed refresh keeps the old list). A failure leaves the pagination untouched.
    template <typename T, typename Fetcher>
    static QCoro::Task<PageResult<T>> fetchPage(
        Fetcher fetcher, BasePagination<T> *pagination, qint64 page, bool append)
    {
        std::optional<PaginationModel<T>> mapped;
        std::exception_ptr error;
        try {
            const PaginatedListResponse<T> response = co_await fetcher(page);
            mapped = PaginationMapper::fromListResponse(response, page);
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            co_return PageResult<T>::failure(ZuvoException::toZuvoException(error));
        if (!append)
            pagination->reset();
        pagination->addItems(*mapped);
        co_return PageResult<T>::success(pagination->getData());
    }

    // First page (initial load, refresh, retry of a first page). While another fetch of the same
    // pagination runs, answers at once with what is accumulated.
    template <typename T, typename Fetcher>
    static QCoro::Task<PageResult<T>> fetchFirstPage(Fetcher fetcher, BasePagination<T> *pagination)
    {
        if (pagination->isFetching())
            co_return PageResult<T>::success(pagination->getData());
        pagination->setFetching(true);
        PageResult<T> result = co_await fetchPage<T>(std::move(fetcher), pagination, 1, false);
        pagination->setFetching(false);
        co_return result;
    }

    // The next page when there is one; otherwise (or while a fetch runs) what is accumulated,
    // without a request.
    template <typename T, typename Fetcher>
    static QCoro::Task<PageResult<T>> fetchNextPage(Fetcher fetcher, BasePagination<T> *pagination)
    {
        if (pagination->isFetching() || !pagination->hasNextPage())
            co_return PageResult<T>::success(pagination->getData());
        pagination->setFetching(true);
        PageResult<T> result
            = co_await fetchPage<T>(std::move(fetcher), pagination, pagination->page(), true);
        pagination->setFetching(false);
        co_return result;
    }
};

} // namespace zuvo
