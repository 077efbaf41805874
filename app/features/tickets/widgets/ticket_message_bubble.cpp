/*
 * Draws the rows of a ticket conversation: a centred day chip, and a message as a heading line
 * above a tinted bubble holding its text and attachment tiles. The message's widgets are built
 * once, in the constructor, from the copy it keeps. Fonts, colours and the time text come later,
 * from restyle() on each show, as they depend on the styled context. The width comes from
 * resizeEvent(), which holds the column to a share of the row.
 */
#include "features/tickets/widgets/ticket_message_bubble.h"

#include "core/extension/extensions.h"
#include "core/widgets/elided_lines.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

TicketDaySeparator::TicketDaySeparator(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    setObjectName(QStringLiteral("TicketDaySeparator"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The chip's width plus its height with one lineGap above and below. The vertical policy is Fixed,
// so a layout keeps to this height.
QSize TicketDaySeparator::sizeHint() const
{
    const auto &s = ticketScreenStyle();
    return QSize(QFontMetrics(StyledCVontext(this).textStyle().caption().font(this->font()))
                     .horizontalAdvance(m_text)
            + 2 * s.separatorPaddingX,
        s.separatorHeight + s.lineGap * 2);
}

void TicketDaySeparator::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = context.textStyle().caption().font(this->font());
    const int chipWidth = QFontMetrics(font).horizontalAdvance(m_text) + 2 * s.separatorPaddingX;
    // Centred both ways: at the hinted height the vertical offset is (separatorHeight + 2 *
    // lineGap - separatorHeight) / 2, just lineGap. The text is measured as in sizeHint(), so the
    // two must use the same font and padding.
    const QRectF chip((width() - chipWidth) / 2.0, (height() - s.separatorHeight) / 2.0, chipWidth,
        s.separatorHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(context.colors().border());
    p.drawRoundedRect(chip, s.separatorHeight / 2.0, s.separatorHeight / 2.0);
    p.setFont(font);
    p.setPen(context.colors().textSecondary());
    p.drawText(chip, Qt::AlignCenter, m_text);
}

namespace {

// The bubble's background: tinted brand for the user, the border colour for staff, with the
// small corner at the top start (user) or top end (staff).
class BubbleFrame : public QWidget
{
public:
    BubbleFrame(bool staff, QWidget *parent)
        : QWidget(parent)
        , m_staff(staff)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &s = ticketScreenStyle();
        const StyledCVontext context(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = context.colors().border();
        if (!m_staff) {
            fill = context.colors().primary();
            fill.setAlpha(s.bubbleTintAlpha);
        }
        // Equal flags put the small corner on the left. A user message (false) in a left-to-right
        // layout (false) gives true, so left; staff there gives false, so right; in a
        // right-to-left layout both swap.
        const bool smallLeft = m_staff == isRightToLeft();
        const QRectF r(rect());
        const qreal big = s.bubbleRadius, small = s.bubbleSmallRadius;
        const qreal tl = smallLeft ? small : big, tr = smallLeft ? big : small;
        QPainterPath path;
        path.moveTo(r.left() + tl, r.top());
        path.lineTo(r.right() - tr, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
        path.lineTo(r.right(), r.bottom() - big);
        // Each curve takes the rectangle's own corner as its control point, which rounds it. The
        // bottom corners use the big radius on both sides; only the top ones differ.
        path.quadTo(r.right(), r.bottom(), r.right() - big, r.bottom());
        path.lineTo(r.left() + big, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - big);
        path.lineTo(r.left(), r.top() + tl);
        path.quadTo(r.left(), r.top(), r.left() + tl, r.top());
        p.fillPath(path, fill);
    }

private:
    bool m_staff;
};

} // namespace

TicketMessageBubble::TicketMessageBubble(TicketMessageModel message, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
{
    const auto &s = ticketScreenStyle();
    setObjectName(QStringLiteral("TicketMessageBubble"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_sender = new ElidedTextLabel(m_column);
    m_sender->setText(m_message.senderName);
    m_time = new ElidedTextLabel(m_column);
    heading->addWidget(m_sender, 1);
    heading->addWidget(m_time, 0);
    column->addLayout(heading);

    m_bubble = new BubbleFrame(m_message.isAdmin, m_column);
    auto *content = new QVBoxLayout(m_bubble);
    content->setContentsMargins(s.bubblePadding);
    content->setSpacing(8);
    // A message of blanks alone gets no text view, so m_text stays null and callers of textView()
    // must check for it.
    if (!m_message.message.trimmed().isEmpty()) {
        m_text = new TicketMarkdownView(m_message.message, m_bubble);
        content->addWidget(m_text);
    }
    for (const TicketAttachmentModel &attachment : std::as_const(m_message.attachments))
        content->addWidget(new TicketAttachmentTile(attachment, m_bubble));
    column->addWidget(m_bubble);

    // The user's own messages at the start of the reading direction, staff at the end; the
    // layout mirrors Left and Right for right-to-left.
    const Qt::Alignment side = m_message.isAdmin ? Qt::AlignRight : Qt::AlignLeft;
    row->addWidget(m_column, 0, side | Qt::AlignTop);
}

QList<TicketAttachmentTile *> TicketMessageBubble::tiles() const
{
    // Found through the parent link, so a tile has to be a direct child of m_bubble to be counted.
    return m_bubble->findChildren<TicketAttachmentTile *>(Qt::FindDirectChildrenOnly);
}

QString TicketMessageBubble::senderText() const
{
    return m_sender->text();
}

QString TicketMessageBubble::timeText() const
{
    return m_time->text();
}

void TicketMessageBubble::restyle()
{
    const StyledCVontext context(this);
    m_sender->setTextFont(context.textStyle().label().font(font()));
    m_sender->setColor(context.colors().textSecondary());
    const QFont timeFont = context.textStyle().caption().font(font());
    m_time->setTextFont(timeFont);
    QColor lighter = context.colors().textSecondary();
    lighter.setAlphaF(0.7);
    m_time->setColor(lighter);
    // The text must be set before the width is taken from it below; the 4 extra pixels are slack.
    m_time->setText(context.getLocalTime(m_message.createdAt));
    // Measured in the font it is drawn in, so the time is never elided.
    m_time->setFixedWidth(QFontMetrics(timeFont).horizontalAdvance(m_time->text()) + 4);
}

void TicketMessageBubble::showEvent(QShowEvent *event)
{
    restyle();
    QWidget::showEvent(event);
}

void TicketMessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int widest = int(width() * ticketScreenStyle().bubbleWidthFactor);
    // setFixedWidth() makes the maximum equal to widest, so a resize that leaves widest unchanged,
    // such as one in height only, stops here and does not start another layout pass. The product
    // is cut to a whole number: a factor of 0.8 on a row 401 wide would give 320.
    if (m_column->maximumWidth() != widest) {
        m_column->setMaximumWidth(widest);
        // Text bubbles take the room they may; attachment-only ones as well, for the tiles.
        m_column->setMinimumWidth(std::min(widest, 200));
        m_column->setFixedWidth(widest);
    }
}

} // namespace zuvo
