#pragma once
#include "share/catalogue/data/model/home_list_query.h"

#include <QString>

namespace zuvo {

// Which brand gradient a title is drawn with; the logic layer names it, the screens paint it.
enum class TitleGradient { none, primary, green, purple, blue, red };

// The in-memory argument of the full list of a home row.
struct HomeSectionListArgs
{
    HomeListQuery query = HomeListQuery::latestEpisode;
    // Already in the interface language.
    QString title;
    QString subtitle;
    TitleGradient gradient = TitleGradient::none;

    bool operator==(const HomeSectionListArgs &) const = default;
};

} // namespace zuvo
