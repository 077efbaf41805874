#pragma once
// The player screen's state: owns the playback engine from the screen's opening to its disposal
// (creating and binding it, opening a link or a file, the position poll, the safe start or resume
// position, the end of the episode, errors, keep-awake, the window floor, exit and release).
// Widget-free: the screen builds from its observables, each notifying only on a change.
#include "core/utils/clock.h"
#include "core/playback/playback_engine.h"
#include "features/player/bloc/player_skip_offer.h"
#include "features/player/bloc/server_quality_selection.h"
#include "features/player/data/model/player_info.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class BoxStore;
class IWakeLock;
class PlayerWatchProgress;
class ZuvoPlayerBloc;

enum class VideoFit { contain, cover };

// The operating system's master volume, levels 0 to 1.
class ISystemVolume
{
public:
    virtual ~ISystemVolume() = default;
    virtual QCoro::Task<double> read() = 0;
    virtual QCoro::Task<void> set(double level) = 0;
    // Delivers the current level first, then every change; false when it cannot listen.
    virtual bool subscribe(std::function<void(double)> onLevel) = 0;
};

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

    static constexpr int kMaxPendingSeeks = 6;
    static constexpr qint64 kPendingSeekSpacingMs = 800;
    static constexpr qint64 kSeekReachedMs = 4000;
    static constexpr qint64 kPollMs = 250;
    static constexpr qint64 kHideMs = 3000;
    static constexpr qint64 kAutoNextMs = 10000;
    static constexpr qint64 kChromeExitGraceMs = 180;
    static constexpr qint64 kSeekHintMs = 700;
    static constexpr qint64 kSpeedBadgeMs = 800;
    static constexpr int kPlayerMinWidth = 480;
    static constexpr int kAppMinWidth = 400;
    static constexpr int kMinHeight = 800;
    // With the chrome hidden an offer shows for this long after its window starts.
    static constexpr qint64 kSkipOfferHiddenSeconds = 5;
    static constexpr qint64 kEnhanceRevealMs = 520;

    DesktopVideoPlayerState(RouteInput route, Dependencies dependencies, QObject *parent = nullptr);
    ~DesktopVideoPlayerState() override;

    // Fields, in the order the player's documents list them.
    IPlaybackEngine *player() const { return m_player.get(); }
    bool hasVideoController() const { return m_videoController; }
    bool engineReleased = false;
    QList<EngineSubscription> engineSubscriptions;
    int openGeneration = 0;
    bool closing = false;
    bool systemVolumeAvailable = false;
    bool applyingSystemVolume = false;
    bool receivingSystemVolume = false;
    int chromeHoverDepth = 0;
    double rateBeforeBoost = 1.0;
    const QList<double> speedChoices { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };
    double lastAudibleVolume = 0.5;
    const QList<int> volumeSteps { 0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100 };
    int volumeStepIndex = 8;
    int appliedVolumeStepIndex = -1;
    ServerQualitySelection *selection() const { return m_selection; }
    std::optional<ms> pendingSeek() const override { return m_pendingSeek; }
    int pendingSeekAttempts = 0;
    std::optional<qint64> lastPendingSeekAt;
    bool scrubbing = false;
    int lastSeekDeltaSeconds = 0;
    bool exiting = false;
    bool switchingEpisode = false;
    bool readyForSkip = false;
    QString playbackTitle;
    std::optional<QString> episodeId;
    std::shared_ptr<HardSubPlayerInfo> hardSubInfo;
    bool holdBoostActive = false;
    bool windowFloorApplied = false;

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
    std::optional<bool> frameWidthHint() const { return std::nullopt; }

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
    bool isLive() const override { return m_mounted && !closing; }
    void dispose();

    // Operations other parts of the player use.
    QCoro::Task<void> openPlayback(QString linkOrPath, bool isFile);
    void initLocalController(const QString &path);
    void requestSources();
    QCoro::Task<void> seekPlayer(ms position);
    QCoro::Task<void> pausePlayer();
    QCoro::Task<void> playPlayer();
    QCoro::Task<void> setPlaybackRate(double rate);
    void restartHideTimer();
    void surfacePlaybackError(const QString &error);
    void clearPlaybackError() override;
    void markPlayerReadyForSkip();
    QCoro::Task<void> exitPlayer();
    QCoro::Task<void> releaseEngine();
    QString episodePlayerTitle(const AnimeEpisodeModel &episode, bool persian) const;
    // A manual seek or a seek-bar drag ends the chase of the pending target.
    void dropPendingSeek();

    // IPlaybackHost (the server and quality selection).
    std::optional<ms> enginePosition() override;
    ms shownPosition() const override { return m_position; }
    void setPendingSeek(std::optional<ms> position) override;
    void open(const QString &linkOrPath) override;

    // Steps the engine streams and the poll drive; public for the screen and its tests.
    void onEnginePosition(ms position);
    void applyPendingSeekIfNeeded();
    void clampPendingSeekToSafePosition();
    QCoro::Task<void> onPlaybackFinished();
    void pollPosition();

    bool hasNextEpisode() const;
    IClock &clock() const { return *m_deps.clock; }

    // Chrome: pointer over the two bars and the seek-bar drag.
    void onPlayerChromeEnter();
    void onPlayerChromeHover();
    void onPlayerChromeExit();
    void onScrub(double positionMs);
    void onScrubEnd();
    bool chromeExitPending() const { return m_chromeExitTimer && m_chromeExitTimer->isActive(); }

    // Input handlers; those taking `reveal` show the chrome when a chrome control called them.
    void togglePlayPause(bool reveal);
    void seekBySeconds(int seconds, bool reveal);
    void startHoldBoost();
    void endHoldBoost();
    void setSpeed(double rate);
    void changeFit();
    QCoro::Task<void> toggleFullscreen(bool reveal);
    static int findNearestStepIndex(double level);
    void setVolumeByStepIndex(int index);
    void nudgeVolume(int delta);
    void toggleMute();
    // The chrome's volume slider: snaps to the nearest step.
    void onVolumeSlider(double level);
    QCoro::Task<void> initSound();
    void onSystemVolume(double level);

    // Skip offers, the end of the episode and the move to the next one.
    std::optional<PlayerSkipCta> skipOffer() const { return m_skipOffer; }
    std::optional<EpisodeSkipWindow> offeredSkipWindow;
    std::optional<qint64> skipWindowEnteredAtSeconds;
    void updateSkipOffer(ms position, ms duration);
    void onControlsVisibleChangedForSkip();
    std::optional<PlayerSkipCta> resolveCtaForWindow(
        const EpisodeSkipWindow &window, const QList<EpisodeSkipWindow> &windows) const;
    void setSkipOffer(std::optional<PlayerSkipCta> offer);
    void clearSkipOfferState();
    void syncGoToNextAutoTimer(const PlayerSkipCta &offer);
    void cancelGoToNextAutoTimer();
    bool autoNextPending() const { return m_autoNextTimer && m_autoNextTimer->isActive(); }
    std::optional<AnimeEpisodeModel> nextEpisode() const;
    QCoro::Task<void> onSkipCtaPressed(PlayerSkipCta offer);
    QCoro::Task<void> goToNextEpisode();
    QCoro::Task<void> watchEpisodeAgain();

    // Picture enhance: the stored switch and the 520 ms reveal (0 to 1, linear in time).
    void initVideoEnhance();
    void toggleVideoEnhance();
    QCoro::Task<void> persistVideoEnhance(bool value);
    double enhanceRevealValue() const { return m_enhanceReveal; }
    bool enhanceRevealRunning() const { return m_enhanceTicker && m_enhanceTicker->isActive(); }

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
    void startPositionPoll();
    void syncTracker();
    void safeWakelock(bool enabled);
    QCoro::Task<void> applyPlaybackWindow();
    QCoro::Task<void> releasePlaybackWindow();
    QList<EpisodeSegmentModel> segments() const;
    std::optional<QString> endTime() const;
    ms readPositionOrShown();

    Dependencies m_deps;
    std::unique_ptr<IPlaybackEngine> m_player;
    // The engine while its release waits for it; disposed at once if the state goes first (the
    // window closed and the event loop may not turn again).
    std::shared_ptr<IPlaybackEngine> m_releasing;
    bool m_videoController = false;
    ServerQualitySelection *m_selection = nullptr;
    std::optional<ms> m_pendingSeek;
    std::unique_ptr<ITimer> m_positionPollTimer;
    std::unique_ptr<ITimer> m_hideTimer;
    std::unique_ptr<ITimer> m_autoNextTimer;
    std::unique_ptr<ITimer> m_chromeExitTimer;
    std::unique_ptr<ITimer> m_seekFeedbackTimer;
    QList<std::shared_ptr<ITimer>> m_speedBadgeTimers;
    bool m_levelListenerAttached = false;
    void attachLevelListener();
    QCoro::Task<void> applyLevel(double level);
    void showSeekFeedback();
    void hideChromeIfPlaying();
    void startAutoNextTimer();
    void tickEnhanceReveal();
    std::optional<PlayerSkipCta> m_skipOffer;
    std::unique_ptr<ITimer> m_firedAutoNextTimer;
    // From the move to the next episode until its first open: the engine holds nothing of it.
    bool m_awaitingEpisodeSources = false;
    std::unique_ptr<ITimer> m_enhanceTicker;
    qint64 m_enhanceStartedAt = 0;
    double m_enhanceReveal = 0;
    bool m_mounted = true;
    bool m_engineReleaseStarted = false;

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
};

} // namespace zuvo
