// The session's moves between episodes: pressing the skip button, the move to the next episode
// and watching the ended episode again.
#include "core/db/settings_readers.h"
#include "core/model/episode_segment_model.h"
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/player_watch_progress.h"
#include "l10n/app_localizations.h"
#include "share/playback/episode_titles.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

void skipLogFailure(const char *step, const std::exception &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + QString::fromUtf8(error.what());
}

} // namespace

QString DesktopVideoPlayerState::episodePlayerTitle(
    const AnimeEpisodeModel &episode, bool persian) const
{
    const QString anime
        = m_hardSubInfo ? m_hardSubInfo->animeTitle.value_or(QString()).trimmed() : QString();
    if (anime.isEmpty() || !m_mounted)
        return m_playbackTitle;
    return episodePlaybackTitle(AppLocalizations::forPersian(persian), anime, episode.seasonNumber,
        episode.episodeNumber, episode.episodeNumberEnd);
}

std::optional<AnimeEpisodeModel> DesktopVideoPlayerState::nextEpisode() const
{
    if (!m_hardSubInfo)
        return std::nullopt;
    return m_hardSubInfo->nextEpisodeAfter(m_episodeId);
}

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
            const ms duration = m_player ? m_player->duration() : ms(0);
            if (duration > ms(0) && duration < *target)
                target = duration;
        } catch (const std::exception &error) {
            skipLogFailure("Read duration for skip failed: ", error);
        }
    }
    // A skip is a manual seek: it ends any chase of a start target.
    if (target)
        seekByUser(*target, "skip seek");
    m_skip.clearSkipOfferState();
    restartHideTimer();
}

QCoro::Task<void> DesktopVideoPlayerState::goToNextEpisode()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (m_exiting || m_switchingEpisode)
        co_return;
    const std::optional<AnimeEpisodeModel> next = nextEpisode();
    if (!next || !next->isPlayableOnline())
        co_return;
    m_switchingEpisode = true;
    m_skip.cancelGoToNextAutoTimer();
    m_skip.setSkipOffer(std::nullopt);
    setEpisodeEnded(false);
    // The old episode stops where it is, and its tracker closes on the position shown. The engine
    // takes its commands in the order given: the pause is ahead of the next file without the move
    // waiting for its reply.
    detach(pausePlayer(), "pause before the next episode");
    const QualityEntryPtr selected = m_selection->selectedQuality();
    const std::optional<QString> label
        = selected ? std::optional<QString>(selected->label) : std::nullopt;
    if (auto progress = m_deps.watchProgress) {
        progress->shownPosition = m_position;
        // The old episode's last report goes out before anything of the next one; its answer is
        // not waited for.
        try {
            co_await progress->sendOffWatchProgressTracker();
        } catch (const std::exception &error) {
            skipLogFailure("Close watch progress before next episode failed: ", error);
        }
        if (!self)
            co_return;
    }
    if (!isLive())
        co_return;

    const bool persian = SettingsReaders::language(m_deps.boxStore) == QLatin1String("fa");
    m_episodeId = next->id;
    m_playbackTitle = episodePlayerTitle(*next, persian);
    // It starts where the list would start it: a move the viewer did not aim at a position
    // keeps the one the episode saved.
    const std::optional<qint64> resume = resolveSafeResumeSeconds(next->durationSeconds(),
        next->endTime,
        next->watchProgress ? std::optional<qint64>(next->watchProgress->positionSeconds)
                            : std::nullopt,
        next->segments);
    m_hardSubInfo = std::make_shared<HardSubPlayerInfo>(next->qualities, next->jsonPlayer, resume,
        next->segments, next->startTime, next->endTime, m_hardSubInfo->animeTitle,
        m_hardSubInfo->episodes);
    const ms start = resume ? std::chrono::seconds(*resume) : ms(0);

    m_seekChase.setPendingSeek(start > ms(0) ? std::optional<ms>(start) : std::nullopt);
    m_selection->carriedQualityLabel = label;
    m_selection->reloadOnSources = true;
    m_selection->serverForced = true;
    m_skip.resetReadyForSkip();
    m_skip.clearSkipOfferState();
    clearPlaybackError();
    setPosition(start);
    setDuration(ms(0));
    setBuffering(true);
    setPlaying(false);
    // Any open of the old episode still under way no longer counts, nor do its positions. The
    // engine lets the old file go before it takes the next one; the open need not wait for that.
    ++m_openGeneration;
    m_awaitingEpisodeSources = true;
    if (m_player)
        detach(callEngine("Stop before next episode failed: ", &IPlaybackEngine::stop),
            "stop before the next episode");
    if (auto progress = m_deps.watchProgress) {
        progress->resetDownloadPosition();
        progress->episodeId = m_episodeId.value_or(QString());
        progress->shownPosition = start;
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
    m_switchingEpisode = false;
}

QCoro::Task<void> DesktopVideoPlayerState::watchEpisodeAgain()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (!isLive())
        co_return;
    m_skip.cancelGoToNextAutoTimer();
    setEpisodeEnded(false);
    m_skip.clearSkipOfferState();
    clearPlaybackError();
    m_seekChase.setPendingSeek(std::nullopt);
    co_await seekPlayer(ms(0));
    if (!self || !isLive())
        co_return;
    co_await playPlayer();
    if (!self || !isLive())
        co_return;
    setPosition(ms(0));
    setPlaying(true);
    safeWakelock(true);
    syncTracker();
    restartHideTimer();
}

} // namespace zuvo
