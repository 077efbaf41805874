/*
 * Reads one genre from JSON, checking for an object before its members are looked up.
 */
#include "features/search/data/model/genre_model.h"

namespace zuvo {

GenreModel GenreModel::fromJson(const Json &json)
{
    json::expectObject(json, "GenreModel");
    return { json::optionalText(json, "id").value_or(QString()),
        json::optionalText(json, "label").value_or(QString()) };
}

} // namespace zuvo
