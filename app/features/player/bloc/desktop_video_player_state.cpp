/*
 * Runs one player session: creates the engine, turns its events into observable fields and opens
 * the sources the loader delivers. initState sets everything up and calls requestSources; a local
 * path in the answer goes straight to openPlayback, while online qualities go to the selection.
 * Engine streams and a repeating poll both bring positions to onEnginePosition, which updates the
 * shown position, the watch progress and the skip offers. Play, pause, seek and rate commands
 * share callEngine, which logs failures and may show them. Coroutines can outlive the state or the
 * open they belong to, so they check a QPointer, the live state or the open generation after
 * awaiting.
 */
#include "features/player/bloc/desktop_video_player_state.h"

#include "core/desktop/wake_lock.h"
#include "core/model/episode_segment_model.h"
#include "core/network/service_origin.h"
#include "core/utils/detach.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <cmath>

namespace zuvo {

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

void stateLogFailure(const char *step, const QString &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + error;
}

QString textOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

qint64 wholeSeconds(milliseconds value)
{
    return value.count() / 1000;
}

} // namespace

// The helpers take their dependencies from m_deps, not from the parameter, which has already been
// moved from; m_deps therefore has to be declared before them.
DesktopVideoPlayerState::DesktopVideoPlayerState(
    RouteInput route, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_route(std::move(route))
    , m_volumeControl(*this, m_deps.systemVolume)
    , m_enhance(*this, m_deps.boxStore)
{
    // The timers are created through m_deps.clock without a null check, so a default is filled in
    // here.
    if (!m_deps.clock)
        m_deps.clock = SystemClock::instance();
    std::optional<QString> localPath;
    if (auto *local = dynamic_cast<LocalPlayerInfo *>(m_route.info.get()))
        localPath = local->localVideoPath;
    const bool hardSub = dynamic_cast<HardSubPlayerInfo *>(m_route.info.get()) != nullptr;
    m_selection
        = new ServerQualitySelection(this, m_deps.servers, hardSub, localPath, nullptr, this);
}

DesktopVideoPlayerState::~DesktopVideoPlayerState()
{
    // Comes before the check of m_releasing, because disposing starts the engine's release and
    // that is what fills it.
    if (m_mounted)
        dispose();
    // A release still suspended has left its engine here; disposal is requested directly, since
    // the state can no longer wait for that task.
    if (auto engine = std::exchange(m_releasing, nullptr))
        detach(engine->dispose(), "dispose player on teardown");
}

// Builds a setter that ignores an equal value, so repeated polls and stream events signal only
// real changes. The member is assigned before the signal, so a slot that reads it sees the new
// value.
#define ZUVO_OBSERVABLE_SETTER(Name, member, signal)                                               \
    void DesktopVideoPlayerState::Name(decltype(member) value)                                     \
    {                                                                                              \
        if (member == value)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        emit signal;                                                                               \
    }

ZUVO_OBSERVABLE_SETTER(setControlsVisible, m_controlsVisible, controlsVisibleChanged(value))
ZUVO_OBSERVABLE_SETTER(setVideoFit, m_videoFit, videoFitChanged())
ZUVO_OBSERVABLE_SETTER(setSpeedBadgeVisible, m_speedBadgeVisible, speedBadgeVisibleChanged(value))
ZUVO_OBSERVABLE_SETTER(setPlaybackSpeed, m_playbackSpeed, playbackSpeedChanged(value))
ZUVO_OBSERVABLE_SETTER(setVolume, m_volume, volumeChanged(value))
ZUVO_OBSERVABLE_SETTER(
    setVideoEnhanceEnabled, m_videoEnhanceEnabled, videoEnhanceEnabledChanged(value))
ZUVO_OBSERVABLE_SETTER(setPlaybackError, m_playbackError, playbackErrorChanged())
ZUVO_OBSERVABLE_SETTER(
    setSeekFeedbackVisible, m_seekFeedbackVisible, seekFeedbackVisibleChanged(value))
ZUVO_OBSERVABLE_SETTER(setSeekFeedbackTarget, m_seekFeedbackTarget, seekFeedbackTargetChanged())
ZUVO_OBSERVABLE_SETTER(setEpisodeEnded, m_episodeEnded, episodeEndedChanged(value))
ZUVO_OBSERVABLE_SETTER(setPosition, m_position, positionChanged())
ZUVO_OBSERVABLE_SETTER(setDuration, m_duration, durationChanged())
ZUVO_OBSERVABLE_SETTER(setPlaying, m_playing, playingChanged(value))
ZUVO_OBSERVABLE_SETTER(setBuffering, m_buffering, bufferingChanged(value))
ZUVO_OBSERVABLE_SETTER(setFullscreen, m_fullscreen, fullscreenChanged(value))

#undef ZUVO_OBSERVABLE_SETTER

void DesktopVideoPlayerState::initState()
{
    // The server list goes out first: its answer crosses the network while the engine and the
    // page are made, and a server it names early replaces the first open before libmpv has it.
    const bool online = dynamic_cast<HardSubPlayerInfo *>(m_route.info.get()) != nullptr;
    if (m_deps.servers && online)
        detach(m_selection->loadPlayerServers(), "player servers");
    // A missing factory, an empty result and a throwing engine all end in the same handler: the
    // session stays open without an engine and shows the error.
    try {
        if (!m_deps.createEngine)
            throw std::runtime_error("no playback engine");
        m_player = m_deps.createEngine();
        if (!m_player)
            throw std::runtime_error("no playback engine");
        m_videoController = true;
        // Bound before any source is opened, so the first events of an open already have
        // listeners.
        bindPlayerStreams();
    } catch (const std::exception &error) {
        m_player.reset();
        m_videoController = false;
        stateLogFailure("Create desktop player failed: ", textOf(error));
        surfacePlaybackError(textOf(error));
        setBuffering(false);
    }
    safeWakelock(true);
    detach(applyPlaybackWindow(), "player window floor");

    m_playbackTitle = m_route.title;
    m_episodeId = m_route.episodeId;
    // The state keeps its own copy of the online info, apart from the one in m_route.
    if (auto *online = dynamic_cast<HardSubPlayerInfo *>(m_route.info.get()))
        m_hardSubInfo = std::make_shared<HardSubPlayerInfo>(*online);
    // A start of at least one second from the route wins over the one in the online info: a route
    // value of 0 with 90 in the info starts at 90 s. With neither, no seek is pending.
    if (m_route.startPositionSeconds && *m_route.startPositionSeconds >= 1)
        m_seekChase.setPendingSeek(seconds(*m_route.startPositionSeconds));
    else if (m_hardSubInfo && m_hardSubInfo->startPositionSeconds.value_or(0) > 0)
        m_seekChase.setPendingSeek(seconds(*m_hardSubInfo->startPositionSeconds));
    // Shows the start position right away, before the engine has opened anything.
    if (const std::optional<ms> start = m_seekChase.pendingSeek())
        setPosition(*start);

    connect(this, &DesktopVideoPlayerState::controlsVisibleChanged, &m_skip,
        &PlayerSkipOffers::onControlsVisibleChangedForSkip);
    m_enhance.initVideoEnhance();
    startPositionPoll();
    requestSources();
    if (m_deps.watchProgress) {
        // The tracker starts with this id, so it is set first; without an episode it is empty.
        m_deps.watchProgress->episodeId = m_episodeId.value_or(QString());
        detach(m_deps.watchProgress->initWatchProgressTracker(), "watch progress tracker");
    }
    detach(m_volumeControl.initSound(), "init sound");
}

// Asks the loader for what the route holds, a local file or online qualities. The listener is
// connected before the event is added, so a quick answer isn't missed. Without a loader nothing
// happens.
void DesktopVideoPlayerState::requestSources()
{
    ZuvoPlayerBloc *loader = m_deps.loader.get();
    if (!loader)
        return;
    // Asked again (try again, the next episode): one listener only.
    disconnect(loader, &ZuvoPlayerBloc::changed, this, nullptr);
    connect(loader, &ZuvoPlayerBloc::changed, this, [this, loader] {
        if (!isLive())
            return;
        const ZuvoPlayerState &state = loader->state();
        // A failed load is the source-error view's alone: copied into the playback error it
        // would come back, stale, as the view steps aside for a retry.
        if (state.hasPlaybackQualities())
            m_selection->onPlaybackSourcesLoaded(*state.playbackQualities);
        else if (state.hasLocalVideoData())
            initLocalController(*state.localVideoPath);
    });
    if (auto *local = dynamic_cast<LocalPlayerInfo *>(m_route.info.get()))
        loader->add(ZuvoPlayerLocalEvent { local->localVideoPath });
    else if (m_hardSubInfo)
        loader->add(
            ZuvoPlayerLoadSourcesEvent { m_hardSubInfo->qualities, m_hardSubInfo->jsonPlayer });
}

void DesktopVideoPlayerState::initLocalController(const QString &path)
{
    detach(openPlayback(path, true), "open local file");
}

void DesktopVideoPlayerState::open(const QString &linkOrPath)
{
    const auto *local = dynamic_cast<LocalPlayerInfo *>(m_route.info.get());
    // Only the route's own local path counts as a file; any other text is opened as a link.
    const bool isFile = local && local->localVideoPath == linkOrPath;
    detach(openPlayback(linkOrPath, isFile), "open playback");
}

// Subscribes a member function to an engine stream and keeps the returned cancel function for
// releaseEngine. Events that arrive once the state is gone or closing are dropped, and a handler's
// exception is caught here so it can't escape into the engine's callback.
template <typename T>
void DesktopVideoPlayerState::listen(EngineStream<T> &stream, const char *failure,
    void (DesktopVideoPlayerState::*handler)(const T &))
{
    QPointer<DesktopVideoPlayerState> self(this);
    m_engineSubscriptions.append(stream.listen([self, failure, handler](const T &value) {
        if (!self || !self->isLive())
            return;
        try {
            (self.data()->*handler)(value);
        } catch (const std::exception &error) {
            // The handler itself may have led to the state's destruction, so it is checked again
            // before the error is shown.
            if (!self)
                return;
            stateLogFailure(failure, textOf(error));
            self->surfacePlaybackError(textOf(error));
        }
    }));
}

void DesktopVideoPlayerState::bindPlayerStreams()
{
    listen(m_player->playingStream,
        "Playing stream failed: ", &DesktopVideoPlayerState::onPlayingStream);
    listen(m_player->bufferingStream,
        "Buffering stream failed: ", &DesktopVideoPlayerState::onBufferingStream);
    listen(m_player->positionStream,
        "Position stream failed: ", &DesktopVideoPlayerState::onPositionStream);
    listen(m_player->durationStream,
        "Duration stream failed: ", &DesktopVideoPlayerState::onDurationStream);
    listen(m_player->completedStream,
        "Read completion state failed: ", &DesktopVideoPlayerState::onCompletedStream);
    listen(m_player->errorStream, "Error stream failed: ", &DesktopVideoPlayerState::onErrorStream);
}

// Follows the engine's real playing state. On play it reapplies what a newly opened source may
// lack, the pending start and the rate; on pause it saves the progress without waiting for it.
void DesktopVideoPlayerState::onPlayingStream(const bool &playing)
{
    setPlaying(playing);
    // After the setter, because syncTracker copies the field.
    syncTracker();
    if (playing) {
        safeWakelock(true);
        clearPlaybackError();
        applyPendingSeekIfNeeded();
        // A hold in progress outranks the chosen speed; a chosen speed of 1.0 needs no call.
        if (m_holdBoostActive)
            detach(setPlaybackRate(2.0), "boost rate");
        else if (m_playbackSpeed != 1.0)
            detach(setPlaybackRate(m_playbackSpeed), "playback rate");
        restartHideTimer();
        setBuffering(false);
        markPlayerReadyForSkip();
    } else {
        safeWakelock(false);
        if (m_deps.watchProgress) {
            m_deps.watchProgress->persistDownloadWatchPosition(true);
            m_deps.watchProgress->flushWithoutWaiting();
        }
    }
}

void DesktopVideoPlayerState::onBufferingStream(const bool &buffering)
{
    setBuffering(buffering);
    syncTracker();
    if (!buffering) {
        applyPendingSeekIfNeeded();
        // A source that failed to load stops buffering too: it never played, so it offers
        // nothing (an offer to go on would leave its error view by itself).
        if (sourceLoaded())
            markPlayerReadyForSkip();
    }
}

// A known duration is the sign of a loaded source. A missing engine or a failed read counts as not
// loaded.
bool DesktopVideoPlayerState::sourceLoaded() const
{
    try {
        return m_player && m_player->duration() > ms(0);
    } catch (const std::exception &) {
        return false;
    }
}

void DesktopVideoPlayerState::onPositionStream(const ms &position)
{
    onEnginePosition(position);
}

void DesktopVideoPlayerState::onDurationStream(const ms &duration)
{
    if (duration == m_duration)
        return;
    setDuration(duration);
    // The clamp comes before the seek, so a start past the end is pulled back before it is
    // applied.
    clampPendingSeekToSafePosition();
    applyPendingSeekIfNeeded();
}

void DesktopVideoPlayerState::onCompletedStream(const bool &completed)
{
    if (!completed || !m_player)
        return;
    const ms duration = m_player->duration();
    const ms position = m_player->position();
    // Completion counts only in the last two seconds: with 1440 s it needs a position of at least
    // 1438 s, so a stream that breaks off at 600 s doesn't end the episode. Files of one second or
    // less are ignored.
    if (duration <= seconds(1) || position < duration - seconds(2))
        return;
    // The start target was clamped clear of the end while the engine ran past it (a start
    // beyond the file's end): that is no end of the episode; the chase takes the engine back.
    const std::optional<ms> pending = m_seekChase.pendingSeek();
    if (pending && *pending < duration - seconds(2)) {
        applyPendingSeekIfNeeded();
        // The end leaves the engine paused; the chased start plays.
        detach(playPlayer(), "play from the start target");
        return;
    }
    detach(onPlaybackFinished(), "end of playback");
}

void DesktopVideoPlayerState::onErrorStream(const QString &raw)
{
    const QString error = raw.trimmed();
    if (error.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("Player error: ") + error;
    // While playback goes on, an engine error is only logged; the view shows it just when nothing
    // is playing.
    if (!m_playing) {
        setPlaybackError(error);
        setBuffering(false);
        syncTracker();
    }
}

// Opens a link or a file on the engine, then brings the rate and volume to the session's values.
// The parameters are taken by value because they must survive the suspensions.
QCoro::Task<void> DesktopVideoPlayerState::openPlayback(QString linkOrPath, bool isFile)
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (linkOrPath.isEmpty())
        co_return;
    if (!m_player) {
        if (!m_playbackError)
            setPlaybackError(QString::fromUtf8("Player unavailable"));
        setBuffering(false);
        co_return;
    }
    // Each open takes the next number. If open 1 is still waiting when open 2 starts, it finds 2
    // on resuming and returns, so it can't set the rate or show an error for a source already
    // replaced.
    const int generation = ++m_openGeneration;
    m_skip.resetReadyForSkip();
    // Positions from here on belong to the new source, so onEnginePosition accepts them again.
    m_awaitingEpisodeSources = false;
    m_skip.clearSkipOfferState();
    setBuffering(true);
    m_seekChase.restartAttempts();
    syncTracker();
    if (const std::optional<ms> pending = m_seekChase.pendingSeek())
        setPosition(*pending);

    MediaItem item;
    if (isFile) {
        item.url = QString::fromLatin1(QUrl::fromLocalFile(linkOrPath).toEncoded());
    } else {
        const QUrl original(linkOrPath);
        const QUrl target = rewriteForServiceOrigin(original);
        item.url = target.toString(QUrl::FullyEncoded);
        // When the address was rewritten, the original host travels in the header, so the server
        // can still tell which host was meant.
        if (target != original)
            item.hostHeader = hostHeaderFor(original);
    }
    item.start = m_seekChase.pendingSeek();

    try {
        IPlaybackEngine *engine = m_player.get();
        co_await engine->open(item);
        // releaseEngine raises m_closing before it takes the engine out of m_player, so past this
        // check the raw pointer still refers to the state's engine.
        if (!self || !m_mounted || m_closing || m_openGeneration != generation)
            co_return;
        const double rate = m_holdBoostActive ? 2.0 : m_playbackSpeed;
        if (rate != 1.0) {
            co_await engine->setRate(rate);
            if (!self || !isLive() || m_openGeneration != generation)
                co_return;
        }
        // The player's volume runs from 0 to 1 and the engine's to 100, so 0.35 becomes 35. When
        // the system volume is available, the engine's own level is left alone.
        if (!m_volumeControl.systemVolumeAvailable())
            co_await engine->setVolume(std::clamp(m_volume * 100.0, 0.0, 100.0));
    } catch (const std::exception &error) {
        const QString text = textOf(error);
        stateLogFailure("Open playback failed: ", text);
        // A failure of an open that has been replaced is logged above but not shown.
        if (!self || !isLive() || m_openGeneration != generation)
            co_return;
        surfacePlaybackError(text);
        setBuffering(false);
        syncTracker();
    }
}

void DesktopVideoPlayerState::startPositionPoll()
{
    QPointer<DesktopVideoPlayerState> self(this);
    m_positionPollTimer = m_deps.clock->createTimer(true, [self] {
        if (self)
            self->pollPosition();
    });
    m_positionPollTimer->start(milliseconds(kPollMs));
}

// Reads the duration and position at a steady pace, beside the streams. It pauses while the user
// scrubs, or the engine's position would pull the slider back.
void DesktopVideoPlayerState::pollPosition()
{
    if (!isLive() || m_engineReleaseStarted || scrubbing() || !m_player)
        return;
    try {
        const ms duration = m_player->duration();
        if (duration > ms(0) && duration != m_duration) {
            setDuration(duration);
            clampPendingSeekToSafePosition();
        }
        onEnginePosition(m_player->position());
        if (m_seekChase.pendingSeek())
            applyPendingSeekIfNeeded();
    } catch (const std::exception &error) {
        // Logged only: the poll repeats, so showing the error would raise it again at each tick.
        stateLogFailure("Poll playback position failed: ", textOf(error));
    }
}

void DesktopVideoPlayerState::onEnginePosition(ms position)
{
    // Until the next episode's source is being opened, positions still belong to the old file and
    // must not reach the new episode's progress.
    if (!isLive() || scrubbing() || m_awaitingEpisodeSources)
        return;
    // While the chase goes on, the target stands in for the engine's position.
    if (const std::optional<ms> target = m_seekChase.heldPosition(position)) {
        showPosition(*target);
        return;
    }
    showPosition(position);
    // Positions arriving during playback show that the source works, so an earlier error is taken
    // down.
    if (m_playing)
        clearPlaybackError();
}

// The position is set first because syncTracker copies it from the member.
void DesktopVideoPlayerState::showPosition(ms position)
{
    setPosition(position);
    if (m_deps.watchProgress)
        m_deps.watchProgress->publishPosition(position);
    syncTracker();
    m_skip.updateSkipOffer(position, m_duration);
}

// Ends an episode: moves the engine back from the very end, pauses it, saves the progress and
// raises the ended state. If another episode follows, the countdown to it starts.
QCoro::Task<void> DesktopVideoPlayerState::onPlaybackFinished()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (!isLive() || m_switchingEpisode || m_exiting || m_episodeEnded)
        co_return;
    setBuffering(false);
    safeWakelock(false);
    const qint64 d = wholeSeconds(m_duration > ms(0) ? m_duration : m_player->duration());
    if (d > 0) {
        // One second before the end: 1440 s gives 1439 s, and a one-second file gives 0 rather
        // than a negative position.
        const ms target = seconds(d == 1 ? 0 : d - 1);
        setPosition(target);
        if (m_deps.watchProgress) {
            m_deps.watchProgress->shownPosition = target;
            m_deps.watchProgress->persistDownloadWatchPosition(true);
        }
        co_await seekPlayer(target);
        if (!self || !isLive())
            co_return;
    }
    co_await pausePlayer();
    if (!self || !isLive())
        co_return;
    setPlaying(false);
    syncTracker();
    if (m_deps.watchProgress)
        m_deps.watchProgress->flushWithoutWaiting();
    m_chrome.cancelHideTimer();
    setControlsVisible(false);
    // Has to come before the ended state goes up, since updateSkipOffer does nothing from then on
    // and would leave an old offer standing. It also cancels the countdown, so a new one may start
    // only after it.
    m_skip.clearSkipOfferState();
    setEpisodeEnded(true);
    if (hasNextEpisode())
        m_skip.startAutoNextTimer();
}

bool DesktopVideoPlayerState::hasNextEpisode() const
{
    return nextEpisode().has_value();
}

// Runs one engine command and keeps its exceptions from the caller, so code that awaits it goes on
// after a failure. Without an engine it does nothing. The argument types are deduced from the
// member pointer alone; type_identity_t lets the passed values convert to them.
template <typename... Args>
QCoro::Task<void> DesktopVideoPlayerState::callEngine(const char *failure,
    QCoro::Task<void> (IPlaybackEngine::*call)(Args...), std::type_identity_t<Args>... args)
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (!m_player)
        co_return;
    try {
        co_await (m_player.get()->*call)(args...);
    } catch (const std::exception &error) {
        stateLogFailure(failure, textOf(error));
        // The log needs no state, but showing the error does, and the state may have gone during
        // the await.
        if (self)
            self->surfacePlaybackError(textOf(error));
    }
}

QCoro::Task<void> DesktopVideoPlayerState::seekPlayer(ms position)
{
    return callEngine("Seek failed: ", &IPlaybackEngine::seek, position);
}

QCoro::Task<void> DesktopVideoPlayerState::playPlayer()
{
    return callEngine("Play failed: ", &IPlaybackEngine::play);
}

QCoro::Task<void> DesktopVideoPlayerState::pausePlayer()
{
    return callEngine("Pause failed: ", &IPlaybackEngine::pause);
}

QCoro::Task<void> DesktopVideoPlayerState::setPlaybackRate(double rate)
{
    return callEngine("Set playback rate failed: ", &IPlaybackEngine::setRate, rate);
}

// The pending start is dropped first, or the chase would pull playback back to it. Noting the
// target lets quick presses add up, and the position is shown before the engine gets there.
void DesktopVideoPlayerState::seekByUser(ms target, const char *where)
{
    dropPendingSeek();
    m_seekChase.noteManualSeek(target);
    setPosition(target);
    detach(seekPlayer(target), where);
}

// Shows an error only while the session is open and nothing plays; during playback it goes to the
// log as a warning.
void DesktopVideoPlayerState::surfacePlaybackError(const QString &error)
{
    if (m_closing || !m_mounted)
        return;
    if (m_playing) {
        qWarning().noquote() << QStringLiteral("Playback warning while playing (not shown): ")
                + error;
        return;
    }
    setPlaybackError(error);
}

void DesktopVideoPlayerState::clearPlaybackError()
{
    if (m_playbackError)
        setPlaybackError(std::nullopt);
}

// Empty without an engine; an exception from the engine passes through to the caller.
std::optional<DesktopVideoPlayerState::ms> DesktopVideoPlayerState::enginePosition()
{
    if (!m_player)
        return std::nullopt;
    return m_player->position();
}

// Copies the shown state into the tracker's fields before asking it to sync, so callers update
// their own fields first.
void DesktopVideoPlayerState::syncTracker()
{
    if (!m_deps.watchProgress)
        return;
    m_deps.watchProgress->playing = m_playing;
    m_deps.watchProgress->buffering = m_buffering;
    m_deps.watchProgress->shownPosition = m_position;
    m_deps.watchProgress->syncWatchProgressState();
}

void DesktopVideoPlayerState::safeWakelock(bool enabled)
{
    if (!m_deps.wakeLock)
        return;
    // Not awaited: playback doesn't depend on the wake lock, so nothing waits for its answer.
    detach(m_deps.wakeLock->setEnabled(enabled), enabled ? "keep awake" : "release keep awake");
}

} // namespace zuvo
