#pragma once
#include <QString>
#include <array>
#include <optional>

namespace zuvo {

class AppLocalizations;

// The seven catalogue rows of the home page, in fetch order.
enum class HomeListQuery {
    latestEpisode,
    latestAnime,
    latestDonghua,
    topRatedAnime,
    topRatedDonghua,
    popularAnime,
    popularDonghua,
};

inline constexpr std::array<HomeListQuery, 7> allHomeListQueries { HomeListQuery::latestEpisode,
    HomeListQuery::latestAnime, HomeListQuery::latestDonghua, HomeListQuery::topRatedAnime,
    HomeListQuery::topRatedDonghua, HomeListQuery::popularAnime, HomeListQuery::popularDonghua };

// The "sort" query value.
QString homeListSort(HomeListQuery query);
// The "type" query value, when the row filters by one.
std::optional<QString> homeListType(HomeListQuery query);
// "HomeListQuery.<name>".
QString toString(HomeListQuery query);
// The row's title and subtitle in the table's language.
QString homeListTitle(HomeListQuery query, const AppLocalizations &texts);
QString homeListSubtitle(HomeListQuery query, const AppLocalizations &texts);

} // namespace zuvo
