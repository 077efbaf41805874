#pragma once

#include "core/utils/json_read.h"

#include <QString>

#include <optional>

namespace zuvo {

// One row of an anime's info section.
struct AnimeInfoCardModel
{
    std::optional<QString> key {};
    QString title;
    QString value;
    std::optional<QString> icon {};

    static AnimeInfoCardModel fromJson(const Json &json);
    // "key" and "icon" only when present, "title" only when not empty, "value" always.
    Json toJson() const;

    bool operator==(const AnimeInfoCardModel &) const = default;
};

} // namespace zuvo
