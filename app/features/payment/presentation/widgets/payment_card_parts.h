/*
 * Builds labels, columns and money texts for the payment cards. The style and colour helpers
 * return functions, which PaymentLines calls with its own context when it measures or paints, so
 * fonts and colours follow the current style. The text helpers instead return finished strings in
 * the language of the widget they are given, and those stay as they are until someone sets them
 * again.
 */
#pragma once
// The text and layout pieces the plans page's cards share: their text styles and colours, a
// line of text, a column, a row that keeps its sides in both directions, and the money texts.
#include "core/extension/extensions.h"
#include "core/extension/price_extension.h"
#include "share/payment/widgets/payment_layout.h"
#include "share/payment/widgets/payment_lines.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zuvo {

using PaymentTextStyle = ZuvoText::StyleOf;
using PaymentTextColor = ZuvoText::ColorOf;

inline PaymentTextStyle paymentBodyStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().body(); };
}
inline PaymentTextStyle paymentStrongStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); };
}
inline PaymentTextStyle paymentTitleStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().title(); };
}
inline PaymentTextStyle paymentCaptionStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().caption(); };
}
inline PaymentTextStyle paymentLabelStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().label(); };
}
inline PaymentTextColor paymentPrimaryColor()
{
    return [](const StyledCVontext &c) { return c.colors().textPrimary(); };
}
inline PaymentTextColor paymentSecondaryColor()
{
    return [](const StyledCVontext &c) { return c.colors().textSecondary(); };
}
inline PaymentTextColor paymentHeroColor()
{
    return [](const StyledCVontext &) { return PaymentLayout::onHero(); };
}
// The colour is captured by value and the context is ignored, so the label keeps it under any
// style.
inline PaymentTextColor paymentFixedColor(QColor color)
{
    return [color](const StyledCVontext &) { return color; };
}

// AlignAbsolute stops Qt from swapping left and right in a right-to-left layout.
constexpr Qt::Alignment kPaymentAbsoluteLeft = Qt::AlignLeft | Qt::AlignAbsolute;
constexpr Qt::Alignment kPaymentAbsoluteRight = Qt::AlignRight | Qt::AlignAbsolute;

// The parent owns the label. A max of 0 means no line limit. The default alignment follows the
// reading direction, while an absolute one also names the label paymentFixedSide, which tells it
// apart from labels that mirror.
inline PaymentLines *paymentLinesOf(QWidget *parent, const QString &text, PaymentTextStyle style,
    PaymentTextColor color, int max = 1, Qt::Alignment alignment = Qt::AlignLeading)
{
    auto *label = new PaymentLines(text, std::move(style), std::move(color), max, parent);
    label->setAlignment(alignment);
    if (alignment & Qt::AlignAbsolute)
        label->setObjectName(QStringLiteral("paymentFixedSide"));
    return label;
}

// This installs the layout on the widget, so the widget must not have one yet.
inline QVBoxLayout *paymentColumn(
    QWidget *widget, int margin = 0, int spacing = PaymentLayout::rowGap)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// Children kept left and right in both reading directions: a mirrored row gets them reversed.
inline void paymentAddFixedOrder(QHBoxLayout *row, bool rtl, QWidget *left, QWidget *right,
    int leftStretch = 1, int rightStretch = 0)
{
    if (rtl) {
        row->addWidget(right, rightStretch);
        row->addWidget(left, leftStretch);
    } else {
        row->addWidget(left, leftStretch);
        row->addWidget(right, rightStretch);
    }
}

// The amount is passed on as given, with no conversion here, and the language comes from the
// context widget.
inline QString paymentMoney(const QWidget *context, double rials)
{
    const StyledCVontext c(context);
    return formatToman(c.texts(), c.languageCode(), rials);
}

inline QString paymentMoneyPerMonth(const QWidget *context, double rials)
{
    const StyledCVontext c(context);
    return formatTomanPerMonth(c.texts(), c.languageCode(), rials);
}

inline QString paymentPercentOff(const QWidget *context, qint64 percentage)
{
    return StyledCVontext(context).texts().paymentPercentOff().arg(percentage);
}

// The amount is formatted first and then put into the localized sentence, so the translation
// decides the word order.
inline QString paymentYouSave(const QWidget *context, double rials)
{
    return StyledCVontext(context).texts().paymentYouSave().arg(paymentMoney(context, rials));
}

// Reads the direct children in the order they were created and skips hidden ones. isHidden, unlike
// isVisible, also works before the window is shown. A null block gives an empty list.
inline QStringList paymentBlockTexts(const QWidget *block)
{
    QStringList out;
    if (!block)
        return out;
    for (auto *line : block->findChildren<PaymentLines *>(Qt::FindDirectChildrenOnly))
        if (!line->isHidden())
            out << line->text();
    return out;
}

} // namespace zuvo
