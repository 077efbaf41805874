#pragma once
// The skip button's offer while the episode plays: which window the position is in, when that
// window was entered (the offer hides a few seconds in when the chrome is hidden), whether the
// current open has started playing, and the ten-second move to the next episode that an offer to
// go on (or the end of the episode) starts. Its own piece: the offer's bookkeeping changes only
// here; the move itself is the session's.
#include "core/model/episode_segment_model.h"
#include "core/utils/clock.h"
#include "features/player/bloc/player_skip_offer.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace zuvo {

class DesktopVideoPlayerState;

class PlayerSkipOffers : public QObject
{
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;

    static constexpr qint64 kAutoNextMs = 10000;
    // With the chrome hidden an offer shows for this long after its window starts.
    static constexpr qint64 kSkipOfferHiddenSeconds = 5;

    explicit PlayerSkipOffers(DesktopVideoPlayerState &state);

    std::optional<PlayerSkipCta> skipOffer() const { return m_skipOffer; }
    bool readyForSkip() const { return m_readyForSkip; }
    bool autoNextPending() const { return m_autoNextTimer && m_autoNextTimer->isActive(); }

    void updateSkipOffer(ms position, ms duration);
    // The chrome's visibility decides whether an offer past its first seconds stays.
    void onControlsVisibleChangedForSkip();
    void setSkipOffer(std::optional<PlayerSkipCta> offer);
    void clearSkipOfferState();
    // Playback of the current open started: offers may appear.
    void markPlayerReadyForSkip();
    // A new open (or episode) has not started playing yet.
    void resetReadyForSkip() { m_readyForSkip = false; }
    void startAutoNextTimer();
    void cancelGoToNextAutoTimer() { m_autoNextTimer.reset(); }

private:
    std::optional<PlayerSkipCta> resolveCtaForWindow(
        const EpisodeSkipWindow &window, const QList<EpisodeSkipWindow> &windows) const;
    void syncGoToNextAutoTimer(const PlayerSkipCta &offer);

    DesktopVideoPlayerState &m_state;
    std::optional<PlayerSkipCta> m_skipOffer;
    std::optional<EpisodeSkipWindow> m_offeredSkipWindow;
    std::optional<qint64> m_skipWindowEnteredAtSeconds;
    bool m_readyForSkip = false;
    std::unique_ptr<ITimer> m_autoNextTimer;
    std::unique_ptr<ITimer> m_firedAutoNextTimer;
};

} // namespace zuvo
