#pragma once
// One plan's card in the plans grid: title, discount pill, prices, description and the buy
// button; the recommended plan's card sits in a gradient shell.
#include "features/payment/presentation/widgets/premium_hero_card.h"

namespace zuvo {

class PaymentLines;
class PaymentPlanDescription;

class PaymentPlanCard : public PaymentDecoratedBox
{
    Q_OBJECT
public:
    // A recommended card sits in the gradient shell.
    PaymentPlanCard(PlanEntity plan, PaymentPlanAction onBuy, QWidget *context);

    const PlanEntity &plan() const { return m_plan; }
    bool hasRecommendedShell() const { return m_plan.isRecommended; }
    QString titleText() const;
    // Empty without an active discount.
    QString pillText() const;
    // Empty when no struck price shows.
    QString struckPriceText() const;
    QString finalPriceText() const;
    QString monthlyText() const;
    PaymentPlanDescription *description() const { return m_description; }
    ZuvoContainedButton *buyButton() const { return m_buy; }

private:
    PlanEntity m_plan;
    PaymentLines *m_title = nullptr;
    PaymentLines *m_pill = nullptr;
    PaymentLines *m_struck = nullptr;
    PaymentLines *m_final = nullptr;
    PaymentLines *m_monthly = nullptr;
    PaymentPlanDescription *m_description = nullptr;
    ZuvoContainedButton *m_buy = nullptr;
};

} // namespace zuvo
