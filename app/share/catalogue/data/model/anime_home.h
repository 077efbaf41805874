#pragma once
#include "core/model/anime_model.h"
#include "share/catalogue/data/model/home_list_query.h"

#include <QList>
#include <array>

namespace zuvo {

// The seven catalogue rows, one list per query, in declaration order.
struct AnimeHomeModel
{
    std::array<QList<AnimeModel>, 7> rows;

    const QList<AnimeModel> &list(HomeListQuery query) const { return rows[size_t(query)]; }
    QList<AnimeModel> &list(HomeListQuery query) { return rows[size_t(query)]; }

    bool operator==(const AnimeHomeModel &) const = default;
};

} // namespace zuvo
