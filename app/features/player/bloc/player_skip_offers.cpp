/*
 * Turns each position update into the offer to show and keeps the automatic move to the next
 * episode in step with it. updateSkipOffer finds the window around the position, asks for its
 * button and passes the result to setSkipOffer, which signals changes and starts or cancels the
 * timer. Nothing is offered until markPlayerReadyForSkip has run for the current open. The same
 * timer serves the end of playback, so its callback checks the state again before moving on.
 */
#include "features/player/bloc/player_skip_offers.h"

#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QPointer>

namespace zuvo {

namespace {

qint64 skipWholeSeconds(std::chrono::milliseconds value)
{
    return value.count() / 1000;
}

} // namespace

PlayerSkipOffers::PlayerSkipOffers(DesktopVideoPlayerState &state)
    : m_state(state)
{
}

void PlayerSkipOffers::markPlayerReadyForSkip()
{
    if (m_readyForSkip)
        return;
    // Set before the update, which would otherwise clear the offer state and return.
    m_readyForSkip = true;
    updateSkipOffer(m_state.position(), m_state.duration());
}

void PlayerSkipOffers::updateSkipOffer(ms position, ms duration)
{
    // After the end the engine rests a second before it and the poll keeps coming: an offer
    // raised there would sit under the ended overlay and cancel its move.
    if (m_state.episodeEnded())
        return;
    if (!m_readyForSkip) {
        clearSkipOfferState();
        return;
    }
    // A length under one second is passed on as unknown rather than as zero.
    const std::optional<qint64> durationSeconds = duration >= std::chrono::seconds(1)
        ? std::optional<qint64>(skipWholeSeconds(duration))
        : std::nullopt;
    const std::shared_ptr<HardSubPlayerInfo> info = m_state.hardSubInfo();
    const QList<EpisodeSkipWindow> windows = info
        ? resolveEpisodeSkipWindows(durationSeconds, info->endTime, info->startTime, info->segments)
        : QList<EpisodeSkipWindow> {};
    const qint64 p = skipWholeSeconds(position);
    const EpisodeSkipWindow *current = nullptr;
    for (const EpisodeSkipWindow &window : windows) {
        // The end is exclusive: a window from 80 to 90 covers the seconds 80 to 89.
        if (window.skippable && window.start <= p && p < window.end) {
            current = &window;
            break;
        }
    }
    if (!current) {
        clearSkipOfferState();
        return;
    }
    // The entry second is taken once per window, so later updates inside the same window do not
    // restart the count.
    if (!m_offeredSkipWindow || !sameSkipWindow(*m_offeredSkipWindow, *current)) {
        m_offeredSkipWindow = *current;
        m_skipWindowEnteredAtSeconds = p;
    }
    std::optional<PlayerSkipCta> offer = resolveCtaForWindow(*current, windows);
    // Entered at 80 with the controls hidden, the offer goes at 85. The window and its entry
    // second are kept, so showing the controls brings the offer back and hiding them again removes
    // it at once.
    if (offer && !m_state.controlsVisible()
        && p >= *m_skipWindowEnteredAtSeconds + kSkipOfferHiddenSeconds)
        offer.reset();
    setSkipOffer(offer);
}

void PlayerSkipOffers::onControlsVisibleChangedForSkip()
{
    updateSkipOffer(m_state.position(), m_state.duration());
}

std::optional<PlayerSkipCta> PlayerSkipOffers::resolveCtaForWindow(
    const EpisodeSkipWindow &window, const QList<EpisodeSkipWindow> &windows) const
{
    // The qualification is needed: inside the class, the member of the same name hides the free
    // function.
    return zuvo::resolveCtaForWindow(window, windows, m_state.nextEpisode().has_value());
}

void PlayerSkipOffers::setSkipOffer(std::optional<PlayerSkipCta> offer)
{
    if (!offer) {
        // Withdrawing an offer also stops its countdown, even when none was shown.
        cancelGoToNextAutoTimer();
        if (m_skipOffer) {
            m_skipOffer.reset();
            emit m_state.skipOfferChanged();
        }
        return;
    }
    const std::optional<PlayerSkipCta> previous = m_skipOffer;
    if (previous != offer) {
        m_skipOffer = offer;
        emit m_state.skipOfferChanged();
    }
    // Another kind or window gets its own full ten seconds; a repeat of the same offer leaves the
    // running countdown alone.
    if (!previous || previous->kind != offer->kind
        || !sameSkipWindow(previous->window, offer->window))
        cancelGoToNextAutoTimer();
    syncGoToNextAutoTimer(*offer);
}

void PlayerSkipOffers::clearSkipOfferState()
{
    m_offeredSkipWindow.reset();
    m_skipWindowEnteredAtSeconds.reset();
    cancelGoToNextAutoTimer();
    if (m_skipOffer) {
        m_skipOffer.reset();
        emit m_state.skipOfferChanged();
    }
}

void PlayerSkipOffers::syncGoToNextAutoTimer(const PlayerSkipCta &offer)
{
    if (offer.kind != PlayerSkipCtaKind::goToNextEpisode) {
        cancelGoToNextAutoTimer();
        return;
    }
    // Position updates repeat the same offer, and starting again on each would keep pushing the
    // move back.
    if (!autoNextPending())
        startAutoNextTimer();
}

// One timer for the offer and the end of playback; each re-checks its own reason when it fires.
void PlayerSkipOffers::startAutoNextTimer()
{
    QPointer<PlayerSkipOffers> self(this);
    // Assigning here replaces an earlier timer. The guarded pointer covers a callback that comes
    // after this object is gone.
    m_autoNextTimer = m_state.clock().createTimer(false, [self] {
        if (!self || !self->m_state.isLive())
            return;
        const bool offered
            = self->m_skipOffer && self->m_skipOffer->kind == PlayerSkipCtaKind::goToNextEpisode;
        // Either reason is enough, the ended episode or a standing offer to go on; with neither
        // left, the timer fires without effect.
        if (!self->m_state.episodeEnded() && !offered)
            return;
        // The move cancels the timer; it stays alive until this callback has returned.
        self->m_firedAutoNextTimer = std::move(self->m_autoNextTimer);
        emit self->m_state.autoNextRequested();
        detach(self->m_state.goToNextEpisode(), "move to the next episode");
    });
    m_autoNextTimer->start(std::chrono::milliseconds(kAutoNextMs));
}

} // namespace zuvo
