/*
 * Plain value holding a genre's id and label, compared field by field.
 */
#pragma once

#include <QString>

namespace zuvo {

struct AnimeGenre
{
    QString id;
    QString label;

    bool operator==(const AnimeGenre &) const = default;
};

} // namespace zuvo
