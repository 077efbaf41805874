/*
 * Supplies the measures, painted backgrounds, shadows and scroll frame for the payment widgets.
 * Painting and shadow are separate steps driven by the same Decoration value: a decorated box
 * installs its shadow once when built and paints its shape on every paint event. Colours that
 * depend on the theme are looked up during painting.
 */
#include "share/payment/widgets/payment_layout.h"

#include "style/app_gradient_colors.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace zuvo {

int PaymentLayout::gridColumns(qreal width)
{
    if (width >= 900)
        return 4;
    if (width >= 600)
        return 3;
    return 2;
}

qreal PaymentLayout::cellHeight(qreal gridWidth)
{
    const int columns = gridColumns(gridWidth);
    // The gaps lie only between columns. For a width of 1000 there are 4 columns and 3 gaps: (1000
    // - 48) / 4 = 238 wide, and 238 / 0.78 gives a height of about 305.
    const qreal cell = (gridWidth - gridSpacing * (columns - 1)) / columns;
    return cell / planCellAspect;
}

void PaymentLayout::paint(
    QPainter &painter, const QRectF &rect, Decoration decoration, const AppColors &colors)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (decoration) {
    case Decoration::benefits: {
        QColor border = colors.disabled();
        border.setAlphaF(0.35);
        painter.setPen(QPen(border, 1));
        painter.setBrush(colors.surface());
        // A pen is centred on its path, so the half-pixel inset keeps the 1-pixel border wholly
        // inside the rect instead of clipping its outer half.
        painter.drawRoundedRect(
            rect.adjusted(0.5, 0.5, -0.5, -0.5), cardBorderRadius, cardBorderRadius);
        break;
    }
    case Decoration::hero: {
        QLinearGradient fill(rect.topRight(), rect.bottomLeft());
        fill.setColorAt(0, heroTopRight());
        fill.setColorAt(1, heroBottomLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, heroBorderRadius, heroBorderRadius);
        break;
    }
    case Decoration::selectedShell: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppGradientColors::purple());
        painter.drawRoundedRect(rect, cardBorderRadius, cardBorderRadius);
        // The rim is the part of the gradient left uncovered by a smaller surface-coloured shape.
        // Reducing the radius by the rim width, 18 - 2 = 16, keeps the corners concentric and the
        // rim equally thick around them.
        const qreal inner = cardBorderRadius - shellRim;
        painter.setBrush(colors.surface());
        painter.drawRoundedRect(
            rect.adjusted(shellRim, shellRim, -shellRim, -shellRim), inner, inner);
        break;
    }
    case Decoration::plainCard:
        painter.setPen(QPen(colors.border(), 1));
        painter.setBrush(colors.surface());
        painter.drawRoundedRect(
            rect.adjusted(0.5, 0.5, -0.5, -0.5), cardBorderRadius, cardBorderRadius);
        break;
    }
    painter.restore();
}

void PaymentLayout::applyShadow(QWidget *widget, Decoration decoration)
{
    QColor color = glow();
    qreal offset = 0;
    qreal blur = 0;
    if (decoration == Decoration::hero) {
        color.setAlphaF(0.24);
        offset = 16;
        blur = 32;
    } else if (decoration == Decoration::selectedShell) {
        color.setAlphaF(0.28);
        offset = 6;
        blur = 16;
    } else {
        // Flat decorations return before an effect is created, and a graphics effect already on
        // the widget stays as it is.
        return;
    }
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(color);
    shadow->setOffset(0, offset);
    shadow->setBlurRadius(blur);
    // The widget takes ownership of the effect and deletes one set earlier, so a widget can carry
    // only one graphics effect at a time.
    widget->setGraphicsEffect(shadow);
}

PaymentDecoratedBox::PaymentDecoratedBox(PaymentLayout::Decoration decoration, QWidget *parent)
    : QWidget(parent)
    , m_decoration(decoration)
{
    // Once is enough, because the decoration has no setter and cannot change after construction.
    PaymentLayout::applyShadow(this, decoration);
}

void PaymentDecoratedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaymentLayout::paint(painter, rect(), m_decoration, StyledCVontext(this).colors());
}

void PaymentFootBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StyledCVontext(this).colors().surface());
}

QScrollArea *paymentContentFrame(QWidget *columnWidget, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The holder follows the viewport's width, which is what lets the column shrink and grow with
    // the window; without it the holder would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(PaymentLayout::pagePadding, PaymentLayout::pagePadding,
        PaymentLayout::pagePadding, PaymentLayout::pagePadding);
    columnWidget->setMaximumWidth(PaymentLayout::maxContentWidth);
    // Centred: the side stretches take what the capped column leaves.
    row->addStretch();
    // With a stretch of 1 against 0 at the sides, the column grows first, up to its cap. In a
    // viewport 1400 wide the padding leaves 1360, the column takes 1280 and each side gets 40.
    row->addWidget(columnWidget, 1);
    row->addStretch();
    // The scroll area takes ownership of the holder, which was created without a parent, and with
    // it of the column.
    scroll->setWidget(holder);
    return scroll;
}

} // namespace zuvo
