/*
 * Holds a season's episodes as a loading flag, an optional list and an optional error. A request
 * runs as a restartable handler: unless silent it first publishes loading, then it awaits the
 * repository and publishes the outcome if its emitter is still open. New states are derived from
 * the current one, so whatever a step leaves out carries over.
 */
#include "features/episodes/bloc/episode_bloc.h"

#include "core/resource/handler_request.h"
#include "features/episodes/data/repository/episode_repository.h"

namespace zuvo {

// An empty optional means keep, so emptying a field takes its clear flag, which also beats a value
// passed with it.
EpisodeState EpisodeState::copyWith(bool loading, std::optional<QList<AnimeEpisodeModel>> episodes,
    std::optional<ZuvoException> error, bool clearEpisodes, bool clearError) const
{
    EpisodeState next = *this;
    next.loading = loading;
    if (clearEpisodes)
        next.episodesUp.reset();
    else if (episodes)
        next.episodesUp = std::move(episodes);
    if (clearError)
        next.errorUp.reset();
    else if (error)
        next.errorUp = std::move(error);
    return next;
}

EpisodeBloc::EpisodeBloc(std::shared_ptr<IEpisodeRepository> repository,
    std::shared_ptr<EpisodePlaybackAccess> access, QObject *parent)
    : Bloc(EpisodeState {}, parent)
    , m_repository(std::move(repository))
    , m_access(std::move(access))
{
    on<EpisodeRequestEvent>(EventTransform::restartable, &EpisodeBloc::request);
}

QCoro::Task<void> EpisodeBloc::request(EpisodeRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    // The old list stays in the state beside the loading flag; only an earlier error goes.
    if (!event.silent)
        setState(emitter, state().copyWith(true, std::nullopt, std::nullopt, false, true));
    QCoro::Task<DataState<QList<AnimeEpisodeModel>>> pending
        = handlerRequest<QList<AnimeEpisodeModel>>(emitter,
            [repository = m_repository, season = event.seasonId, lang = event.lang](
                std::shared_ptr<CancelToken> cancel) {
                return repository->episodes(season, lang, cancel);
            });
    const DataState<QList<AnimeEpisodeModel>> result = co_await std::move(pending);
    // Superseded or closed: the newer request decides what shows.
    if (emitter->isDone())
        co_return;
    // Success clears the error and a failure that was not silent drops the list, so the two are
    // never set together.
    if (result.isSuccess()) {
        setState(emitter, state().copyWith(false, result.data(), std::nullopt, false, true));
        co_return;
    }
    // A failed silent reload leaves the list on screen as it was.
    if (!event.silent)
        setState(emitter, state().copyWith(false, std::nullopt, result.error(), true, false));
}

} // namespace zuvo
