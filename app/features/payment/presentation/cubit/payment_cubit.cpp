#include "features/payment/presentation/cubit/payment_cubit.h"

#include "features/payment/domain/usecases/payment_usecases.h"

#include <QPointer>

namespace zuvo {

PaymentState PaymentState::copyWith(Changes changes) const
{
    PaymentState next = *this;
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.error)
        next.error = std::move(changes.error);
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

PaymentCubit::PaymentCubit(std::shared_ptr<GetPlansUseCase> getPlans, QObject *parent)
    : BlocBase(parent)
    , m_getPlans(std::move(getPlans))
{ }

void PaymentCubit::emitState(PaymentState next)
{
    if (m_closed)
        return;
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<void> PaymentCubit::loadPlans(QString languageCode)
{
    QPointer<PaymentCubit> self(this);
    std::shared_ptr<GetPlansUseCase> getPlans = m_getPlans;
    emitState(m_state.copyWith({ .loading = true, .clearError = true }));
    DataState<QList<PlanEntity>> result = co_await getPlans->call(std::move(languageCode));
    if (!self || self->isClosed())
        co_return;
    if (result.isSuccess())
        self->emitState(self->m_state.copyWith(
            { .loading = false, .plans = result.data(), .clearError = true }));
    else
        self->emitState(self->m_state.copyWith({ .loading = false, .error = result.error() }));
}

void PaymentCubit::toggleBenefitsExpanded()
{
    emitState(m_state.copyWith({ .benefitsExpanded = !m_state.benefitsExpanded }));
}

} // namespace zuvo
