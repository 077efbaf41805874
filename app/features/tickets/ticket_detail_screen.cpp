#include "features/tickets/ticket_detail_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/tickets/widgets/ticket_conversation.h"
#include "features/tickets/widgets/ticket_reply_composer.h"
#include "features/tickets/widgets/ticket_sheets.h"
#include "features/tickets/widgets/ticket_texts.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

QList<TicketConversationRow> ticketConversationRows(
    const QList<TicketMessageModel> &messages, const QWidget *context)
{
    QList<TicketConversationRow> rows;
    std::optional<QDate> previous;
    for (const TicketMessageModel &message : messages) {
        const std::optional<QDate> day = message.createdAt
            ? std::optional<QDate>(message.createdAt->toLocalTime().date())
            : std::nullopt;
        // An undated message has no day to name: no separator, and the next dated one gets its own.
        if (day && (rows.isEmpty() || !previous || *day != *previous))
            rows.append(StyledCVontext(context).getLocalDateTime(message.createdAt));
        rows.append(message);
        previous = day;
    }
    return rows;
}

TicketDetailScreen::TicketDetailScreen(QString ticketId, std::shared_ptr<TicketBloc> bloc,
    TicketAttachmentPicker::Picker picker, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(ticketId))
    , m_bloc(std::move(bloc))
    , m_picker(std::move(picker))
    , m_reply(new TextEditingController(this))
{
    setObjectName(QStringLiteral("TicketDetailScreen"));
    connect(m_bloc.get(), &BlocBase::changed, this, &TicketDetailScreen::onStateChanged);
    const TicketState &state = m_bloc->state();
    m_seenReply = state.replyLoading;
    m_seenClose = state.closeLoading;
    m_seenRate = state.rateLoading;
    m_seenReplyError = state.replyError;
    m_seenCloseError = state.closeError;
    m_seenRateError = state.rateError;
}

void TicketDetailScreen::showEvent(QShowEvent *event)
{
    // The page stays in the stack while the settings above it switch the language.
    followTheme(this, [this] { ensureBuilt(); });
    ensureBuilt();
    if (!m_requested) {
        m_requested = true;
        setRouteResult(this, m_changed);
        m_bloc->add(TicketDetailRequestEvent { m_id });
    }
    QWidget::showEvent(event);
}

void TicketDetailScreen::ensureBuilt()
{
    const QString language = StyledCVontext(this).languageCode();
    if (m_built && language != m_builtLanguage) {
        // The header is made at every render; the rows (day names) are made again here.
        m_builtLanguage = language;
        m_shownMessages.reset();
        render();
        return;
    }
    if (m_built)
        return;
    m_built = true;
    m_builtLanguage = language;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    render();
}

void TicketDetailScreen::setChanged()
{
    m_changed = true;
    // Every way out of the route (back button, Esc, the router) reports it.
    setRouteResult(this, true);
}

void TicketDetailScreen::goBack()
{
    setRouteResult(this, m_changed);
    if (AppRouter *router = AppRouter::of(this))
        router->pop();
}

void TicketDetailScreen::send(QString text, QStringList attachments)
{
    if (text.isEmpty() && attachments.isEmpty())
        return;
    TicketReplySubmitEvent event;
    event.ticketId = m_id;
    if (!text.isEmpty())
        event.message = text;
    event.attachmentPaths = attachments;
    m_bloc->add(event);
}

void TicketDetailScreen::clearBody()
{
    if (m_bodyView) {
        m_bodyView->hide();
        m_bodyView->deleteLater();
    }
    m_bodyView = nullptr;
    m_appBar = nullptr;
    m_scroll = nullptr;
    m_messages = nullptr;
    m_error = nullptr;
    m_composer = nullptr;
    m_shownMessages.reset();
}

void TicketDetailScreen::render()
{
    if (!m_built)
        return;
    const TicketState &state = m_bloc->state();
    const auto &s = ticketScreenStyle();
    Body next = Body::nothing;
    if (state.detailLoading && !state.selectedTicket)
        next = Body::spinner;
    else if (state.detailError && !state.selectedTicket)
        next = Body::error;
    else if (state.selectedTicket)
        next = Body::ticket;

    if (next != Body::ticket || m_body != Body::ticket)
        if (next != m_body || next == Body::error)
            clearBody();
    m_body = next;
    QPointer<TicketDetailScreen> self(this);

    if (next == Body::spinner && !m_bodyView) {
        m_bodyView = centredInArea(newProgressSpinner(), this);
    } else if (next == Body::error) {
        m_bodyView = new QWidget(this);
        auto *column = new QVBoxLayout(m_bodyView);
        column->setContentsMargins(0, 0, 0, 0);
        auto *heading = new ZuvoText(
            StyledCVontext(this).texts().ticketMyTickets(),
            [](const StyledCVontext &c) { return c.textStyle().title(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, m_bodyView);
        heading->setContentsMargins(s.listMargin, s.listMargin, s.listMargin, s.listMargin);
        column->addWidget(heading);
        const TicketError error = state.detailError;
        ZuvoErrorStateConfig config;
        config.error
            = [error](const QString &language) { return error->getLocalizations(language); };
        config.onRetry = [self] {
            if (self)
                self->m_bloc->add(TicketDetailRequestEvent { self->m_id });
        };
        config.showBack = true;
        m_error = new ZuvoErrorState(config, m_bodyView);
        column->addWidget(m_error, 1);
    } else if (next == Body::nothing && !m_bodyView) {
        m_bodyView = new QWidget(this);
    } else if (next == Body::ticket) {
        const TicketModel &ticket = *state.selectedTicket;
        if (!m_bodyView) {
            m_bodyView = new QWidget(this);
            auto *column = new QVBoxLayout(m_bodyView);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            m_scroll = new QScrollArea(m_bodyView);
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setWidgetResizable(true);
            m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_scroll->viewport()->setAutoFillBackground(false);
            column->addWidget(m_scroll, 1);
        }
        auto *column = static_cast<QVBoxLayout *>(m_bodyView->layout());
        // The header follows every state; it is cheap to make again.
        delete m_appBar;
        TicketDetailAppBarActions actions;
        actions.onBack = [self] {
            if (self)
                self->goBack();
        };
        actions.onClose = [self] {
            if (self)
                detach(showCloseTicketModal(self, self->m_bloc, self->m_id),
                    "TicketDetailScreen::close");
        };
        actions.onRate = [self] {
            if (self)
                detach(showRateTicketModal(self, self->m_bloc, self->m_id),
                    "TicketDetailScreen::rate");
        };
        m_appBar = new TicketDetailAppBar(
            ticket, state.closeLoading, state.rateLoading, actions, m_bodyView);
        column->insertWidget(0, m_appBar);
        renderMessages(ticket);
        if (!ticket.isClosed()) {
            if (!m_composer) {
                m_composer = new TicketReplyComposer(
                    m_reply, state.replyLoading, m_resetToken,
                    [self](QString text, QStringList attachments) {
                        if (self)
                            self->send(std::move(text), std::move(attachments));
                    },
                    m_picker, m_bodyView);
                column->addWidget(m_composer);
            }
            m_composer->rebuild(state.replyLoading, m_resetToken);
        } else if (m_composer) {
            m_composer->hide();
            m_composer->deleteLater();
            m_composer = nullptr;
        }
    }
    if (m_bodyView && m_bodyView->parentWidget() == this && layout()->indexOf(m_bodyView) < 0)
        layout()->addWidget(m_bodyView);
    if (m_bodyView)
        m_bodyView->show();
}

void TicketDetailScreen::renderMessages(const TicketModel &ticket)
{
    if (m_shownMessages && *m_shownMessages == ticket.messages)
        return;
    m_shownMessages = ticket.messages;
    const auto &s = ticketScreenStyle();
    m_messages = new QWidget;
    m_messages->setObjectName(QStringLiteral("TicketMessages"));
    m_messages->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_messages);
    column->setContentsMargins(s.listMargin, s.listMargin, s.listMargin, s.listMargin);
    column->setSpacing(s.messageGap);
    if (ticket.messages.isEmpty()) {
        auto *empty = new ZuvoText(
            StyledCVontext(this).texts().ticketNoMessagesYet(),
            [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, m_messages);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(s.emptyMargin, s.emptyMargin, s.emptyMargin, s.emptyMargin);
        column->addWidget(empty);
    } else {
        for (const TicketConversationRow &row : ticketConversationRows(ticket.messages, this)) {
            if (const QString *text = std::get_if<QString>(&row))
                column->addWidget(new TicketDaySeparator(*text, m_messages));
            else
                column->addWidget(
                    new TicketMessageBubble(std::get<TicketMessageModel>(row), m_messages));
        }
    }
    column->addStretch();
    // The old column goes with setWidget; the list starts at its first row.
    m_scroll->setWidget(m_messages);
}

void TicketDetailScreen::onStateChanged()
{
    const TicketState &state = m_bloc->state();
    render();
    const bool moved = state.replyError != m_seenReplyError || state.closeError != m_seenCloseError
        || state.rateError != m_seenRateError || state.replyLoading != m_seenReply
        || state.closeLoading != m_seenClose || state.rateLoading != m_seenRate;
    if (moved) {
        // Only an error this state brought: one left from an earlier failed reply would hide
        // every later outcome.
        TicketError error;
        for (const auto &[now, seen] : { std::pair { &state.replyError, &m_seenReplyError },
                 std::pair { &state.closeError, &m_seenCloseError },
                 std::pair { &state.rateError, &m_seenRateError } }) {
            if (*now && *now != *seen) {
                error = *now;
                break;
            }
        }
        if (error) {
            ZuvoSnackBar(this, ticketErrorText(this, *error));
        } else if (m_seenReply && !state.replyLoading) {
            m_reply->clear();
            ++m_resetToken;
            if (m_composer)
                m_composer->rebuild(state.replyLoading, m_resetToken);
        } else if (m_seenClose && !state.closeLoading) {
            setChanged();
            offerRating();
        } else if (m_seenRate && !state.rateLoading) {
            setChanged();
        }
        m_seenReply = state.replyLoading;
        m_seenClose = state.closeLoading;
        m_seenRate = state.rateLoading;
    }
    m_seenReplyError = state.replyError;
    m_seenCloseError = state.closeError;
    m_seenRateError = state.rateError;
}

void TicketDetailScreen::offerRating()
{
    const auto &ticket = m_bloc->state().selectedTicket;
    if (!ticket || m_offered || !ticket->isClosed() || ticket->isRated())
        return;
    m_offered = true;
    QPointer<TicketDetailScreen> self(this);
    // After the frame that shows the closed ticket.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && isRouteMounted(self))
            detach(showRateTicketModal(self, self->m_bloc, self->m_id),
                "TicketDetailScreen::offerRating");
    });
}

void TicketDetailScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
