/*
 * Parses the search envelope and converts it to the general paging type.
 */
#include "share/catalogue/data/model/search_response_model.h"

namespace zuvo {

SearchResponseModel SearchResponseModel::fromJson(const Json &json)
{
    json::expectObject(json, "SearchResponseModel");
    SearchResponseModel model;
    // The count and the list are required and throw when absent, while the two page addresses may
    // be missing.
    model.count = json::requireInt(json, "count");
    model.next = json::optionalText(json, "next");
    model.previous = json::optionalText(json, "previous");
    const Json &results = json::requireList(json, "results");
    model.results.reserve(qsizetype(results.size()));
    for (const Json &item : results)
        model.results.append(AnimeModel::fromJson(item));
    return model;
}

PaginatedListResponse<AnimeModel> SearchResponseModel::toPaginatedResponse() const
{
    // Filled by position, so the order must follow PaginatedListResponse's fields; "previous" is
    // not passed on.
    return { count, next, results };
}

} // namespace zuvo
