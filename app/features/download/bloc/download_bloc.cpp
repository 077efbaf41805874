/*
 * Holds the loading, links and error state of the download page and runs the requests that change
 * it. A request event reaches onRequest, which emits a loading state, awaits the repository
 * through handlerRequest and then emits either links or an error. DownloadBlocLinks sits beside
 * the bloc as an adapter: it translates the same state for the download dialog and feeds the
 * dialog's requests back in as events.
 */
#include "features/download/bloc/download_bloc.h"

#include "core/resource/handler_request.h"
#include "features/download/data/repository/download_repository.h"

namespace zuvo {

DownloadState DownloadState::copyWith(Changes changes) const
{
    DownloadState next;
    next.loading = changes.loading.value_or(false);
    // A failed retry therefore leaves the new error and the earlier links in one state, which is
    // why linksState tests the error first.
    next.hardsubPlayerModel
        = changes.hardsubPlayerModel ? changes.hardsubPlayerModel : hardsubPlayerModel;
    next.error = changes.error;
    return next;
}

DownloadBlocLinks::DownloadBlocLinks(DownloadBloc *bloc)
    : DownloadLinksHolder(bloc)
    , m_bloc(bloc)
{
    connect(bloc, &BlocBase::changed, this, &DownloadLinksHolder::linksChanged);
}

DownloadLinksState DownloadBlocLinks::linksState() const
{
    DownloadLinksState out;
    // The QPointer turns null once the bloc is gone; the caller then gets a default state.
    if (!m_bloc)
        return out;
    const DownloadState &state = m_bloc->state();
    // A failure hides links an earlier request left; a list without qualities is still a list.
    if (state.error) {
        out.kind = DownloadLinksState::Kind::failure;
    } else if (state.loading) {
        out.kind = DownloadLinksState::Kind::loading;
    } else {
        out.kind = DownloadLinksState::Kind::loaded;
        out.links = state.hardsubPlayerModel.value_or(HardsubPlayerModel {});
    }
    return out;
}

void DownloadBlocLinks::requestLinks(QString jsonPlayer)
{
    if (m_bloc)
        m_bloc->add(DownloadRequestEvent { std::move(jsonPlayer) });
}

DownloadBloc::DownloadBloc(std::shared_ptr<IDownloadRepository> repository, QObject *parent)
    : Bloc(DownloadState {}, parent)
    , m_repository(std::move(repository))
{
    m_links = new DownloadBlocLinks(this);
    // Requests run side by side: whichever finishes last sets the state.
    on<DownloadRequestEvent>(EventTransform::concurrent, &DownloadBloc::onRequest);
}

std::optional<QString> DownloadBloc::encodedUsername() const
{
    return m_repository->encodedUsername();
}

QCoro::Task<void> DownloadBloc::onRequest(
    DownloadRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    setState(emitter, state().copyWith({ .loading = true }));
    QCoro::Task<DataState<HardsubPlayerModel>> pending = handlerRequest<HardsubPlayerModel>(
        emitter, [repository = m_repository, link = event.jsonPlayer] {
            return repository->getUrl(link);
        });
    const DataState<HardsubPlayerModel> result = co_await std::move(pending);
    // The emitter may have finished while the fetch was suspended; the result is then dropped
    // without a state change.
    if (emitter->isDone())
        co_return;
    if (result.isSuccess())
        setState(emitter, state().copyWith({ .hardsubPlayerModel = result.data() }));
    else
        setState(emitter, state().copyWith({ .error = result.error() }));
}

} // namespace zuvo
