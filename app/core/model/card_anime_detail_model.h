#pragma once

#include <QString>

namespace zuvo {

// One info card of the detail page as shown: its caption, icon asset path and value.
struct CardAnimeDetailModel
{
    QString title;
    QString icon;
    QString detail;

    bool operator==(const CardAnimeDetailModel &) const = default;
};

} // namespace zuvo
