/*
 * Translates a home row into the service's query values, a debug-style name and its localized
 * texts. Sort and type together tell the rows apart: an anime row and its donghua twin share a
 * sort value and differ only in type. A new row needs a case in each switch, a name in the table
 * of toString, and matching entries in the enum and allHomeListQueries.
 */
#include "share/catalogue/data/model/home_list_query.h"

#include "l10n/app_localizations.h"

namespace zuvo {

QString homeListSort(HomeListQuery query)
{
    // There is no default case, so a compiler can warn about an enumerator that is not handled.
    // The return after the switch covers only values outside the enum.
    switch (query) {
    case HomeListQuery::latestEpisode:
        return QStringLiteral("latest_episode");
    case HomeListQuery::latestAnime:
    case HomeListQuery::latestDonghua:
        return QStringLiteral("latest");
    case HomeListQuery::topRatedAnime:
    case HomeListQuery::topRatedDonghua:
        return QStringLiteral("top_rated");
    case HomeListQuery::popularAnime:
    case HomeListQuery::popularDonghua:
        return QStringLiteral("popular");
    }
    return {};
}

std::optional<QString> homeListType(HomeListQuery query)
{
    switch (query) {
    case HomeListQuery::latestEpisode:
        // This row mixes both kinds; without a value the "type" parameter is not sent.
        return std::nullopt;
    case HomeListQuery::latestAnime:
    case HomeListQuery::topRatedAnime:
    case HomeListQuery::popularAnime:
        return QStringLiteral("anime");
    case HomeListQuery::latestDonghua:
    case HomeListQuery::topRatedDonghua:
    case HomeListQuery::popularDonghua:
        return QStringLiteral("donghua");
    }
    return std::nullopt;
}

QString toString(HomeListQuery query)
{
    // Indexed by the enum's value, so the order must match the declaration: topRatedAnime is 3 and
    // picks the fourth name. Nothing checks the range.
    static const char *const names[] = { "latestEpisode", "latestAnime", "latestDonghua",
        "topRatedAnime", "topRatedDonghua", "popularAnime", "popularDonghua" };
    return QStringLiteral("HomeListQuery.") + QLatin1String(names[int(query)]);
}

QString homeListTitle(HomeListQuery query, const AppLocalizations &texts)
{
    // The texts come from the table passed in, so the result is fixed in that language and has to
    // be asked for again after a change.
    switch (query) {
    case HomeListQuery::latestEpisode:
        return texts.latestEpisodeTitle();
    case HomeListQuery::latestAnime:
        return texts.latestAnimeTitle();
    case HomeListQuery::latestDonghua:
        return texts.latestDonghuaTitle();
    case HomeListQuery::topRatedAnime:
        return texts.topRatedAnimeTitle();
    case HomeListQuery::topRatedDonghua:
        return texts.topRatedDonghuaTitle();
    case HomeListQuery::popularAnime:
        return texts.popularAnimeTitle();
    case HomeListQuery::popularDonghua:
        return texts.popularDonghuaTitle();
    }
    return {};
}

QString homeListSubtitle(HomeListQuery query, const AppLocalizations &texts)
{
    switch (query) {
    case HomeListQuery::latestEpisode:
        return texts.latestEpisodeSubtitle();
    case HomeListQuery::latestAnime:
        return texts.latestAnimeSubtitle();
    case HomeListQuery::latestDonghua:
        return texts.latestDonghuaSubtitle();
    case HomeListQuery::topRatedAnime:
        return texts.topRatedAnimeSubtitle();
    case HomeListQuery::topRatedDonghua:
        return texts.topRatedDonghuaSubtitle();
    case HomeListQuery::popularAnime:
        return texts.popularAnimeSubtitle();
    case HomeListQuery::popularDonghua:
        return texts.popularDonghuaSubtitle();
    }
    return {};
}

} // namespace zuvo
