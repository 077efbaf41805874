#pragma once
// The player route's screen: the video over the whole window, driven by its state. Every pop
// attempt (the system back, Escape) is refused and runs the player's own exit instead.
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/widgets/desktop_player_chrome.h"
#include "features/player/widgets/player_enhance_band.h"
#include "features/player/widgets/player_overlays.h"
#include "features/player/widgets/player_skip_overlays.h"
#include "routers/route_page.h"
#include "share/playback/data/model/player_info.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QWheelEvent;
#include <memory>
#include <optional>

namespace zuvo {

class PlayerFullscreen;

class DesktopVideoPlayer : public QWidget, public PopGuard
{
    Q_OBJECT
public:
    // Without `dependencies` the screen takes the engine library, the platform's wake lock, the
    // window manager and the registry's services.
    DesktopVideoPlayer(std::optional<QString> episodeId, std::shared_ptr<IPlayerInfo> info,
        std::optional<qint64> startPositionSeconds, QString title,
        std::shared_ptr<ZuvoPlayerBloc> loader,
        std::optional<DesktopVideoPlayerState::Dependencies> dependencies = std::nullopt,
        QWidget *parent = nullptr);
    ~DesktopVideoPlayer() override;

    const std::optional<QString> episodeId;
    const std::shared_ptr<IPlayerInfo> info;
    const std::optional<qint64> startPositionSeconds;
    const QString title;
    ZuvoPlayerBloc *loader() const { return m_loader.get(); }
    DesktopVideoPlayerState *state() const { return m_state.get(); }
    QWidget *videoView() const { return m_videoView; }

    void onPopRefused() override;

    DesktopPlayerChrome *chrome() const { return m_chrome; }
    PlayerPlaybackFrame *frame() const { return m_frame; }
    QWidget *page() const { return m_page; }
    QWidget *sourceErrorView() const { return m_sourceError; }
    SpeedDialog *speedDialog() const { return m_speedDialog; }
    // The key handler of the player: answers whether the event was taken.
    bool onKeyEventWithBoostRelease(QKeyEvent *event);
    void openSpeedMenu();
    void openSettings();
    PlayerModal *settingsDialog() const { return m_settingsDialog; }
    PlayerSkipSegmentButton *skipButton() const
    {
        return qobject_cast<PlayerSkipSegmentButton *>(m_skipSegmentOverlay.data());
    }
    EpisodeEndedOverlay *endedOverlay() const
    {
        return qobject_cast<EpisodeEndedOverlay *>(m_episodeEndedOverlay.data());
    }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onVideoControllerChanged();
    DesktopVideoPlayerState::Dependencies defaultDependencies();
    void buildStack();
    void classicChrome();
    void onLoaderState();
    void layoutStack();
    // Rebuilt on every change of the offer and of the episode's end.
    void skipSegmentOverlay();
    void episodeEndedOverlay();
    // Shows a panel over the player with the keyboard; the focus comes back when it closes.
    void presentPanel(PlayerModal *panel);
    PlayerModal *openPanel() const;

    QWidget *m_page = nullptr;
    PlayerPlaybackFrame *m_frame = nullptr;
    QPointer<DesktopPlayerChrome> m_chrome;
    QWidget *m_speedBadge = nullptr;
    QWidget *m_seekHint = nullptr;
    QWidget *m_buffering = nullptr;
    ErrorOverlay *m_errorOverlay = nullptr;
    QPointer<QWidget> m_sourceError;
    QPointer<SpeedDialog> m_speedDialog;
    QPointer<PlayerModal> m_settingsDialog;
    // Places of the skip offer and the episode-ended overlay, above the chrome.
    QPointer<QWidget> m_skipSegmentOverlay;
    QPointer<QWidget> m_episodeEndedOverlay;
    // Over the video, under every card, while the enhance filter fades in.
    QPointer<EnhanceRevealBand> m_enhanceBand;
    std::shared_ptr<PlayerFullscreen> m_fullscreen;
    std::unique_ptr<ITimer> m_longPress;

    std::shared_ptr<ZuvoPlayerBloc> m_loader;
    std::unique_ptr<DesktopVideoPlayerState> m_state;
    QPointer<QWidget> m_videoView;
};

DesktopVideoPlayer *buildZuvoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader);

} // namespace zuvo
