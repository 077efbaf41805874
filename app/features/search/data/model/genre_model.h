#pragma once
#include "core/utils/json_read.h"

#include <QString>

namespace zuvo {

// A genre of the catalogue: its identifier and its label in the asked language.
struct GenreModel
{
    QString id;
    QString label;

    // A missing or null member is the empty text; any other non-text value fails the read.
    static GenreModel fromJson(const Json &json);

    bool operator==(const GenreModel &) const = default;
};

} // namespace zuvo
