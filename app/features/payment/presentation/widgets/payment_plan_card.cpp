/*
 * Builds one plan's card from top to bottom in the constructor, out of a PlanEntity the card
 * keeps. The plan's optional data decides which lines exist: one that does not apply is not
 * created and its pointer stays null, which the text getters turn into an empty string. The
 * recommended flag picks the shell, the final price's gradient and the button's gradient together.
 * A press on the button hands the plan's id to the owner's callback.
 */
#include "features/payment/presentation/widgets/payment_plan_card.h"

#include "core/extension/price_extension.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "features/payment/presentation/widgets/payment_card_parts.h"
#include "style/app_gradient_colors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

// The base box reads plan.isRecommended before m_plan takes the plan over, as bases are
// initialised before members. The body must read m_plan, since plan has been moved from.
PaymentPlanCard::PaymentPlanCard(PlanEntity plan, PaymentPlanAction onBuy, QWidget *context)
    : PaymentDecoratedBox(plan.isRecommended ? PaymentLayout::Decoration::selectedShell
                                             : PaymentLayout::Decoration::plainCard,
        context)
    , m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("PaymentPlanCard"));
    auto *layout = paymentColumn(this, PaymentLayout::cardPadding, PaymentLayout::rowGap);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(PaymentLayout::rowGap);
    m_title = paymentLinesOf(this, m_plan.title, paymentStrongStyle(), paymentPrimaryColor(), 1);
    titleRow->addWidget(m_title, 1);
    if (m_plan.isDiscountActive) {
        m_pill = paymentLinesOf(this, paymentPercentOff(this, m_plan.discountPercentage),
            paymentLabelStyle(), paymentFixedColor(PaymentLayout::pillFill()), 1);
        // Keeps the pill from growing past its size hint, so the title gets the rest of the row.
        m_pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        titleRow->addWidget(m_pill);
    }
    layout->addLayout(titleRow);
    if (m_plan.badgeLabel)
        layout->addWidget(paymentLinesOf(this, *m_plan.badgeLabel, paymentLabelStyle(),
            paymentSecondaryColor(), 2, kPaymentAbsoluteRight));
    m_description = new PaymentPlanDescription(m_plan.description, this);
    // The stretch gives spare height to the description, which pushes prices and button to the
    // bottom of the card.
    layout->addWidget(m_description, 1);

    // Both conditions count: with an original price of 200 and a final price of 150, an active
    // discount shows 200 struck above 150, an inactive one just 150. An active discount without an
    // original price shows the pill but no struck line.
    if (m_plan.isDiscountActive && m_plan.originalPrice) {
        m_struck = paymentLinesOf(this, paymentMoney(this, *m_plan.originalPrice),
            paymentCaptionStyle(), paymentSecondaryColor(), 1, kPaymentAbsoluteRight);
        m_struck->setStrikeOut(true);
        layout->addWidget(m_struck);
    }
    m_final = paymentLinesOf(this, paymentMoney(this, m_plan.finalPrice), paymentStrongStyle(),
        paymentPrimaryColor(), 2, kPaymentAbsoluteRight);
    m_final->setGradient(
        m_plan.isRecommended ? AppGradientColors::purple() : AppGradientColors::primary());
    layout->addWidget(m_final);
    if (const auto monthly = m_plan.effectiveMonthlyPrice()) {
        m_monthly = paymentLinesOf(this, paymentMoneyPerMonth(this, *monthly),
            paymentCaptionStyle(), paymentSecondaryColor(), 2, kPaymentAbsoluteRight);
        layout->addWidget(m_monthly);
    }

    ZuvoContainedButtonConfig buy;
    buy.text = StyledCVontext(this).texts().paymentBuyPlan();
    buy.width = std::numeric_limits<qreal>::infinity();
    buy.size = ZuvoContainedSize::small;
    if (m_plan.isRecommended) {
        buy.isGradient = true;
        buy.gradient = AppGradientColors::purple();
    }
    const qint64 id = m_plan.id;
    // Holds copies of the callback and the id instead of the card itself. With an empty callback a
    // press does nothing.
    buy.onPressed = [onBuy, id] {
        if (onBuy)
            onBuy(id);
    };
    m_buy = new ZuvoContainedButton(buy, this);
    layout->addWidget(m_buy);
}

QString PaymentPlanCard::titleText() const
{
    return m_title->text();
}

QString PaymentPlanCard::pillText() const
{
    return m_pill ? m_pill->text() : QString();
}

QString PaymentPlanCard::struckPriceText() const
{
    return m_struck ? m_struck->text() : QString();
}

QString PaymentPlanCard::finalPriceText() const
{
    return m_final->text();
}

// Empty when the plan yields no effective monthly price.
QString PaymentPlanCard::monthlyText() const
{
    return m_monthly ? m_monthly->text() : QString();
}

} // namespace zuvo
