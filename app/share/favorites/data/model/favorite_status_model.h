#pragma once
#include "core/utils/json_read.h"

#include <optional>

namespace zuvo {

// Whether one anime is a favourite of the viewer, read from the answers of the favourite calls.
struct FavoriteStatusModel
{
    bool isFavorite = false;
    // The favourite entry, needed to remove it.
    std::optional<qint64> favoriteId;

    // Never fails: the identifier is the first of favorite.id, favorite_id and id that reads as a
    // whole number; the flag is any of the answer's true booleans, else whether an id was found.
    static FavoriteStatusModel fromJson(const Json &json);

    bool operator==(const FavoriteStatusModel &) const = default;
};

} // namespace zuvo
