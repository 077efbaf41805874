#pragma once
#include "core/model/anime_episode_model.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"

#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class EpisodePlaybackAccess;
class IEpisodeRepository;

struct EpisodeRequestEvent
{
    QString seasonId;
    QString lang;
    // A silent request keeps the shown list while it runs and when it fails.
    bool silent = false;
};

using EpisodeEvent = std::variant<EpisodeRequestEvent>;

struct EpisodeState
{
    bool loading = false;
    std::optional<QList<AnimeEpisodeModel>> episodesUp;
    std::optional<ZuvoException> errorUp;

    EpisodeState copyWith(bool loading, std::optional<QList<AnimeEpisodeModel>> episodes = {},
        std::optional<ZuvoException> error = {}, bool clearEpisodes = false,
        bool clearError = false) const;

    bool operator==(const EpisodeState &) const = default;
};

// One season's episode list. The newest request wins: an older one still running is aborted.
class EpisodeBloc : public Bloc<EpisodeState, EpisodeEvent>
{
    Q_OBJECT
public:
    // `access`: what the list's rows check before they play or download; none, and they do
    // neither.
    explicit EpisodeBloc(std::shared_ptr<IEpisodeRepository> repository,
        std::shared_ptr<EpisodePlaybackAccess> access = nullptr, QObject *parent = nullptr);

    const std::shared_ptr<EpisodePlaybackAccess> &playbackAccess() const { return m_access; }

private:
    QCoro::Task<void> request(EpisodeRequestEvent event, std::shared_ptr<Emitter> emitter);

    std::shared_ptr<IEpisodeRepository> m_repository;
    std::shared_ptr<EpisodePlaybackAccess> m_access;
};

} // namespace zuvo
