#pragma once
#include "core/model/anime_model.h"
#include "core/utils/json_read.h"
#include "core/utils/pagination/pagination_model.h"

#include <QList>
#include <optional>

namespace zuvo {

// One entry of the viewer's favourites.
struct FavoriteModel
{
    // The entry's own identifier (0 when absent); not used further.
    qint64 id = 0;
    AnimeModel anime;

    // Throws JsonReadError without an "anime" object or with an "id" that is not an integer.
    static FavoriteModel fromJson(const Json &json);

    bool operator==(const FavoriteModel &) const = default;
};

// One page of the favourites list; any member of the wrong type fails the whole page.
struct FavoriteResponseModel
{
    qint64 count = 0;
    std::optional<QString> next {};
    std::optional<QString> previous {};
    QList<FavoriteModel> results;

    // Throws JsonReadError without a "results" list.
    static FavoriteResponseModel fromJson(const Json &json);
    PaginatedListResponse<FavoriteModel> toPaginatedResponse() const;

    bool operator==(const FavoriteResponseModel &) const = default;
};

} // namespace zuvo
