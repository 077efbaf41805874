#pragma once
#include "core/model/anime_model.h"
#include "core/utils/json_read.h"
#include "core/utils/pagination/pagination_model.h"

#include <QList>
#include <optional>

namespace zuvo {

// The list envelope of the search endpoint.
struct SearchResponseModel
{
    qint64 count = 0;
    // The address of the next page; none on the last one.
    std::optional<QString> next {};
    // Read, not used.
    std::optional<QString> previous {};
    QList<AnimeModel> results;

    // Throws JsonReadError without an integer "count", a "results" list, or with a result that is
    // not a card object.
    static SearchResponseModel fromJson(const Json &json);
    PaginatedListResponse<AnimeModel> toPaginatedResponse() const;

    bool operator==(const SearchResponseModel &) const = default;
};

} // namespace zuvo
