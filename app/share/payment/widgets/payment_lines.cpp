/*
 * Draws wrapped and elided text for the payment pages in two opposite ways. PaymentLines derives
 * its height from its text and width, so the layout must be told when either the text or the line
 * limit changes. PaymentPlanDescription accepts the height it is given and derives from it how
 * many lines to show. Both compute their lines anew for each paint, with the current font and
 * size, and draw them one below the other.
 */
#include "share/payment/widgets/payment_lines.h"

#include "core/extension/extensions.h"
#include "core/extension/price_extension.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "share/payment/widgets/payment_layout.h"
#include "style/app_colors.h"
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

int maxLinesForHeight(const QString &text, const QFont &font, qreal width, qreal height,
    Qt::LayoutDirection direction)
{
    if (!std::isfinite(height) || height <= 0)
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the next createLine(), since it decides where that line
        // begins. The minimum of 1 keeps a zero width usable.
        line.setLineWidth(std::max<qreal>(width, 1));
    }
    layout.endLayout();
    const int laidOut = layout.lineCount();
    if (laidOut == 0)
        return 1;
    const qreal first = layout.lineAt(0).height();
    const qreal fit = first > 0 ? std::floor(height / first) : 1;
    // Clamping while the value is still floating point keeps a huge height from overflowing the
    // conversion to int.
    const int lines = int(std::clamp<qreal>(fit, 1, 999));
    return std::min(lines, laidOut);
}

// ---------------------------------------------------------------------------------------------

PaymentLines::PaymentLines(
    QString text, ZuvoText::StyleOf style, ZuvoText::ColorOf color, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_color(std::move(color))
    , m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height is fixed but depends on the width, so layouts ask heightForWidth() after each
    // width change.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PaymentLines::setText(const QString &text)
{
    m_text = text;
    // New text may wrap to another number of lines, so the layout is told as well as the painter.
    // Alignment, strike-out and gradient leave the wrapping alone and only need a repaint.
    updateGeometry();
    update();
}

void PaymentLines::setMaxLines(int maxLines)
{
    m_maxLines = maxLines;
    updateGeometry();
    update();
}

void PaymentLines::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PaymentLines::setStrikeOut(bool strikeOut)
{
    m_strikeOut = strikeOut;
    update();
}

void PaymentLines::setGradient(std::optional<QLinearGradient> gradient)
{
    m_gradient = std::move(gradient);
    update();
}

QFont PaymentLines::textFont() const
{
    // The style is resolved on each call instead of being stored, so measuring and painting both
    // use the font that is current at that moment.
    QFont font = m_style(StyledCVontext(this)).font(this->font());
    font.setStrikeOut(m_strikeOut);
    return font;
}

QStringList PaymentLines::linesFor(qreal width) const
{
    if (m_text.isEmpty())
        return {};
    // A limit of 0 or less means no practical limit and becomes 999 lines.
    return wrapElidedLines(
        m_text, textFont(), std::max<qreal>(width, 1), m_maxLines > 0 ? m_maxLines : 999);
}

QStringList PaymentLines::lines() const
{
    return linesFor(width());
}

int PaymentLines::heightForWidth(int width) const
{
    const QFontMetricsF metrics(textFont());
    // An empty text still takes the height of one line. Rounding up keeps the last line whole: 3
    // lines of 18.4 make 55.2, so 56.
    return int(std::ceil(std::max<qsizetype>(linesFor(width).size(), 1) * metrics.lineSpacing()));
}

QSize PaymentLines::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // The natural width is that of the unwrapped text, rounded up with 2 pixels to spare.
    const int natural = int(std::ceil(metrics.horizontalAdvance(m_text))) + 2;
    return { natural, heightForWidth(width() > 0 ? width() : natural) };
}

QSize PaymentLines::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the widget below its natural width; the text then
    // wraps or is elided.
    return { 0, heightForWidth(std::max(width(), 1)) };
}

void PaymentLines::changeEvent(QEvent *event)
{
    // A new font changes both the line breaks and the line height, so the size hints given before
    // no longer hold.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void PaymentLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = textFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    if (m_gradient)
        painter.setPen(QPen(QBrush(*m_gradient), 1));
    else
        painter.setPen(m_color(StyledCVontext(this)));
    // Left and right are resolved here against the widget's direction. The mask keeps the absolute
    // flag that visualAlignment() adds, so a line's own text direction below cannot swap the sides
    // again.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    qreal y = 0;
    for (const QString &line : lines()) {
        const QRectF box(0, y, width(), metrics.lineSpacing());
        QTextOption option(horizontal | Qt::AlignVCenter);
        // Each line's direction comes from its own text, so a left-to-right line in a
        // right-to-left interface keeps its punctuation in order.
        option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        if (m_gradient) {
            // The gradient spans the text, not the whole line box.
            const qreal advance = metrics.horizontalAdvance(line);
            const qreal x = (horizontal & Qt::AlignRight) ? width() - advance
                : (horizontal & Qt::AlignHCenter)         ? (width() - advance) / 2
                                                          : 0;
            QLinearGradient gradient = *m_gradient;
            gradient.setCoordinateMode(QGradient::LogicalMode);
            gradient.setStart(x, 0);
            gradient.setFinalStop(x + advance, 0);
            painter.setPen(QPen(QBrush(gradient), 1));
        }
        painter.drawText(box, line, option);
        y += metrics.lineSpacing();
    }
}

// ---------------------------------------------------------------------------------------------

PaymentPlanDescription::PaymentPlanDescription(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    // Aligned right in both reading directions.
    setObjectName(QStringLiteral("paymentFixedSide"));
    // The description takes the height its neighbours leave and may shrink to nothing, in which
    // case shownLines() gives 0 and no text is drawn.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMinimumHeight(0);
}

QFont PaymentPlanDescription::textFont() const
{
    return StyledCVontext(this).textStyle().caption().font(font());
}

int PaymentPlanDescription::shownLines() const
{
    if (m_text.isEmpty())
        return 0;
    return maxLinesForHeight(m_text, textFont(), width(), height(), layoutDirection());
}

QStringList PaymentPlanDescription::lines() const
{
    const int count = shownLines();
    if (count <= 0)
        return {};
    // The wrapping is done again with the limit from shownLines(), so text that exceeds the
    // available height is elided instead of cut off.
    return wrapElidedLines(m_text, textFont(), std::max(width(), 1), count);
}

void PaymentPlanDescription::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(StyledCVontext(this).colors().textSecondary());
    const QFontMetricsF metrics(font);
    qreal y = 0;
    for (const QString &line : lines()) {
        // The absolute flag is needed because the text direction set next would otherwise mirror
        // AlignRight to the left for right-to-left lines.
        QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(QRectF(0, y, width(), metrics.lineSpacing()), line, option);
        y += metrics.lineSpacing();
    }
}

} // namespace zuvo
