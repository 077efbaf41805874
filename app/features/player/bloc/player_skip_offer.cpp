/*
 * Picks the button for a skippable window from its type, the windows after it and whether another
 * episode follows. Moving on to the next episode takes precedence for endings and previews, and
 * only an ending needs to look at what comes later.
 */
#include "features/player/bloc/player_skip_offer.h"

namespace zuvo {

bool sameSkipWindow(const EpisodeSkipWindow &a, const EpisodeSkipWindow &b)
{
    return a.type == b.type && a.start == b.start && a.end == b.end;
}

std::optional<PlayerSkipCta> resolveCtaForWindow(
    const EpisodeSkipWindow &current, const QList<EpisodeSkipWindow> &windows, bool hasNextEpisode)
{
    const bool ending = current.type == EpisodeSegmentType::ending;
    if ((ending || current.type == EpisodeSegmentType::preview) && hasNextEpisode)
        return PlayerSkipCta { current, PlayerSkipCtaKind::goToNextEpisode, std::nullopt };
    if (ending) {
        const EpisodeSkipWindow *after = nullptr;
        for (const EpisodeSkipWindow &window : windows) {
            if (window.skippable && !sameSkipWindow(window, current)
                && window.start >= current.end) {
                // The first match in list order decides; one starting exactly at the ending's end
                // qualifies.
                after = &window;
                break;
            }
        }
        if (!after)
            return std::nullopt;
        if (after->type == EpisodeSegmentType::preview)
            return PlayerSkipCta { current, PlayerSkipCtaKind::showPreview, after->start };
    }
    // Left for other types, a preview without a next episode, and an ending followed by something
    // other than a preview.
    return PlayerSkipCta { current, PlayerSkipCtaKind::seekToEnd, std::nullopt };
}

} // namespace zuvo
