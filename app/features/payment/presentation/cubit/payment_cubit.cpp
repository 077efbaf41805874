/*
 * Holds the state of the plans page and changes it through events. Public methods add an event,
 * its handler derives the next state with copyWith, and emitState numbers and publishes it.
 * loadPlans also waits on a signal carried by its event, which the handler must set on every
 * outcome.
 */
#include "features/payment/presentation/cubit/payment_cubit.h"

#include "core/resource/handler_request.h"
#include "features/payment/domain/usecases/payment_usecases.h"

namespace zuvo {

PaymentState PaymentState::copyWith(Changes changes) const
{
    PaymentState next = *this;
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.error)
        next.error = std::move(changes.error);
    // Runs after the error is assigned, so clearError wins when both are given.
    if (changes.clearError)
        next.error.reset();
    if (changes.plans)
        next.plans = std::move(*changes.plans);
    if (changes.benefitsExpanded)
        next.benefitsExpanded = *changes.benefitsExpanded;
    return next;
}

std::optional<PlanEntity> PaymentState::recommendedPlan() const
{
    for (const PlanEntity &plan : plans)
        if (plan.isRecommended)
            return plan;
    return std::nullopt;
}

PaymentCubit::PaymentCubit(std::shared_ptr<GetPlansUseCase> getPlans,
    std::shared_ptr<ValidateCouponUseCase> validateCoupon, QObject *parent)
    : Bloc(PaymentState {}, parent)
    , m_getPlans(std::move(getPlans))
    , m_validateCoupon(std::move(validateCoupon))
{
    // Both run concurrently, so the benefits can be toggled while a load is still waiting.
    on<PaymentLoadPlansEvent>(EventTransform::concurrent, &PaymentCubit::onLoadPlans);
    on<PaymentToggleBenefitsEvent>(EventTransform::concurrent, &PaymentCubit::onToggleBenefits);
}

void PaymentCubit::emitState(const std::shared_ptr<Emitter> &emitter, PaymentState next)
{
    // Plans compare equal by id alone, so without a new revision a reload that changed only prices
    // could give a state equal to the old one.
    next.revision = state().revision + 1;
    setState(emitter, std::move(next));
}

QCoro::Task<void> PaymentCubit::loadPlans(QString languageCode)
{
    // A closed holder ignores the event, so nothing would end the wait.
    if (isClosed())
        co_return;
    AsyncEvent done;
    add(PaymentLoadPlansEvent { std::move(languageCode), done });
    co_await done.wait();
}

void PaymentCubit::toggleBenefitsExpanded()
{
    add(PaymentToggleBenefitsEvent {});
}

QCoro::Task<void> PaymentCubit::onLoadPlans(
    PaymentLoadPlansEvent event, std::shared_ptr<Emitter> emitter)
{
    emitState(emitter, state().copyWith({ .loading = true, .clearError = true }));
    QCoro::Task<DataState<QList<PlanEntity>>> pending = handlerRequest<QList<PlanEntity>>(
        emitter, [getPlans = m_getPlans, language = event.languageCode] {
            return getPlans->call(language);
        });
    const DataState<QList<PlanEntity>> result = co_await std::move(pending);
    if (!emitter->isDone()) {
        // state() is read again after the wait, which keeps a toggle made during the load. A
        // failure leaves the plans as they were.
        if (result.isSuccess())
            emitState(emitter,
                state().copyWith({ .loading = false, .plans = result.data(), .clearError = true }));
        else
            emitState(emitter, state().copyWith({ .loading = false, .error = result.error() }));
    }
    // Stands outside the isDone check so that loadPlans wakes even when the result is dropped.
    event.done.set();
}

QCoro::Task<void> PaymentCubit::onToggleBenefits(
    PaymentToggleBenefitsEvent, std::shared_ptr<Emitter> emitter)
{
    emitState(emitter, state().copyWith({ .benefitsExpanded = !state().benefitsExpanded }));
    co_return;
}

} // namespace zuvo
