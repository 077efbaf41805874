/*
 * Draws the card for one ticket in a list, along with the small score, status and text-action
 * widgets placed on it. Those three paint themselves at a fixed size, measuring in sizeHint() the
 * same text and font that paintEvent() draws. The card creates its children in the constructor but
 * leaves most fonts, colours and translated texts to restyle(), which runs on show and on language
 * or style changes. Taps are taken on mouse release and passed to the callbacks given at
 * construction.
 */
#include "features/tickets/widgets/ticket_list_item.h"

#include "core/extension/extensions.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// Measuring and painting both get their font here, starting from the widget's own font. If they
// differed, the fixed-size widgets could cut off their text.
QFont styled(const QWidget *widget, const ZuvoTextStyle &style)
{
    return style.font(widget->font());
}

} // namespace

TicketRatingLabel::TicketRatingLabel(qint64 rating, QWidget *parent)
    : QWidget(parent)
    , m_rating(rating)
{
    setObjectName(QStringLiteral("TicketRatingLabel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A rating of 4 reads "4/5". Both the measured width and the drawing use this text.
QString TicketRatingLabel::text() const
{
    return QString::number(m_rating) + QStringLiteral("/5");
}

QSize TicketRatingLabel::sizeHint() const
{
    const auto &s = ticketScreenStyle();
    const QFontMetrics metrics(styled(this, StyledCVontext(this).textStyle().label()));
    // Text, a gap of 4 and the star lie side by side: a 20-pixel text and a 16-pixel star need 40.
    // The height is that of the taller one. The gap must match the one in paintEvent().
    return QSize(
        metrics.horizontalAdvance(text()) + 4 + s.starSize, std::max(metrics.height(), s.starSize));
}

void TicketRatingLabel::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = styled(this, StyledCVontext(this).textStyle().label());
    p.setFont(font);
    p.setPen(s.amber);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Both rectangles are laid out from the left and then passed through mirrored(), as no layout
    // places these painted parts. The star is centred by height: 16 pixels in a height of 20 start
    // at 2.
    const QRect textRect = mirrored(this, QRect(0, 0, textWidth, height()));
    const QRect starRect
        = mirrored(this, QRect(textWidth + 4, (height() - s.starSize) / 2, s.starSize, s.starSize));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    paintZuvoSvg(p, starRect, QStringLiteral("assets/icons/star.svg"), s.amber);
}

TicketStatusBadge::TicketStatusBadge(QString status, QWidget *parent)
    : QWidget(parent)
    , m_status(std::move(status))
{
    setObjectName(QStringLiteral("TicketStatusBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// m_status keeps the raw value and the label is looked up on each call, so the text follows the
// language in force when it is measured or painted.
QString TicketStatusBadge::text() const
{
    return ticketStatusLabel(StyledCVontext(this).texts(), m_status);
}

QSize TicketStatusBadge::sizeHint() const
{
    const auto &s = ticketScreenStyle();
    const QFontMetrics metrics(styled(this, StyledCVontext(this).textStyle().label()));
    return QSize(metrics.horizontalAdvance(text()) + 2 * s.badgePaddingX, s.badgeHeight);
}

void TicketStatusBadge::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = context.colors().primary();
    tint.setAlpha(s.badgeTintAlpha);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    // A radius of half the height turns the short ends into half circles. The fill is the primary
    // colour with lowered alpha, while the text over it uses the same colour in full.
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    p.setFont(styled(this, context.textStyle().label()));
    p.setPen(context.colors().primary());
    p.drawText(rect(), Qt::AlignCenter, text());
}

TicketTextAction::TicketTextAction(QString text, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size policy is fixed, so a new text needs updateGeometry() for the layout to ask for the new
// width. An action created with an empty text is only 2 pixels wide until then.
void TicketTextAction::setText(QString text)
{
    m_text = std::move(text);
    updateGeometry();
    update();
}

// An empty callback is allowed and makes the tap do nothing.
void TicketTextAction::tap()
{
    if (m_onTap)
        m_onTap();
}

QSize TicketTextAction::sizeHint() const
{
    const QFontMetrics metrics(styled(this, StyledCVontext(this).textStyle().label()));
    return QSize(metrics.horizontalAdvance(m_text) + 2, metrics.height());
}

void TicketTextAction::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    p.setFont(styled(this, context.textStyle().label()));
    p.setPen(context.colors().primary());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

void TicketTextAction::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepting the release keeps it from passing on to the parent, so a tap on a card's rate
    // action does not also run the card's own tap.
    event->accept();
    // Letting go outside the widget cancels the tap.
    if (rect().contains(event->position().toPoint()))
        tap();
}

// Takes over the ticket and both callbacks. m_onTap serves the whole card, while onRate is handed
// to the rate action and is dropped if no such action is created.
TicketListItem::TicketListItem(
    TicketModel ticket, std::function<void()> onTap, std::function<void()> onRate, QWidget *parent)
    : QWidget(parent)
    , m_ticket(std::move(ticket))
    , m_onTap(std::move(onTap))
{
    const auto &s = ticketScreenStyle();
    setObjectName(QStringLiteral("TicketListItem"));
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(s.cardPadding);
    column->setSpacing(s.lineGap);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_subject = new ElidedTextLabel(this);
    m_subject->setText(m_ticket.subject);
    top->addWidget(m_subject, 1, Qt::AlignTop);
    // A score takes the place of the rate action. Without one, the action appears only on a closed
    // ticket and only if a callback was given; an open ticket shows just its badge. m_rate
    // therefore stays null in many cards and has to be tested before use.
    if (m_ticket.rating) {
        m_rating = new TicketRatingLabel(*m_ticket.rating, this);
        top->addWidget(m_rating, 0, Qt::AlignTop);
    } else if (m_ticket.isClosed() && onRate) {
        // Its text comes once the language is known.
        m_rate = new TicketTextAction(QString(), std::move(onRate), this);
        top->addWidget(m_rate, 0, Qt::AlignTop);
    }
    m_badge = new TicketStatusBadge(m_ticket.status, this);
    top->addWidget(m_badge, 0, Qt::AlignTop);
    column->addLayout(top);

    m_category = new ElidedTextLabel(this);
    column->addWidget(m_category);
    // The date label gets its font and colour through these two functions, which is why restyle()
    // sets only its text.
    m_date = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    m_date->setTextFormat(Qt::PlainText);
    m_date->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    column->addWidget(m_date);
}

QString TicketListItem::subjectText() const
{
    return m_subject->text();
}

QString TicketListItem::categoryText() const
{
    return m_category->text();
}

QString TicketListItem::dateText() const
{
    return m_date->text();
}

void TicketListItem::tap()
{
    if (m_onTap)
        m_onTap();
}

// Sets again what depends on theme, language or locale, working from the raw values in m_ticket.
// It can be repeated freely, since it replaces texts and fonts and creates no widgets. The
// subject's text is the ticket's own and was set once in the constructor.
void TicketListItem::restyle()
{
    const StyledCVontext context(this);
    m_subject->setTextFont(context.textStyle().bodyStrong().font(font()));
    m_subject->setColor(context.colors().textPrimary());
    m_category->setTextFont(context.textStyle().caption().font(font()));
    m_category->setColor(context.colors().textSecondary());
    m_category->setText(ticketCategoryLabelFromApi(context.texts(), m_ticket.category));
    m_date->setText(context.getLocalDateTime(m_ticket.createdAt));
    if (m_rate)
        m_rate->setText(context.texts().ticketRateTicket());
    updateGeometry();
    update();
}

void TicketListItem::showEvent(QShowEvent *event)
{
    // The category, date and rate texts are still empty after construction, so this has to run
    // before the card is first seen. It runs again on later shows.
    restyle();
    QWidget::showEvent(event);
}

void TicketListItem::changeEvent(QEvent *event)
{
    // A language change alters the texts and a style change the fonts and colours, and one pass
    // covers both. The event still goes on to QWidget, whatever its type.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::StyleChange)
        restyle();
    QWidget::changeEvent(event);
}

void TicketListItem::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(StyledCVontext(this).colors().surface());
    p.drawRoundedRect(QRectF(rect()), s.cardRadius, s.cardRadius);
}

void TicketListItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the card counts, so pressing and then dragging off the
    // card cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

} // namespace zuvo
