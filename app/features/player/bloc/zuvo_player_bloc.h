#pragma once
// The player's source loader: turns what the route gave into playable links or a file path.
#include "core/model/episode_video_qualities.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IZuvoPlayerRepository;

struct ZuvoPlayerLoadSourcesEvent
{
    EpisodeVideoQualities qualities;
    std::optional<QString> jsonPlayer;
};

struct ZuvoPlayerLocalEvent
{
    QString localVideoPath;
};

using ZuvoPlayerEvent = std::variant<ZuvoPlayerLoadSourcesEvent, ZuvoPlayerLocalEvent>;

struct ZuvoPlayerState
{
    std::optional<EpisodeVideoQualities> playbackQualities;
    std::optional<QString> localVideoPath;
    std::optional<ZuvoException> error;

    bool hasPlaybackQualities() const { return playbackQualities && playbackQualities->hasAny(); }
    bool hasLocalVideoData() const { return localVideoPath && !localVideoPath->isEmpty(); }

    struct Changes
    {
        bool clearError = false;
        // Drops the links and the path, whatever else is given.
        bool clearPlayerInfo = false;
        std::optional<ZuvoException> error {};
        std::optional<QString> localVideoPath {};
        std::optional<EpisodeVideoQualities> playbackQualities {};
    };
    ZuvoPlayerState copyWith(Changes changes) const;
    ZuvoPlayerState copyWith() const { return copyWith(Changes {}); }

    // Never equal: every emitted state reaches the screen, a repeated outcome included.
    bool operator==(const ZuvoPlayerState &) const { return false; }
};

class ZuvoPlayerBloc : public Bloc<ZuvoPlayerState, ZuvoPlayerEvent>
{
    Q_OBJECT
public:
    explicit ZuvoPlayerBloc(
        std::shared_ptr<IZuvoPlayerRepository> repository, QObject *parent = nullptr);

private:
    QCoro::Task<void> onLoadSources(
        ZuvoPlayerLoadSourcesEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onLocal(ZuvoPlayerLocalEvent event, std::shared_ptr<Emitter> emitter);

    std::shared_ptr<IZuvoPlayerRepository> m_repository;
};

} // namespace zuvo
