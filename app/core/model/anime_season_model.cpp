/*
 * Reads a season entry from JSON and picks the season to use when none has been chosen by flag or
 * number. The choice makes two passes over the list, so a flag outranks any number: with seasons 1
 * and 2, and 2 flagged, 2 is returned.
 */
#include "core/model/anime_season_model.h"

#include <stdexcept>

namespace zuvo {

AnimeSeasonModel AnimeSeasonModel::fromJson(const Json &json)
{
    json::expectObject(json, "AnimeSeasonModel");
    AnimeSeasonModel s;
    s.id = json::requireText(json, "id");
    s.seasonNumber = json::requireInt(json, "season_number");
    s.isDefault = json::optionalBool(json, "is_default").value_or(false);
    json::requireText(json, "title");
    json::optionalText(json, "description");
    return s;
}

AnimeSeasonModel AnimeSeasonModel::resolveDefault(const QList<AnimeSeasonModel> &seasons)
{
    if (seasons.isEmpty())
        throw std::out_of_range("No element");
    for (const AnimeSeasonModel &s : seasons) {
        if (s.isDefault)
            return s;
    }
    // The empty check above makes first() valid; the pointer refers into the caller's list until
    // the copy is returned.
    const AnimeSeasonModel *lowest = &seasons.first();
    for (const AnimeSeasonModel &s : seasons) {
        if (s.seasonNumber < lowest->seasonNumber)
            lowest = &s;
    }
    return *lowest;
}

} // namespace zuvo
