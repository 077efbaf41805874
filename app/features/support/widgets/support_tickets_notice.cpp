/*
 * Paints an error-outlined card with a fixed headline, the failure's own text and a retry button.
 * The headline is set once at construction, while the detail and the button's state go through
 * setFailure, which the constructor also uses for the first failure. The owner keeps the notice up
 * to date by calling that again. Pressing retry just runs the given callback, and nothing here
 * changes the button until the owner reports progress.
 */
#include "features/support/widgets/support_tickets_notice.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

SupportTicketsNotice::SupportTicketsNotice(
    const ZuvoException &error, bool retrying, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SupportTicketsNotice"));
    const auto &s = ticketScreenStyle();
    const StyledCVontext context(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(s.cardPadding);
    row->setSpacing(s.cardGap);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(s.lineGap);
    m_message = new ZuvoText(
        context.texts().supportTicketsLoadFailed(),
        [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().error(); }, this);
    m_message->setWordWrap(true);
    texts->addWidget(m_message);
    m_detail = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    m_detail->setWordWrap(true);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);

    ZuvoContainedButtonConfig retry;
    retry.text = context.texts().tryAgain();
    retry.size = ZuvoContainedSize::medium;
    retry.onPressed = std::move(onRetry);
    m_retry = new ZuvoContainedButton(retry, this);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    // Comes last because it writes into the detail label and the button made above.
    setFailure(error, retrying);
}

void SupportTicketsNotice::setFailure(const ZuvoException &error, bool retrying)
{
    // The text is resolved in the language of this moment, so after a language switch it changes
    // with the next call.
    m_detail->setText(error.getLocalizations(StyledCVontext(this).languageCode()));
    m_retry->setStatus(retrying ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default);
}

QString SupportTicketsNotice::message() const
{
    return m_message->text();
}

QString SupportTicketsNotice::detail() const
{
    return m_detail->text();
}

void SupportTicketsNotice::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // A pen 1 wide is centred on its path, so half a pixel of inset keeps the whole outline inside
    // the widget: at a width of 300 the path runs from 0.5 to 299.5 and the stroke from 0 to 300.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.cardRadius, s.cardRadius);
    p.fillPath(card, colors.surface());
    p.setPen(QPen(colors.error(), 1));
    p.drawPath(card);
}

} // namespace zuvo
