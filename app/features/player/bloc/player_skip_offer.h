#pragma once
// The one button the player offers over a skippable window: what it does and for which window.
#include "core/model/episode_segment_model.h"

#include <QList>
#include <optional>

namespace zuvo {

enum class PlayerSkipCtaKind { seekToEnd, goToNextEpisode, showPreview };

struct PlayerSkipCta
{
    EpisodeSkipWindow window;
    PlayerSkipCtaKind kind = PlayerSkipCtaKind::seekToEnd;
    // Only for showPreview: the preview's start.
    std::optional<qint64> seekToSeconds;

    bool operator==(const PlayerSkipCta &) const = default;
};

// Windows are the same offer place when type, start and end agree; the title does not count.
bool sameSkipWindow(const EpisodeSkipWindow &a, const EpisodeSkipWindow &b);

// What to offer inside `current`, given every window of the episode and whether a next episode
// exists; none for an ending that nothing skippable follows in the last episode.
std::optional<PlayerSkipCta> resolveCtaForWindow(
    const EpisodeSkipWindow &current, const QList<EpisodeSkipWindow> &windows, bool hasNextEpisode);

} // namespace zuvo
