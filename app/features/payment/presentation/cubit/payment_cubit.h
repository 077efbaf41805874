#pragma once
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "features/payment/domain/entities/plan_entity.h"

#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>

namespace zuvo {

class GetPlansUseCase;

struct PaymentState
{
    bool loading = true;
    std::optional<ZuvoException> error;
    QList<PlanEntity> plans;
    bool benefitsExpanded = false;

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
};

// The plans page's holder, driven by method calls. Every emitted state counts as new.
class PaymentCubit : public BlocBase
{
    Q_OBJECT
public:
    explicit PaymentCubit(std::shared_ptr<GetPlansUseCase> getPlans, QObject *parent = nullptr);

    const PaymentState &state() const { return m_state; }

    // Loading with the error cleared (plans kept), then the list or the failure. A result
    // that arrives after close() is dropped. Never fails.
    QCoro::Task<void> loadPlans(QString languageCode);
    void toggleBenefitsExpanded();

protected:
    void cancelAll() override { }

private:
    void emitState(PaymentState next);

    std::shared_ptr<GetPlansUseCase> m_getPlans;
    PaymentState m_state;
};

} // namespace zuvo
