/*
 * Turns the favourites JSON into models and the page into the shared pagination form. Absent
 * numbers become 0, while a missing anime object or results list throws.
 */
#include "share/favorites/data/model/favorite_response_model.h"

namespace zuvo {

FavoriteModel FavoriteModel::fromJson(const Json &json)
{
    json::expectObject(json, "FavoriteModel");
    FavoriteModel model;
    model.id = json::optionalInt(json, "id").value_or(0);
    model.anime = AnimeModel::fromJson(json::requireObject(json, "anime"));
    return model;
}

FavoriteResponseModel FavoriteResponseModel::fromJson(const Json &json)
{
    json::expectObject(json, "FavoriteResponseModel");
    FavoriteResponseModel model;
    model.count = json::optionalInt(json, "count").value_or(0);
    model.next = json::optionalText(json, "next");
    model.previous = json::optionalText(json, "previous");
    const Json &results = json::requireList(json, "results");
    model.results.reserve(qsizetype(results.size()));
    // One entry that cannot be read throws out of the loop, so a partly filled page is never
    // returned.
    for (const Json &item : results)
        model.results.append(FavoriteModel::fromJson(item));
    return model;
}

PaginatedListResponse<FavoriteModel> FavoriteResponseModel::toPaginatedResponse() const
{
    // Only the count, the next marker and the entries are handed on; previous is dropped.
    return { count, next, results };
}

} // namespace zuvo
