#include "features/support/bloc/faq_bloc.h"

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
    on<FaqRequestEvent>(
        EventTransform::concurrent, [this](auto e, auto em) { return onRequest(e, em); });
}

void FaqBloc::publish(const std::shared_ptr<Emitter> &emitter, FaqState next)
{
    next.revision = ++m_revision;
    setState(emitter, std::move(next));
}

QCoro::Task<void> FaqBloc::onRequest(FaqRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    QPointer<FaqBloc> self(this);
    FaqState start;
    start.busy = true;
    start.languageCode = event.languageCode;
    publish(emitter, start);
    std::shared_ptr<IFaqRepository> repository = m_repository;
    const DataState<QList<FaqModel>> result = co_await repository->getFaqs(event.languageCode);
    if (!self)
        co_return;
    if (result.isSuccess())
        publish(emitter, state().copyWith(result.data(), std::nullopt, true));
    else
        publish(emitter, state().copyWith(std::nullopt, result.error()));
}

} // namespace zuvo
