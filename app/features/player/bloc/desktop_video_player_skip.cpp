// The player state's skip offers, the end of an episode and the move to the next episode.
#include "core/db/settings_readers.h"
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/player_watch_progress.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

void skipLogFailure(const char *step, const std::exception &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + QString::fromUtf8(error.what());
}

qint64 skipWholeSeconds(std::chrono::milliseconds value)
{
    // Cuts the fraction off: 90999 ms is second 90.
    return value.count() / 1000;
}

} // namespace

// Works out the offer for a position: finds the window it lies in, notes when that window was
// entered, and lets setSkipOffer publish the result. Outside any skippable window the whole offer
// state is cleared.
void DesktopVideoPlayerState::updateSkipOffer(ms position, ms duration)
{
    // After the end the engine rests a second before it and the poll keeps coming: an offer
    // raised there would sit under the ended overlay and cancel its move.
    if (m_episodeEnded)
        return;
    if (!readyForSkip) {
        clearSkipOfferState();
        return;
    }
    // A duration under one second is passed on as unknown rather than as zero.
    const std::optional<qint64> durationSeconds = duration >= std::chrono::seconds(1)
        ? std::optional<qint64>(skipWholeSeconds(duration))
        : std::nullopt;
    const QList<EpisodeSkipWindow> windows = hardSubInfo
        ? resolveEpisodeSkipWindows(
            durationSeconds, hardSubInfo->endTime, hardSubInfo->startTime, hardSubInfo->segments)
        : QList<EpisodeSkipWindow> {};
    const qint64 p = skipWholeSeconds(position);
    const EpisodeSkipWindow *current = nullptr;
    for (const EpisodeSkipWindow &window : windows) {
        // The end is exclusive: a window from 10 to 90 holds second 89 but not 90, so a skip to
        // its end doesn't raise the same offer again. The first match wins.
        if (window.skippable && window.start <= p && p < window.end) {
            current = &window;
            break;
        }
    }
    if (!current) {
        clearSkipOfferState();
        return;
    }
    // The entry second is stamped only when the window changes; later ticks inside it keep the
    // first stamp, which the hiding below counts from.
    if (!offeredSkipWindow || !sameSkipWindow(*offeredSkipWindow, *current)) {
        offeredSkipWindow = *current;
        skipWindowEnteredAtSeconds = p;
    }
    std::optional<PlayerSkipCta> offer = resolveCtaForWindow(*current, windows);
    // With the controls hidden, the offer goes away after its time in the window. Only the offer
    // is dropped, not the window or its stamp, so it returns as soon as the controls are shown. A
    // next-episode offer hidden this way loses its countdown too, because setSkipOffer cancels the
    // timer for an empty offer.
    if (offer && !m_controlsVisible && p >= *skipWindowEnteredAtSeconds + kSkipOfferHiddenSeconds)
        offer.reset();
    setSkipOffer(offer);
}

void DesktopVideoPlayerState::onControlsVisibleChangedForSkip()
{
    // Runs again on the last known position, so the offer follows the controls at once instead of
    // at the next position update.
    updateSkipOffer(m_position, m_duration);
}

std::optional<PlayerSkipCta> DesktopVideoPlayerState::resolveCtaForWindow(
    const EpisodeSkipWindow &window, const QList<EpisodeSkipWindow> &windows) const
{
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    return zuvo::resolveCtaForWindow(window, windows, nextEpisode().has_value());
}

// Called with the same offer on tick after tick, so it signals only a real change and restarts the
// countdown only when the kind or the window differs.
void DesktopVideoPlayerState::setSkipOffer(std::optional<PlayerSkipCta> offer)
{
    if (!offer) {
        cancelGoToNextAutoTimer();
        if (m_skipOffer) {
            m_skipOffer.reset();
            emit skipOfferChanged();
        }
        return;
    }
    // Kept because m_skipOffer is overwritten before the comparison that decides about the timer.
    const std::optional<PlayerSkipCta> previous = m_skipOffer;
    if (previous != offer) {
        m_skipOffer = offer;
        emit skipOfferChanged();
    }
    if (!previous || previous->kind != offer->kind
        || !sameSkipWindow(previous->window, offer->window))
        cancelGoToNextAutoTimer();
    syncGoToNextAutoTimer(*offer);
}

// Goes further than an empty setSkipOffer: the window and its entry second are forgotten too, so
// entering the same window again starts its visible time anew.
void DesktopVideoPlayerState::clearSkipOfferState()
{
    offeredSkipWindow.reset();
    skipWindowEnteredAtSeconds.reset();
    cancelGoToNextAutoTimer();
    if (m_skipOffer) {
        m_skipOffer.reset();
        emit skipOfferChanged();
    }
}

void DesktopVideoPlayerState::syncGoToNextAutoTimer(const PlayerSkipCta &offer)
{
    if (offer.kind != PlayerSkipCtaKind::goToNextEpisode) {
        cancelGoToNextAutoTimer();
        return;
    }
    // A countdown already running is left alone; restarting it on each position update would keep
    // it from ever firing.
    if (!autoNextPending())
        startAutoNextTimer();
}

void DesktopVideoPlayerState::cancelGoToNextAutoTimer()
{
    m_autoNextTimer.reset();
}

// One timer for the offer and the end of playback; each re-checks its own reason when it fires.
void DesktopVideoPlayerState::startAutoNextTimer()
{
    QPointer<DesktopVideoPlayerState> self(this);
    m_autoNextTimer = m_deps.clock->createTimer(false, [self] {
        if (!self || !self->isLive())
            return;
        const bool offered
            = self->m_skipOffer && self->m_skipOffer->kind == PlayerSkipCtaKind::goToNextEpisode;
        if (!self->m_episodeEnded && !offered)
            return;
        // The move cancels the timer; it stays alive until this callback has returned.
        self->m_firedAutoNextTimer = std::move(self->m_autoNextTimer);
        emit self->autoNextRequested();
        detach(self->goToNextEpisode(), "move to the next episode");
    });
    m_autoNextTimer->start(std::chrono::milliseconds(kAutoNextMs));
}

std::optional<AnimeEpisodeModel> DesktopVideoPlayerState::nextEpisode() const
{
    // Without online info there is no episode list, so local playback has no next episode.
    if (!hardSubInfo)
        return std::nullopt;
    return hardSubInfo->nextEpisodeAfter(episodeId);
}

// Carries out the pressed offer: moves to the next episode, or seeks. A preview offer without a
// seek second makes no seek, yet the offer is still cleared.
QCoro::Task<void> DesktopVideoPlayerState::onSkipCtaPressed(PlayerSkipCta offer)
{
    if (offer.kind == PlayerSkipCtaKind::goToNextEpisode) {
        co_await goToNextEpisode();
        co_return;
    }
    std::optional<ms> target;
    if (offer.kind == PlayerSkipCtaKind::showPreview) {
        if (offer.seekToSeconds)
            target = std::chrono::seconds(*offer.seekToSeconds);
    } else {
        target = std::chrono::seconds(offer.window.end);
        try {
            // The window's end may lie past the file: an end of 1440 s in a file of 1438.5 s
            // becomes 1438.5 s. If the duration can't be read, the window's end is used as it is.
            const ms duration = m_player ? m_player->duration() : ms(0);
            if (duration > ms(0) && duration < *target)
                target = duration;
        } catch (const std::exception &error) {
            skipLogFailure("Read duration for skip failed: ", error);
        }
    }
    if (target) {
        // A skip is a manual seek: it ends any chase of a start target.
        dropPendingSeek();
        setPosition(*target);
        detach(seekPlayer(*target), "skip seek");
    }
    clearSkipOfferState();
    restartHideTimer();
}

// Switches episodes in place, on the same engine and screen. The old episode is paused and its
// tracker closed first, then the fields are swapped and the new sources requested.
QCoro::Task<void> DesktopVideoPlayerState::goToNextEpisode()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (exiting || switchingEpisode)
        co_return;
    const std::optional<AnimeEpisodeModel> next = nextEpisode();
    if (!next || !next->isPlayableOnline())
        co_return;
    // Raised before the first await, so a second press or the timer returns at the guard while the
    // switch is under way.
    switchingEpisode = true;
    cancelGoToNextAutoTimer();
    setSkipOffer(std::nullopt);
    setEpisodeEnded(false);
    // The old episode stops where it is, so its tracker closes on its real position and no
    // later position of it reaches the new episode's records.
    co_await pausePlayer();
    if (!self)
        co_return;
    // Read before the reload replaces the sources, so the new episode can take up the quality
    // chosen in the old one.
    const QualityEntryPtr selected = m_selection->selectedQuality();
    const std::optional<QString> label
        = selected ? std::optional<QString>(selected->label) : std::nullopt;
    if (auto progress = m_deps.watchProgress) {
        progress->shownPosition = m_position;
        try {
            // Awaited before progress->episodeId changes below, so the old episode's last position
            // is closed under its own id.
            co_await progress->closeWatchProgressTracker();
        } catch (const std::exception &error) {
            skipLogFailure("Close watch progress before next episode failed: ", error);
        }
        if (!self)
            co_return;
    }
    if (!isLive())
        co_return;

    const bool persian = SettingsReaders::language(m_deps.boxStore) == QLatin1String("fa");
    episodeId = next->id;
    playbackTitle = episodePlayerTitle(*next, persian);
    // Qualities, segments and times come from the next episode; the title and the episode list are
    // carried over, since nextEpisode needs that list to find the one after. No start position is
    // passed, so the episode begins at zero.
    hardSubInfo = std::make_shared<HardSubPlayerInfo>(next->qualities, next->jsonPlayer,
        std::nullopt, next->segments, next->startTime, next->endTime, hardSubInfo->animeTitle,
        hardSubInfo->episodes);

    m_pendingSeek.reset();
    m_selection->carriedQualityLabel = label;
    m_selection->reloadOnSources = true;
    m_selection->serverForced = true;
    readyForSkip = false;
    clearSkipOfferState();
    clearPlaybackError();
    setPosition(ms(0));
    setDuration(ms(0));
    setBuffering(true);
    setPlaying(false);
    // Any open of the old episode still under way no longer counts, nor do its positions.
    ++openGeneration;
    // The engine may still report positions of the old file; they are ignored until openPlayback
    // lowers this flag.
    m_awaitingEpisodeSources = true;
    if (m_player) {
        try {
            co_await m_player->stop();
        } catch (const std::exception &error) {
            skipLogFailure("Stop before next episode failed: ", error);
        }
        if (!self || !isLive())
            co_return;
    }
    if (auto progress = m_deps.watchProgress) {
        progress->resetDownloadPosition();
        // The id and the reset fields have to be in place before the tracker starts, or it would
        // begin with the old episode's values.
        progress->episodeId = episodeId.value_or(QString());
        progress->shownPosition = ms(0);
        progress->playing = false;
        progress->buffering = true;
        try {
            co_await progress->initWatchProgressTracker();
        } catch (const std::exception &error) {
            skipLogFailure("Start watch progress for next episode failed: ", error);
        }
        if (!self)
            co_return;
    }
    if (!isLive())
        co_return;
    emit episodeSwitched();
    requestSources();
    restartHideTimer();
    switchingEpisode = false;
}

QCoro::Task<void> DesktopVideoPlayerState::watchEpisodeAgain()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (!isLive())
        co_return;
    cancelGoToNextAutoTimer();
    // Must come down before playback resumes, because updateSkipOffer raises no offers while the
    // episode counts as ended.
    setEpisodeEnded(false);
    clearSkipOfferState();
    clearPlaybackError();
    m_pendingSeek.reset();
    co_await seekPlayer(ms(0));
    if (!self || !isLive())
        co_return;
    co_await playPlayer();
    if (!self || !isLive())
        co_return;
    // Set again after the awaits, as a position reported during them may have replaced the zero.
    setPosition(ms(0));
    setPlaying(true);
    safeWakelock(true);
    syncTracker();
    restartHideTimer();
}

} // namespace zuvo
