/*
 * Loads the question list for a language and publishes each step as a state. A request first
 * publishes a busy state, then awaits the repository through handlerRequest, and ends with either
 * the items or the error laid over the state current at that moment. Both publishes go through one
 * function that numbers them.
 */
#include "features/support/bloc/faq_bloc.h"

#include "core/resource/handler_request.h"
#include "features/support/data/repository/faq_repository.h"

namespace zuvo {

FaqState FaqState::copyWith(std::optional<QList<FaqModel>> newItems,
    std::optional<ZuvoException> newError, bool clearError) const
{
    FaqState next = *this;
    next.busy = false;
    if (newItems)
        next.items = std::move(*newItems);
    if (clearError)
        next.error.reset();
    else if (newError)
        next.error = std::move(newError);
    return next;
}

FaqBloc::FaqBloc(std::shared_ptr<IFaqRepository> repository, QObject *parent)
    : Bloc(FaqState {}, parent)
    , m_repository(std::move(repository))
{
    on<FaqRequestEvent>(EventTransform::concurrent, &FaqBloc::onRequest);
}

void FaqBloc::publish(const std::shared_ptr<Emitter> &emitter, FaqState next)
{
    // Equality compares revisions alone, so a state passed to setState without a new number would
    // count as unchanged. The first publish gets 1, distinct from the initial 0.
    next.revision = ++m_revision;
    setState(emitter, std::move(next));
}

QCoro::Task<void> FaqBloc::onRequest(FaqRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    // Starts from an empty state, so earlier items and errors disappear as soon as a request
    // begins.
    FaqState start;
    start.busy = true;
    start.languageCode = event.languageCode;
    publish(emitter, start);
    QCoro::Task<DataState<QList<FaqModel>>> pending = handlerRequest<QList<FaqModel>>(
        emitter, [repository = m_repository, language = event.languageCode] {
            return repository->getFaqs(language);
        });
    const DataState<QList<FaqModel>> result = co_await std::move(pending);
    // The emitter can finish during the wait; the result is then dropped before any member is
    // used.
    if (emitter->isDone())
        co_return;
    if (result.isSuccess())
        publish(emitter, state().copyWith(result.data(), std::nullopt, true));
    else
        publish(emitter, state().copyWith(std::nullopt, result.error()));
}

} // namespace zuvo
