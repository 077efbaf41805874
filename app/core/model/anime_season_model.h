#pragma once

#include "core/utils/json_read.h"

#include <QList>
#include <QString>

namespace zuvo {

struct AnimeSeasonModel
{
    QString id;
    qint64 seasonNumber = 0;
    bool isDefault = false;

    // "title" (required text) and "description" (optional text) are checked but not kept.
    static AnimeSeasonModel fromJson(const Json &json);
    // The first season flagged default, else the lowest number (the earlier on a tie).
    // Throws std::out_of_range for an empty list.
    static AnimeSeasonModel resolveDefault(const QList<AnimeSeasonModel> &seasons);

    bool operator==(const AnimeSeasonModel &) const = default;
};

} // namespace zuvo
