#pragma once

#include "core/utils/json_read.h"

#include <QList>
#include <QString>

#include <optional>

namespace zuvo {

// A list answer as the repositories hand it over; `previous` of the wire answer is not kept.
template <typename T> struct PaginatedListResponse
{
    qint64 count = 0;
    std::optional<QString> next {}; // only its presence matters
    QList<T> results;
};

struct PaginationInfoModel
{
    qint64 totalItems = 1;
    qint64 totalPages = 1;
    qint64 currentPage = 1;
    qint64 limit = 24;
    bool hasNextPage = true;

    // Before any page and after a reset.
    static PaginationInfoModel initial() { return {}; }

    Json toJson() const
    {
        Json out = Json::object();
        out["totalItems"] = totalItems;
        out["totalPages"] = totalPages;
        out["currentPage"] = currentPage;
        out["limit"] = limit;
        out["hasNextPage"] = hasNextPage;
        return out;
    }

    bool operator==(const PaginationInfoModel &) const = default;
};

template <typename T> struct PaginationModel
{
    QList<T> items;
    PaginationInfoModel paginationInfo;

    bool operator==(const PaginationModel &) const = default;
};

struct PaginationMapper
{
    // The page of one answer: limit and page count from this page's own size.
    template <typename T>
    static PaginationModel<T> fromListResponse(
        const PaginatedListResponse<T> &response, qint64 page)
    {
        const qint64 n = response.results.size();
        PaginationInfoModel info;
        info.totalItems = response.count;
        info.totalPages = n == 0 ? 1 : (response.count + n - 1) / n;
        info.currentPage = page;
        info.limit = n;
        info.hasNextPage = response.next.has_value();
        return { response.results, info };
    }
};

} // namespace zuvo
