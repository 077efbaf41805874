#pragma once
// The recommended plan's hero card at the top of the plans page: badge, price and duration
// blocks and the start button.
#include "features/payment/domain/entities/plan_entity.h"
#include "share/payment/widgets/payment_layout.h"

#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoContainedButton;

using PaymentPlanAction = std::function<void(qint64 planId)>;

class PremiumHeroCard : public PaymentDecoratedBox
{
    Q_OBJECT
public:
    PremiumHeroCard(PlanEntity plan, PaymentPlanAction onStart, QWidget *context);

    const PlanEntity &plan() const { return m_plan; }
    // The texts of the price and duration blocks, top to bottom.
    QStringList priceLines() const;
    QStringList durationLines() const;
    ZuvoContainedButton *startButton() const { return m_start; }
    QWidget *badge() const { return m_badge; }
    QWidget *priceBlock() const { return m_priceBlock; }
    QWidget *durationBlock() const { return m_durationBlock; }

private:
    PlanEntity m_plan;
    QWidget *m_badge = nullptr;
    QWidget *m_priceBlock = nullptr;
    QWidget *m_durationBlock = nullptr;
    ZuvoContainedButton *m_start = nullptr;
};

} // namespace zuvo
