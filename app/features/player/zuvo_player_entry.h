#pragma once
// The player route's page. Until the playback screen is built it names what it would play; it
// already holds its own source loader.
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/data/model/player_info.h"
#include "routers/route_page.h"

#include <memory>
#include <optional>

namespace zuvo {

class DesktopVideoPlayer : public RoutePlaceholderPage
{
    Q_OBJECT
public:
    DesktopVideoPlayer(std::optional<QString> episodeId, std::shared_ptr<IPlayerInfo> info,
        std::optional<qint64> startPositionSeconds, QString title,
        std::shared_ptr<ZuvoPlayerBloc> loader, QWidget *parent = nullptr);

    const std::optional<QString> episodeId;
    const std::shared_ptr<IPlayerInfo> info;
    const std::optional<qint64> startPositionSeconds;
    const QString title;
    ZuvoPlayerBloc *loader() const { return m_loader.get(); }

private:
    std::shared_ptr<ZuvoPlayerBloc> m_loader;
};

DesktopVideoPlayer *buildZuvoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader);

} // namespace zuvo
