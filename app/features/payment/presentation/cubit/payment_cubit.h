#pragma once
#include "core/network/zuvo_exception.h"
#include "core/utils/async_primitives.h"
#include "core/utils/bloc.h"
#include "features/payment/domain/entities/plan_entity.h"

#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class GetPlansUseCase;
class ValidateCouponUseCase;

struct PaymentState
{
    bool loading = true;
    std::optional<ZuvoException> error;
    QList<PlanEntity> plans;
    bool benefitsExpanded = false;
    // Counts the emitted states, so each one differs from the one before.
    quint64 revision = 0;

    struct Changes
    {
        std::optional<bool> loading {};
        std::optional<ZuvoException> error {};
        std::optional<QList<PlanEntity>> plans {};
        std::optional<bool> benefitsExpanded {};
        // Empties the error even when one is given.
        bool clearError = false;
    };
    PaymentState copyWith(Changes changes) const;

    // The first plan marked recommended, in list order.
    std::optional<PlanEntity> recommendedPlan() const;

    bool operator==(const PaymentState &) const = default;
};

struct PaymentLoadPlansEvent
{
    QString languageCode;
    // Set when the load has ended, however it ended.
    AsyncEvent done;
};
struct PaymentToggleBenefitsEvent
{
};
using PaymentEvent = std::variant<PaymentLoadPlansEvent, PaymentToggleBenefitsEvent>;

// The plans page's holder, driven by method calls that add its events. Every emitted state
// counts as new.
class PaymentCubit : public Bloc<PaymentState, PaymentEvent>
{
    Q_OBJECT
public:
    // The coupon check goes to the review of a plan; without it the review checks no coupon.
    explicit PaymentCubit(std::shared_ptr<GetPlansUseCase> getPlans,
        std::shared_ptr<ValidateCouponUseCase> validateCoupon = nullptr, QObject *parent = nullptr);

    std::shared_ptr<ValidateCouponUseCase> validateCoupon() const { return m_validateCoupon; }

    // Loading with the error cleared (plans kept), then the list or the failure; completes when
    // the load has ended. A result that arrives after close() is dropped. Never fails.
    QCoro::Task<void> loadPlans(QString languageCode);
    void toggleBenefitsExpanded();

private:
    QCoro::Task<void> onLoadPlans(PaymentLoadPlansEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onToggleBenefits(
        PaymentToggleBenefitsEvent event, std::shared_ptr<Emitter> emitter);
    void emitState(const std::shared_ptr<Emitter> &emitter, PaymentState next);

    std::shared_ptr<GetPlansUseCase> m_getPlans;
    std::shared_ptr<ValidateCouponUseCase> m_validateCoupon;
};

} // namespace zuvo
