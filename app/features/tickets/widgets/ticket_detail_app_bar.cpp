/*
 * Builds the strip above a ticket conversation from one ticket and two flags. The constructor lays
 * out the back button, a subject block and a trailing block, and decides there what the trailing
 * block offers. No method revises that choice later, so a ticket whose state has moved on needs a
 * new header. The accessors report the choice through pointers that were either set or left null.
 */
#include "features/tickets/widgets/ticket_detail_app_bar.h"

#include "core/extension/extensions.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_icon_button.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "share/tickets/widgets/ticket_styles.h"
#include "style/app_gradient_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zuvo {

// The flag `rating` and the score m_ticket.rating are separate: the flag brings up a spinner, the
// score a label. `ticket` has been moved from by the time the body runs, so the body reads
// m_ticket.
TicketDetailAppBar::TicketDetailAppBar(TicketModel ticket, bool closing, bool rating,
    TicketDetailAppBarActions actions, QWidget *parent)
    : QWidget(parent)
    , m_ticket(std::move(ticket))
{
    const auto &s = ticketScreenStyle();
    setObjectName(QStringLiteral("TicketDetailAppBar"));
    const StyledCVontext context(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(s.headerPadding, s.headerPadding, s.headerPadding, s.headerPadding);
    row->setSpacing(s.headerPadding);

    ZuvoIconButtonConfig back;
    back.svgAsset = backArrowAsset(context.getLocaleDirectionRTL());
    back.onTap = actions.onBack;
    m_back = new ZuvoIconButton(back, this);
    row->addWidget(m_back, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(s.lineGap);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *subject = new ElidedTextLabel(this);
    subject->setObjectName(QStringLiteral("TicketSubject"));
    subject->setText(m_ticket.subject);
    subject->setTextFont(context.textStyle().bodyStrong().font(font()));
    subject->setColor(AppGradientColors::blue().stops().constFirst().second);
    titleRow->addWidget(subject, 1);
    titleRow->addWidget(new TicketStatusBadge(m_ticket.status, this), 0);
    middle->addLayout(titleRow);
    auto *category = new ElidedTextLabel(this);
    category->setText(ticketCategoryLabelFromApi(context.texts(), m_ticket.category));
    category->setTextFont(context.textStyle().caption().font(font()));
    category->setColor(context.colors().textSecondary());
    middle->addWidget(category);
    row->addLayout(middle, 1);

    auto *trailing = new QVBoxLayout;
    // The order of these tests matters, and exactly one of m_rating, m_spinner and m_action gets
    // set. A score wins even while a flag is true. A closed ticket without a score shows the
    // spinner if `rating` is true and the rate action if both flags are false.
    if (m_ticket.rating) {
        m_rating = new TicketRatingLabel(*m_ticket.rating, this);
        trailing->addWidget(m_rating, 0, Qt::AlignRight);
    } else if (closing || rating) {
        m_spinner = newProgressSpinner(this, 2);
        m_spinner->setFixedSize(20, 20);
        trailing->addWidget(m_spinner, 0, Qt::AlignRight);
    } else if (!m_ticket.isClosed()) {
        m_action = new TicketTextAction(context.texts().ticketCloseTicket(), actions.onClose, this);
        trailing->addWidget(m_action, 0, Qt::AlignRight);
    } else {
        m_action = new TicketTextAction(context.texts().ticketRateTicket(), actions.onRate, this);
        trailing->addWidget(m_action, 0, Qt::AlignRight);
    }
    // The stretch takes the spare height, which keeps the date at the bottom.
    trailing->addStretch();
    auto *date = new ElidedTextLabel(this);
    date->setText(context.getLocalDateTime(m_ticket.createdAt));
    date->setTextFont(context.textStyle().caption().font(font()));
    date->setColor(context.colors().textSecondary());
    date->setFixedWidth(QFontMetrics(date->font()).horizontalAdvance(date->text()) + 24);
    trailing->addWidget(date, 0, Qt::AlignRight);
    row->addLayout(trailing, 0);
}

QString TicketDetailAppBar::actionText() const
{
    // m_action is held as a plain QWidget, hence the cast. It is null while a spinner or score is
    // shown, and the cast then yields null and the text is empty.
    auto *action = qobject_cast<TicketTextAction *>(m_action);
    return action ? action->text() : QString();
}

void TicketDetailAppBar::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    QColor tint = context.colors().surface();
    // At 0.85 opacity, 15 percent of what lies beneath still shows through.
    tint.setAlphaF(0.85);
    p.fillRect(rect(), tint);
    p.setPen(context.colors().border());
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
}

} // namespace zuvo
