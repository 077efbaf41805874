/*
 * Looks up episodes in the list carried by the player info, either by identifier or as the one
 * following a given episode. Results are copies, so they stay valid when the list changes.
 */
#include "share/playback/data/model/player_info.h"

#include <algorithm>

namespace zuvo {

std::optional<AnimeEpisodeModel> HardSubPlayerInfo::episodeById(
    const std::optional<QString> &id) const
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const AnimeEpisodeModel &episode : episodes) {
        if (episode.id == *id)
            return episode;
    }
    return std::nullopt;
}

std::optional<AnimeEpisodeModel> HardSubPlayerInfo::nextEpisodeAfter(
    const std::optional<QString> &id) const
{
    if (episodes.isEmpty())
        return std::nullopt;
    // Sorts a copy, leaving the stored order as it is. The sort is stable, so episodes with the
    // same number keep their list order.
    QList<AnimeEpisodeModel> sorted = episodes;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const AnimeEpisodeModel &a, const AnimeEpisodeModel &b) {
            return a.episodeNumber < b.episodeNumber;
        });
    qsizetype index = -1;
    if (id && !id->isEmpty()) {
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            if (sorted[i].id == *id) {
                index = i;
                break;
            }
        }
    }
    // With episodes listed as 3, 1, 2, the one after 1 is 2. If 2 is not playable online the
    // answer is none, even when 3 is.
    if (index >= 0 && index + 1 < sorted.size()) {
        const AnimeEpisodeModel &candidate = sorted[index + 1];
        if (candidate.isPlayableOnline())
            return candidate;
        return std::nullopt;
    }
    const std::optional<AnimeEpisodeModel> current = episodeById(id);
    if (!current)
        return std::nullopt;
    for (const AnimeEpisodeModel &episode : sorted) {
        if (episode.episodeNumber > current->episodeNumber && episode.isPlayableOnline())
            return episode;
    }
    return std::nullopt;
}

} // namespace zuvo
