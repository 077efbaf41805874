#pragma once
// The player route's screen: the video over the whole window, driven by its state. Every pop
// attempt (the system back, Escape) is refused and runs the player's own exit instead.
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/data/model/player_info.h"
#include "routers/route_page.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace zuvo {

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

private:
    void onVideoControllerChanged();
    DesktopVideoPlayerState::Dependencies defaultDependencies();

    std::shared_ptr<ZuvoPlayerBloc> m_loader;
    std::unique_ptr<DesktopVideoPlayerState> m_state;
    QPointer<QWidget> m_videoView;
};

DesktopVideoPlayer *buildZuvoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader);

} // namespace zuvo
