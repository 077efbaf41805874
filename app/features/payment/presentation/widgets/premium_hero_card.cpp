/*
 * Builds the whole hero card in its constructor: a header with headings and a crown badge, a
 * summary with a price block beside a duration block, and a button that starts the plan. Which
 * rows appear is decided once, from the plan copy the card keeps, so a changed plan needs a new
 * card. The two blocks are kept as members so that their texts can be read back later from the
 * labels themselves.
 */
#include "features/payment/presentation/widgets/premium_hero_card.h"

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

// The body reads only `m_plan`, because the parameter `plan` has been moved from by then.
PremiumHeroCard::PremiumHeroCard(PlanEntity plan, PaymentPlanAction onStart, QWidget *context)
    : PaymentDecoratedBox(PaymentLayout::Decoration::hero, context)
    , m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("PremiumHeroCard"));
    const bool rtl = StyledCVontext(context).getLocaleDirectionRTL();
    auto *layout = paymentColumn(this, PaymentLayout::heroPadding, PaymentLayout::sectionGap);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *headings = new QWidget(header);
    auto *headingColumn = paymentColumn(headings, 0, 4);
    headingColumn->addWidget(
        paymentLinesOf(headings, StyledCVontext(this).texts().paymentSpecialSubscription(),
            paymentTitleStyle(), paymentHeroColor(), 1));
    headingColumn->addWidget(
        paymentLinesOf(headings, StyledCVontext(this).texts().paymentSpecialSubscriptionSubtitle(),
            paymentBodyStyle(), paymentHeroColor(), 2));
    m_badge = new PaymentDecoratedBox(PaymentLayout::Decoration::benefits, header);
    m_badge->setFixedSize(PaymentLayout::badgeSize, PaymentLayout::badgeSize);
    auto *badgeLayout = new QVBoxLayout(m_badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    ZuvoSvgOptions crown;
    crown.size = PaymentLayout::benefitIconBox - 8;
    crown.color = StyledCVontext(context).colors().primary();
    badgeLayout->addWidget(
        zuvoSVG(QStringLiteral("assets/icons/crown.svg"), m_badge, crown), 0, Qt::AlignCenter);
    // The reading direction goes along with both widgets, so the helper, not this constructor,
    // settles their order in the row.
    paymentAddFixedOrder(headerRow, rtl, headings, m_badge);
    layout->addWidget(header);

    auto *summary = new QWidget(this);
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    m_priceBlock = new QWidget(summary);
    auto *price = paymentColumn(m_priceBlock, 0, 2);
    // Old price, percentage and saving all depend on this flag; without it the price block holds
    // the final price alone. With an active discount from 100 to 80 and a percentage of 20, the
    // block has four rows: struck 100, then 80, the percentage and the saving of 20.
    const bool active = m_plan.isDiscountActive;
    // The original price is optional, so it is tested before it is dereferenced.
    if (active && m_plan.originalPrice) {
        auto *struck = paymentLinesOf(m_priceBlock, paymentMoney(this, *m_plan.originalPrice),
            paymentBodyStyle(), paymentHeroColor(), 1, kPaymentAbsoluteLeft);
        struck->setStrikeOut(true);
        price->addWidget(struck);
    }
    price->addWidget(paymentLinesOf(
        m_priceBlock, paymentMoney(this, m_plan.finalPrice),
        [](const StyledCVontext &c) { return c.textStyle().displayTitle(); }, paymentHeroColor(), 1,
        kPaymentAbsoluteLeft));
    // The percentage comes from the plan as given and is not worked out from the two prices, so it
    // can appear even when there is no original price.
    if (active && m_plan.discountPercentage > 0)
        price->addWidget(
            paymentLinesOf(m_priceBlock, paymentPercentOff(this, m_plan.discountPercentage),
                paymentLabelStyle(), paymentHeroColor(), 1, kPaymentAbsoluteLeft));
    // The saving is the original minus the final price and must be above zero: 100 and 80 give a
    // row for 20, while 100 and 100 give none. The order of the tests keeps an absent original
    // price from being read.
    if (active && m_plan.originalPrice && *m_plan.originalPrice - m_plan.finalPrice > 0)
        price->addWidget(paymentLinesOf(m_priceBlock,
            paymentYouSave(this, *m_plan.originalPrice - m_plan.finalPrice), paymentLabelStyle(),
            paymentHeroColor(), 1, kPaymentAbsoluteLeft));
    m_durationBlock = new QWidget(summary);
    auto *duration = paymentColumn(m_durationBlock, 0, 2);
    // A plan without a title is named by its localized duration badge, so the first row still has
    // a text to show.
    const QString name = m_plan.title.isEmpty()
        ? m_plan.durationBadge(StyledCVontext(context).texts())
        : m_plan.title;
    duration->addWidget(paymentLinesOf(
        m_durationBlock, name, paymentTitleStyle(), paymentHeroColor(), 1, kPaymentAbsoluteRight));
    duration->addWidget(paymentLinesOf(m_durationBlock, m_plan.durationKeyLabel(),
        paymentBodyStyle(), paymentHeroColor(), 1, kPaymentAbsoluteRight));
    // The monthly price doesn't depend on the discount flag; when the plan yields none, the block
    // ends after two rows.
    if (const auto monthly = m_plan.effectiveMonthlyPrice())
        duration->addWidget(paymentLinesOf(m_durationBlock, paymentMoneyPerMonth(this, *monthly),
            paymentCaptionStyle(), paymentHeroColor(), 1, kPaymentAbsoluteRight));
    // The stretch at the end of each column takes up spare height, so the rows stay at the top
    // when one block has more of them than the other.
    price->addStretch();
    duration->addStretch();
    paymentAddFixedOrder(summaryRow, rtl, m_priceBlock, m_durationBlock, 1, 1);
    layout->addWidget(summary);

    ZuvoContainedButtonConfig start;
    start.text = StyledCVontext(this).texts().paymentStartRecommended();
    start.width = std::numeric_limits<qreal>::infinity();
    start.type = ZuvoContainedType::primaryLE;
    // The callback captures the id by value and not the card, so it doesn't rely on the card's
    // lifetime.
    const qint64 id = m_plan.id;
    start.onPressed = [onStart, id] {
        // Calling an empty `std::function` throws, so a card built without an action ignores the
        // press.
        if (onStart)
            onStart(id);
    };
    m_start = new ZuvoContainedButton(start, this);
    layout->addWidget(m_start);
}

QStringList PremiumHeroCard::priceLines() const
{
    return paymentBlockTexts(m_priceBlock);
}

QStringList PremiumHeroCard::durationLines() const
{
    return paymentBlockTexts(m_durationBlock);
}

} // namespace zuvo
