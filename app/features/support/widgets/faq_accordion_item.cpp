/*
 * Draws one question as a rounded card whose answer unfolds below it. The question and arrow are
 * painted by hand, while the answer is a child label. m_openness, from 0 to 1, drives both the
 * card's height and the arrow's angle, and the animation moves it. A tap only calls back; the
 * owner decides and answers with setOpen().
 */
#include "features/support/widgets/faq_accordion_item.h"

#include "core/extension/extensions.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QVariantAnimation>

namespace zuvo {

namespace {
constexpr int kArrow = 20;
constexpr int kPadding = 16;
} // namespace

FaqAccordionItem::FaqAccordionItem(
    FaqModel entry, bool open, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_open(open)
    , m_onTap(std::move(onTap))
    , m_openness(open ? 1.0 : 0.0)
    , m_answer(new ZuvoText(
          QString(), [](const StyledCVontext &c) { return c.textStyle().body(); },
          [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("FaqAccordionItem"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_answer->setTextFormat(Qt::PlainText);
    m_answer->setWordWrap(true);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_answer->setText(m_entry.answer);
    m_answer->setVisible(open);
    m_animation->setDuration(ticketScreenStyle().faqAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Each step changes the height the card asks for, so the layout has to be told as well as the
    // painter.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_openness = value.toReal();
        updateGeometry();
        update();
    });
    // The answer is hidden only once closing has finished, so it stays readable while the card
    // shrinks over it.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_answer->setVisible(m_open);
        updateGeometry();
    });
}

void FaqAccordionItem::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    if (open)
        m_answer->setVisible(true);
    m_animation->stop();
    // Starts from the present openness: a tap at 0.4 on the way open closes from 0.4 without a
    // jump.
    m_animation->setStartValue(m_openness);
    m_animation->setEndValue(open ? 1.0 : 0.0);
    m_animation->start();
}

QRect FaqAccordionItem::headerRect() const
{
    return QRect(0, 0, width(), headerHeight(width()));
}

void FaqAccordionItem::tap()
{
    if (m_onTap)
        m_onTap();
}

// At width 480 the text gets 480 - 48 - 20 = 412; a question 18 high still counts as the arrow's
// 20, which makes 20 + 32 = 52.
int FaqAccordionItem::headerHeight(int width) const
{
    const QFont font = StyledCVontext(this).textStyle().bodyStrong().font(this->font());
    const int textWidth = std::max(1, width - 3 * kPadding - kArrow);
    const QRect bounds = QFontMetrics(font).boundingRect(
        QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_entry.question);
    return std::max(bounds.height(), kArrow) + 2 * kPadding;
}

// Adds padding only below the text, as the header already ends with its own.
int FaqAccordionItem::answerHeight(int width) const
{
    return m_answer->heightForWidth(std::max(1, width - 2 * kPadding)) + kPadding;
}

int FaqAccordionItem::heightForWidth(int width) const
{
    // With a header of 52 and an answer of 100, an openness of 0.5 gives 102.
    return headerHeight(width) + int(std::round(answerHeight(width) * m_openness));
}

QSize FaqAccordionItem::sizeHint() const
{
    // Without a width, the height is worked out for 480.
    const int w = width() > 0 ? width() : 480;
    return QSize(w, heightForWidth(w));
}

void FaqAccordionItem::restyle()
{
    m_answer->restyle();
    m_answer->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_answer->setContentsMargins(0, 0, 0, 0);
    updateGeometry();
}

void FaqAccordionItem::showEvent(QShowEvent *event)
{
    restyle();
    QWidget::showEvent(event);
}

void FaqAccordionItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = headerHeight(width());
    // The label always gets its full height, whatever the openness. The card's edge cuts it off,
    // so the text is uncovered from the top instead of being wrapped or squeezed anew.
    m_answer->setGeometry(kPadding, top, width() - 2 * kPadding, answerHeight(width()) - kPadding);
}

void FaqAccordionItem::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(context.colors().surface());
    p.drawRoundedRect(QRectF(rect()), s.faqRadius, s.faqRadius);

    const int header = headerHeight(width());
    // The text width must match the one in headerHeight(), or the question would wrap differently
    // from the height measured for it.
    const QRect text = mirrored(
        this, QRect(kPadding, kPadding, width() - 3 * kPadding - kArrow, header - 2 * kPadding));
    p.setFont(context.textStyle().bodyStrong().font(font()));
    p.setPen(context.colors().textPrimary());
    // The painter follows the application's direction: the leading side is the answer's side.
    p.drawText(text, Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeading, m_entry.question);

    const QRectF arrow
        = mirrored(this, QRect(width() - kPadding - kArrow, (header - kArrow) / 2, kArrow, kArrow));
    p.save();
    // The origin moves to the arrow's centre, so it turns on the spot: 90 degrees at half open,
    // 180 when fully open.
    p.translate(arrow.center());
    p.rotate(180.0 * m_openness);
    paintZuvoSvg(p, QRectF(-kArrow / 2.0, -kArrow / 2.0, kArrow, kArrow),
        QStringLiteral("assets/icons/arrow_down.svg"), context.colors().textSecondary());
    p.restore();
}

void FaqAccordionItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release over the header toggles; the answer below is left for selecting text.
    if (headerRect().contains(event->position().toPoint()))
        tap();
}

} // namespace zuvo
