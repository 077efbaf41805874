#pragma once
#include "core/utils/json_read.h"

#include <optional>

namespace zuvo {

// The answer of every rating call, read tolerantly from whichever keys the service used.
struct UserRatingStatusModel
{
    bool hasRated = false;
    std::optional<double> score;
    std::optional<qint64> ratingId;
    // The anime's average after the call.
    std::optional<double> animeScore;

    // Never fails; a value that does not parse is absent.
    static UserRatingStatusModel fromJson(const Json &json);
    // The answer of a removal whose body is not an object.
    static UserRatingStatusModel notRated() { return {}; }

    bool operator==(const UserRatingStatusModel &) const = default;
};

} // namespace zuvo
