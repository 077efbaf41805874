/*
 * Answers each load event with a cleared state followed by its outcome: links, a local path, an
 * error, or none of these. Links carried by the event are used as they are; otherwise the
 * repository fetches them from the given address. Handlers build each state with copyWith from the
 * current one.
 */
#include "features/player/bloc/zuvo_player_bloc.h"

#include "core/network/http_types.h"
#include "features/player/data/repository/zuvo_player_repository.h"

namespace zuvo {

// The clear flags win over given values: clearPlayerInfo together with new playbackQualities still
// yields no links. That is why the handlers clear in one state and fill in the next.
ZuvoPlayerState ZuvoPlayerState::copyWith(Changes changes) const
{
    ZuvoPlayerState next;
    if (!changes.clearPlayerInfo) {
        next.playbackQualities
            = changes.playbackQualities ? changes.playbackQualities : playbackQualities;
        next.localVideoPath = changes.localVideoPath ? changes.localVideoPath : localVideoPath;
    }
    if (!changes.clearError)
        next.error = changes.error ? changes.error : error;
    return next;
}

ZuvoPlayerBloc::ZuvoPlayerBloc(std::shared_ptr<IZuvoPlayerRepository> repository, QObject *parent)
    : Bloc(ZuvoPlayerState {}, parent)
    , m_repository(std::move(repository))
{
    // A slow load of an earlier episode must not finish last and play under the newer one.
    on<ZuvoPlayerLoadSourcesEvent>(EventTransform::restartable,
        [this](ZuvoPlayerLoadSourcesEvent event, std::shared_ptr<Emitter> emitter) {
            return onLoadSources(std::move(event), std::move(emitter));
        });
    on<ZuvoPlayerLocalEvent>(EventTransform::concurrent,
        [this](ZuvoPlayerLocalEvent event, std::shared_ptr<Emitter> emitter) {
            return onLocal(std::move(event), std::move(emitter));
        });
}

QCoro::Task<void> ZuvoPlayerBloc::onLoadSources(
    ZuvoPlayerLoadSourcesEvent event, std::shared_ptr<Emitter> emitter)
{
    QPointer<ZuvoPlayerBloc> self(this);
    setState(emitter, state().copyWith({ .clearError = true, .clearPlayerInfo = true }));
    if (event.qualities.hasAny()) {
        setState(emitter, state().copyWith({ .playbackQualities = event.qualities }));
        co_return;
    }
    const QString address = event.jsonPlayer.value_or(QString()).trimmed();
    if (address.isEmpty()) {
        // A blank address still emits a state, so the screen learns that the load ended with
        // neither links nor an error.
        setState(emitter, state().copyWith());
        co_return;
    }
    auto cancel = std::make_shared<CancelToken>();
    // Ties the request to this event: when a newer load cancels the emitter, the fetch is aborted
    // too.
    emitter->onCancel([cancel] { cancel->cancel(); });
    std::shared_ptr<IZuvoPlayerRepository> repository = m_repository;
    const DataState<HardsubPlayerModel> result = co_await repository->hardsub(address, cancel);
    // The bloc may be gone or the event replaced by now; state() must not be touched before this
    // check.
    if (!self || emitter->isDone())
        co_return;
    if (result.isSuccess()) {
        setState(emitter,
            state().copyWith(
                { .playbackQualities = EpisodeVideoQualities::fromHardsub(result.data()) }));
    } else {
        setState(emitter, state().copyWith({ .error = result.error() }));
    }
}

QCoro::Task<void> ZuvoPlayerBloc::onLocal(
    ZuvoPlayerLocalEvent event, std::shared_ptr<Emitter> emitter)
{
    setState(emitter, state().copyWith({ .clearError = true, .clearPlayerInfo = true }));
    setState(emitter, state().copyWith({ .localVideoPath = event.localVideoPath }));
    co_return;
}

} // namespace zuvo
