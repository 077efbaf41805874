#pragma once
// The player screen's state: the playback session (creating and binding the engine, opening a
// link or a file, the position poll, the end of the episode, errors, keep-awake, the window
// floor, the move to the next episode, exit and release) and the observables the screen builds
// from, each notifying only on a change. The chrome's visibility, the seek chase, the skip offer,
// the volume and the picture enhance are pieces of their own that it owns. Widget-free.
#include "core/playback/playback_engine.h"
#include "core/utils/clock.h"
#include "features/player/bloc/player_chrome_visibility.h"
#include "features/player/bloc/player_seek_chase.h"
#include "features/player/bloc/player_skip_offers.h"
#include "features/player/bloc/player_video_enhance.h"
#include "features/player/bloc/player_volume_control.h"
#include "features/player/bloc/server_quality_selection.h"
#include "share/playback/data/model/player_info.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace zuvo {

class BoxStore;
class IWakeLock;
class PlayerWatchProgress;
class ZuvoPlayerBloc;

enum class VideoFit { contain, cover };

// The player's time format: mm:ss, or hh:mm:ss from an hour on.
QString fmt(std::chrono::milliseconds duration);
// Where a relative seek lands: never before zero, never past a known (non-zero) duration.
std::chrono::milliseconds seekTarget(
    std::chrono::milliseconds base, int deltaSeconds, std::chrono::milliseconds duration);
// The speed as the deck and the speed menu label it: "Normal" for 1, else 0.5x, 1.25x, 2.0x.
QString speedLabel(double rate);
// The speed badge's rate text: ×2, ×0.5, ×1.25.
QString speedBadgeText(double rate);

class DesktopVideoPlayerState : public QObject, public IPlaybackHost
{
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;

    // What the state reaches outside itself; absent parts are skipped.
    struct Dependencies
    {
        std::function<std::unique_ptr<IPlaybackEngine>()> createEngine;
        std::shared_ptr<IClock> clock;
        std::shared_ptr<IWakeLock> wakeLock;
        // Sets the main window's minimum size (logical pixels).
        std::function<QCoro::Task<void>(int width, int height)> setWindowMinimumSize;
        std::shared_ptr<IPlayerServersRepository> servers;
        std::shared_ptr<PlayerWatchProgress> watchProgress;
        std::shared_ptr<ZuvoPlayerBloc> loader;
        // Leaves the player route, bypassing its pop guard.
        std::function<void()> leaveRoute;
        // Completes after the current frame, once the video view is out of the screen.
        std::function<QCoro::Task<void>()> awaitFrame;
        // Leaves native fullscreen.
        std::function<QCoro::Task<void>()> leaveFullscreen;
        // Sets native fullscreen, answering whether any path worked.
        std::function<QCoro::Task<bool>(bool on)> setFullscreen;
        std::shared_ptr<ISystemVolume> systemVolume;
        // Holds the enhance switch and the interface language; null: the process-wide store.
        BoxStore *boxStore = nullptr;
    };

    struct RouteInput
    {
        std::optional<QString> episodeId;
        std::shared_ptr<IPlayerInfo> info;
        std::optional<qint64> startPositionSeconds;
        QString title;
    };

    static constexpr int kMaxPendingSeeks = PlayerSeekChase::kMaxPendingSeeks;
    static constexpr qint64 kPollMs = 250;
    static constexpr qint64 kHideMs = PlayerChromeVisibility::kHideMs;
    static constexpr qint64 kChromeExitGraceMs = PlayerChromeVisibility::kChromeExitGraceMs;
    static constexpr qint64 kSeekHintMs = 700;
    static constexpr qint64 kSpeedBadgeMs = 800;
    static constexpr int kPlayerMinWidth = 480;
    static constexpr int kAppMinWidth = 400;
    static constexpr int kMinHeight = 800;

    DesktopVideoPlayerState(RouteInput route, Dependencies dependencies, QObject *parent = nullptr);
    ~DesktopVideoPlayerState() override;

    // The session, in the order the player's documents list its fields.
    IPlaybackEngine *player() const { return m_player.get(); }
    bool hasVideoController() const { return m_videoController; }
    bool closing() const { return m_closing; }
    bool systemVolumeAvailable() const { return m_volumeControl.systemVolumeAvailable(); }
    int chromeHoverDepth() const { return m_chrome.chromeHoverDepth(); }
    const QList<double> &speedChoices() const { return m_speedChoices; }
    const QList<int> &volumeSteps() const { return m_volumeControl.volumeSteps(); }
    int volumeStepIndex() const { return m_volumeControl.volumeStepIndex(); }
    ServerQualitySelection *selection() const { return m_selection; }
    std::optional<ms> pendingSeek() const override { return m_seekChase.pendingSeek(); }
    bool scrubbing() const { return m_chrome.scrubbing(); }
    int lastSeekDeltaSeconds() const { return m_lastSeekDeltaSeconds; }
    bool exiting() const { return m_exiting; }
    bool switchingEpisode() const { return m_switchingEpisode; }
    bool readyForSkip() const { return m_skip.readyForSkip(); }
    const QString &playbackTitle() const { return m_playbackTitle; }
    const std::optional<QString> &episodeId() const { return m_episodeId; }
    const std::shared_ptr<HardSubPlayerInfo> &hardSubInfo() const { return m_hardSubInfo; }
    bool holdBoostActive() const { return m_holdBoostActive; }
    bool windowFloorApplied() const { return m_windowFloorApplied; }

    // Observables.
    bool controlsVisible() const { return m_controlsVisible; }
    VideoFit videoFit() const { return m_videoFit; }
    bool speedBadgeVisible() const { return m_speedBadgeVisible; }
    double playbackSpeed() const { return m_playbackSpeed; }
    double volume() const { return m_volume; }
    bool videoEnhanceEnabled() const { return m_videoEnhanceEnabled; }
    std::optional<QString> playbackError() const { return m_playbackError; }
    bool seekFeedbackVisible() const { return m_seekFeedbackVisible; }
    ms seekFeedbackTarget() const { return m_seekFeedbackTarget; }
    bool episodeEnded() const { return m_episodeEnded; }
    ms position() const { return m_position; }
    ms duration() const { return m_duration; }
    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    bool fullscreen() const { return m_fullscreen; }

    void setControlsVisible(bool value);
    void setVideoFit(VideoFit value);
    void setSpeedBadgeVisible(bool value);
    void setPlaybackSpeed(double value);
    void setVolume(double value);
    void setVideoEnhanceEnabled(bool value);
    void setPlaybackError(std::optional<QString> value);
    void setSeekFeedbackVisible(bool value);
    void setSeekFeedbackTarget(ms value);
    void setEpisodeEnded(bool value);
    void setPosition(ms value);
    void setDuration(ms value);
    void setPlaying(bool value);
    void setBuffering(bool value);
    void setFullscreen(bool value);

    // Lifecycle.
    void initState();
    // The screen is in the view tree until dispose.
    bool isMounted() const { return m_mounted; }
    bool isLive() const override { return m_mounted && !m_closing; }
    void dispose();

    // Operations other parts of the player use.
    QCoro::Task<void> openPlayback(QString linkOrPath, bool isFile);
    void initLocalController(const QString &path);
    void requestSources();
    QCoro::Task<void> seekPlayer(ms position);
    QCoro::Task<void> pausePlayer();
    QCoro::Task<void> playPlayer();
    QCoro::Task<void> setPlaybackRate(double rate);
    void restartHideTimer() { m_chrome.restartHideTimer(); }
    void surfacePlaybackError(const QString &error);
    void clearPlaybackError() override;
    void markPlayerReadyForSkip() { m_skip.markPlayerReadyForSkip(); }
    QCoro::Task<void> exitPlayer();
    QCoro::Task<void> releaseEngine();
    QString episodePlayerTitle(const AnimeEpisodeModel &episode, bool persian) const;
    // A manual seek or a seek-bar drag ends the chase of the pending target.
    void dropPendingSeek() { m_seekChase.dropPendingSeek(); }

    // IPlaybackHost (the server and quality selection).
    std::optional<ms> enginePosition() override;
    ms shownPosition() const override { return m_position; }
    void setPendingSeek(std::optional<ms> position) override
    {
        m_seekChase.setPendingSeek(position);
    }
    void open(const QString &linkOrPath) override;

    // Steps the engine streams and the poll drive; public for the screen and its tests.
    void onEnginePosition(ms position);
    void applyPendingSeekIfNeeded() { m_seekChase.applyPendingSeekIfNeeded(); }
    void clampPendingSeekToSafePosition() { m_seekChase.clampPendingSeekToSafePosition(); }
    QCoro::Task<void> onPlaybackFinished();
    void pollPosition();

    bool hasNextEpisode() const;
    IClock &clock() const { return *m_deps.clock; }

    // Chrome: pointer over the two bars and the seek-bar drag.
    void onPlayerChromeEnter() { m_chrome.onPlayerChromeEnter(); }
    void onPlayerChromeHover() { m_chrome.onPlayerChromeHover(); }
    void onPlayerChromeExit() { m_chrome.onPlayerChromeExit(); }
    void forgetChromeHover() { m_chrome.forgetChromeHover(); }
    void onScrub(double positionMs) { m_chrome.onScrub(positionMs); }
    void onScrubEnd() { m_chrome.onScrubEnd(); }
    bool chromeExitPending() const { return m_chrome.chromeExitPending(); }

    // Input handlers; those taking `reveal` show the chrome when a chrome control called them.
    void togglePlayPause(bool reveal);
    void seekBySeconds(int seconds, bool reveal);
    void startHoldBoost();
    void endHoldBoost();
    void setSpeed(double rate);
    void changeFit();
    QCoro::Task<void> toggleFullscreen(bool reveal);
    static int findNearestStepIndex(double level)
    {
        return PlayerVolumeControl::findNearestStepIndex(level);
    }
    void setVolumeByStepIndex(int index) { m_volumeControl.setVolumeByStepIndex(index); }
    void nudgeVolume(int delta) { m_volumeControl.nudgeVolume(delta); }
    void toggleMute() { m_volumeControl.toggleMute(); }
    // The chrome's volume slider: snaps to the nearest step.
    void onVolumeSlider(double level);
    QCoro::Task<void> initSound() { return m_volumeControl.initSound(); }
    void onSystemVolume(double level) { m_volumeControl.onSystemVolume(level); }

    // Skip offers, the end of the episode and the move to the next one.
    std::optional<PlayerSkipCta> skipOffer() const { return m_skip.skipOffer(); }
    void updateSkipOffer(ms position, ms duration) { m_skip.updateSkipOffer(position, duration); }
    void setSkipOffer(std::optional<PlayerSkipCta> offer) { m_skip.setSkipOffer(offer); }
    void clearSkipOfferState() { m_skip.clearSkipOfferState(); }
    bool autoNextPending() const { return m_skip.autoNextPending(); }
    std::optional<AnimeEpisodeModel> nextEpisode() const;
    QCoro::Task<void> onSkipCtaPressed(PlayerSkipCta offer);
    QCoro::Task<void> goToNextEpisode();
    QCoro::Task<void> watchEpisodeAgain();

    // Picture enhance: the stored switch and the 520 ms reveal (0 to 1, linear in time).
    static constexpr qint64 kEnhanceRevealMs = PlayerVideoEnhance::kEnhanceRevealMs;
    void toggleVideoEnhance() { m_enhance.toggleVideoEnhance(); }
    double enhanceRevealValue() const { return m_enhance.revealValue(); }
    bool enhanceRevealRunning() const { return m_enhance.revealRunning(); }

signals:
    void controlsVisibleChanged(bool);
    void videoFitChanged();
    void speedBadgeVisibleChanged(bool);
    void playbackSpeedChanged(double);
    void volumeChanged(double);
    void videoEnhanceEnabledChanged(bool);
    void playbackErrorChanged();
    void seekFeedbackVisibleChanged(bool);
    void seekFeedbackTargetChanged();
    void episodeEndedChanged(bool);
    void positionChanged();
    void durationChanged();
    void playingChanged(bool);
    void bufferingChanged(bool);
    void fullscreenChanged(bool);
    // The video view leaves the screen (exit) or the engine goes (release).
    void videoControllerChanged();
    // Part of the move to the next episode; raised when the 10-second timer fires.
    void autoNextRequested();
    void skipOfferChanged();
    // The move reached a new episode: its title and next-episode button are rebuilt.
    void episodeSwitched();
    void enhanceRevealChanged();

private:
    void bindPlayerStreams();
    template <typename T>
    void listen(EngineStream<T> &stream, const char *failure,
        void (DesktopVideoPlayerState::*handler)(const T &));
    void onPlayingStream(const bool &playing);
    void onBufferingStream(const bool &buffering);
    void onPositionStream(const ms &position);
    void onDurationStream(const ms &duration);
    void onCompletedStream(const bool &completed);
    void onErrorStream(const QString &error);
    // The engine knows the current source's length once it has loaded; a failed one never does.
    bool sourceLoaded() const;
    // The one path of the player's own engine calls: awaited, a failure logged and surfaced.
    template <typename... Args>
    QCoro::Task<void> callEngine(const char *failure,
        QCoro::Task<void> (IPlaybackEngine::*call)(Args...), std::type_identity_t<Args>... args);
    // A seek the user asked for: it ends the chase and shows its target until the engine is there.
    void seekByUser(ms target, const char *where);
    void startPositionPoll();
    void showPosition(ms position);
    void syncTracker();
    void safeWakelock(bool enabled);
    QCoro::Task<void> applyPlaybackWindow();
    QCoro::Task<void> releasePlaybackWindow();
    void showSeekFeedback();

    Dependencies m_deps;
    std::unique_ptr<IPlaybackEngine> m_player;
    // The engine while its release waits for it; disposed at once if the state goes first (the
    // window closed and the event loop may not turn again).
    std::shared_ptr<IPlaybackEngine> m_releasing;
    bool m_videoController = false;
    QList<EngineSubscription> m_engineSubscriptions;
    int m_openGeneration = 0;
    bool m_closing = false;
    bool m_exiting = false;
    bool m_switchingEpisode = false;
    QString m_playbackTitle;
    std::optional<QString> m_episodeId;
    std::shared_ptr<HardSubPlayerInfo> m_hardSubInfo;
    bool m_windowFloorApplied = false;
    bool m_mounted = true;
    bool m_engineReleaseStarted = false;
    // From the move to the next episode until its first open: the engine holds nothing of it.
    bool m_awaitingEpisodeSources = false;
    ServerQualitySelection *m_selection = nullptr;
    std::unique_ptr<ITimer> m_positionPollTimer;

    // Input: hold-to-boost, the speed badge and the seek hint.
    bool m_holdBoostActive = false;
    double m_rateBeforeBoost = 1.0;
    const QList<double> m_speedChoices { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };
    int m_lastSeekDeltaSeconds = 0;
    std::unique_ptr<ITimer> m_seekFeedbackTimer;
    QList<std::shared_ptr<ITimer>> m_speedBadgeTimers;

    bool m_controlsVisible = true;
    VideoFit m_videoFit = VideoFit::contain;
    bool m_speedBadgeVisible = false;
    double m_playbackSpeed = 1.0;
    double m_volume = 0.5;
    bool m_videoEnhanceEnabled = false;
    std::optional<QString> m_playbackError;
    bool m_seekFeedbackVisible = false;
    ms m_seekFeedbackTarget { 0 };
    bool m_episodeEnded = false;
    ms m_position { 0 };
    ms m_duration { 0 };
    bool m_playing = false;
    bool m_buffering = true;
    bool m_fullscreen = false;

    RouteInput m_route;

    // The pieces; each reaches back only through the public operations above.
    PlayerChromeVisibility m_chrome { *this };
    PlayerSeekChase m_seekChase { *this };
    PlayerSkipOffers m_skip { *this };
    PlayerVolumeControl m_volumeControl;
    PlayerVideoEnhance m_enhance;
};

} // namespace zuvo
