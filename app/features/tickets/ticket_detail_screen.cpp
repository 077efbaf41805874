/*
 * Shows one ticket as a conversation with a header, day-separated messages and a reply composer,
 * all driven by the shared state holder. One selection turns the state into a body kind, and
 * showBody replaces the whole body when that kind changes. Inside the ticket body three narrower
 * selections refresh the header, the rows and the composer on their own, so a new message does not
 * disturb a reply being written. Replying, closing and rating are followed from loading to outcome
 * by followAction. A successful close or rating marks the ticket as changed, which becomes the
 * route's result.
 */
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

// Keeps the messages in the order given and puts a day label before a message whose day differs
// from the one before it. Two messages of 3 May, an undated one and another of 3 May give: label,
// message, message, undated message, label, message. The list is not sorted here, so days that
// alternate would repeat their labels.
QList<TicketConversationRow> ticketConversationRows(
    const QList<TicketMessageModel> &messages, const QWidget *context)
{
    QList<TicketConversationRow> rows;
    std::optional<QDate> previous;
    for (const TicketMessageModel &message : messages) {
        // Days are counted in the viewer's time zone: a message from 23:30 UTC belongs to the next
        // day for someone at UTC+2.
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

namespace {

// A held ticket shows even while it is fetched again or that failed.
TicketDetailScreen::Body ticketDetailBodyOf(const TicketState &state)
{
    if (state.selectedTicket)
        return TicketDetailScreen::Body::ticket;
    if (state.detailLoading)
        return TicketDetailScreen::Body::spinner;
    // With no ticket, no loading and no error, as before the first request, the body is an empty
    // area.
    return state.detailError ? TicketDetailScreen::Body::error : TicketDetailScreen::Body::nothing;
}

} // namespace

TicketDetailScreen::TicketDetailScreen(QString ticketId, std::shared_ptr<TicketBloc> bloc,
    TicketAttachmentPicker::Picker picker, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(ticketId))
    , m_bloc(std::move(bloc))
    , m_picker(std::move(picker))
    , m_reply(new TextEditingController(this))
{
    setObjectName(QStringLiteral("TicketDetailScreen"));
    // The reply text is cleared here, on success, and not when sending, so a failed reply stays in
    // the box to be sent again.
    followAction(&TicketState::replyLoading, &TicketState::replyError, &m_replying, [this] {
        m_reply->clear();
        // The raised token goes to the composer with the rebuild and marks that a reply went
        // through. Later rebuilds pass the same number until the next success.
        ++m_resetToken;
        if (m_composer)
            m_composer->rebuild(false, m_resetToken);
    });
    // Marked as changed before the rating is offered, so the route's result holds even if the
    // viewer turns the rating down.
    followAction(&TicketState::closeLoading, &TicketState::closeError, &m_closing, [this] {
        setChanged();
        offerRating();
    });
    followAction(
        &TicketState::rateLoading, &TicketState::rateError, &m_rating, [this] { setChanged(); });
}

// Each action ends in its error or, having ended well, in `done`. Only an error the action
// brought shows: one left from an earlier failed reply would hide every later outcome.
void TicketDetailScreen::followAction(bool TicketState::*loading, TicketError TicketState::*error,
    bool *running, std::function<void()> done)
{
    // Loading and error are selected as a pair so that the handler sees both from the same state
    // and can tell a good end from a failed one.
    m_bloc->selectWith(
        [loading, error](const TicketState &s) { return std::pair(s.*loading, s.*error); }, this,
        [this, running, done = std::move(done)](const std::pair<bool, TicketError> &action) {
            // The running flag holds the loading value from the previous call. Going from (true,
            // no error) to (false, no error) calls done, going to (false, error) shows the snack
            // bar, and one idle state after another does neither. The flag is therefore updated
            // last.
            if (action.second)
                ZuvoSnackBar(this, ticketErrorText(this, *action.second));
            else if (*running && !action.first)
                done();
            *running = action.first;
        });
}

void TicketDetailScreen::showEvent(QShowEvent *event)
{
    // The page stays in the stack while the settings above it switch the language.
    followTheme(this, [this] { ensureBuilt(); });
    ensureBuilt();
    // The ticket is requested on the first show alone, after ensureBuilt has set up the selection
    // that displays the answer. Coming back to the page does not fetch it again.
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
    // The spinner and the empty body hold no translated words, so they stay as they are. Returning
    // from this branch also keeps the selection at the end from being made twice.
    if (m_built && language != m_builtLanguage) {
        // The header, the rows (day names) and an error's heading are made again; the composer
        // keeps what is being written.
        m_builtLanguage = language;
        if (m_body == Body::ticket) {
            showAppBar();
            showMessages();
        } else if (m_body == Body::error) {
            showBody(Body::error);
        }
        return;
    }
    if (m_built)
        return;
    m_built = true;
    m_builtLanguage = language;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made after the layout, because showBody adds its view to layout().
    m_bloc->selectWith(ticketDetailBodyOf, this, &TicketDetailScreen::showBody);
}

void TicketDetailScreen::setChanged()
{
    m_changed = true;
    // Every way out of the route (back button, Esc, the router) reports it.
    setRouteResult(this, true);
}

void TicketDetailScreen::goBack()
{
    // The result is set before the pop, so it is in place when the route ends.
    setRouteResult(this, m_changed);
    if (AppRouter *router = AppRouter::of(this))
        router->pop();
}

// An empty text leaves the message unset, so a reply can be attachments alone, and with neither
// nothing is sent. The text goes out as given, without trimming.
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
        // The old body's parts stop following the state now, not when it is finally deleted.
        QObject::disconnect(m_bloc.get(), nullptr, m_bodyView, nullptr);
        m_bodyView->hide();
        // Deletion waits for the event loop because the change may have been started from inside
        // the old body, for instance by its retry button, whose handler would still be running.
        m_bodyView->deleteLater();
    }
    // The parts belong to the old body and go with it. Clearing the pointers keeps showAppBar from
    // deleting a header twice and showComposer from reusing a composer that is on its way out.
    m_bodyView = nullptr;
    m_appBar = nullptr;
    m_scroll = nullptr;
    m_messages = nullptr;
    m_error = nullptr;
    m_composer = nullptr;
}

void TicketDetailScreen::showBody(Body body)
{
    clearBody();
    m_body = body;
    switch (body) {
    case Body::none:
        return;
    case Body::spinner:
        m_bodyView = centredInArea(newProgressSpinner(), this);
        break;
    case Body::error: {
        const auto &s = ticketScreenStyle();
        m_bodyView = new QWidget(this);
        auto *column = new QVBoxLayout(m_bodyView);
        column->setContentsMargins(0, 0, 0, 0);
        auto *heading = new ZuvoText(
            StyledCVontext(this).texts().ticketMyTickets(),
            [](const StyledCVontext &c) { return c.textStyle().title(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, m_bodyView);
        heading->setContentsMargins(s.listMargin, s.listMargin, s.listMargin, s.listMargin);
        column->addWidget(heading);
        // Copied, so that the text callback keeps this error after the state has moved on. It
        // holds a value here because this body is chosen when detailError is set.
        const TicketError error = m_bloc->state().detailError;
        ZuvoErrorStateConfig config;
        config.error
            = [error](const QString &language) { return error->getLocalizations(language); };
        config.onRetry = [this] { m_bloc->add(TicketDetailRequestEvent { m_id }); };
        config.showBack = true;
        m_error = new ZuvoErrorState(config, m_bodyView);
        column->addWidget(m_error, 1);
        break;
    }
    case Body::nothing:
        m_bodyView = new QWidget(this);
        break;
    case Body::ticket:
        buildTicket();
        break;
    }
    layout()->addWidget(m_bodyView);
    // A child created after its parent is on screen stays hidden until it is shown.
    m_bodyView->show();
}

// The header follows the ticket and its actions' progress, the rows its messages and the
// composer whether the ticket is open and a reply is being sent.
void TicketDetailScreen::buildTicket()
{
    m_bodyView = new QWidget(this);
    auto *column = new QVBoxLayout(m_bodyView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_scroll = new QScrollArea(m_bodyView);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The scroll area is the fixed point of the column: showAppBar inserts the header above it at
    // index 0 and showComposer appends below it.
    column->addWidget(m_scroll, 1);
    // These selections are tied to the body view and not to the screen, which lets clearBody end
    // them all by disconnecting that one receiver.
    m_bloc->selectWith(
        [](const TicketState &s) {
            return std::tuple(s.selectedTicket, s.closeLoading, s.rateLoading);
        },
        m_bodyView, [this](const auto &) { showAppBar(); });
    m_bloc->selectWith(
        [](const TicketState &s) {
            return s.selectedTicket ? s.selectedTicket->messages : QList<TicketMessageModel>();
        },
        m_bodyView, [this](const auto &) { showMessages(); });
    m_bloc->selectWith(
        [](const TicketState &s) {
            // Having no ticket counts as not open, so the composer goes away in that case too.
            return std::pair(s.selectedTicket && !s.selectedTicket->isClosed(), s.replyLoading);
        },
        m_bodyView,
        [this](const std::pair<bool, bool> &composer) {
            showComposer(composer.first, composer.second);
        });
}

// Replaces the header as a whole instead of updating it. It dereferences the selected ticket and
// the body's layout, so it may be called only while the ticket body is showing.
void TicketDetailScreen::showAppBar()
{
    const TicketState &state = m_bloc->state();
    delete m_appBar;
    TicketDetailAppBarActions actions;
    actions.onBack = [this] { goBack(); };
    actions.onClose
        = [this] { detach(showCloseTicketModal(this, m_bloc, m_id), "TicketDetailScreen::close"); };
    actions.onRate
        = [this] { detach(showRateTicketModal(this, m_bloc, m_id), "TicketDetailScreen::rate"); };
    m_appBar = new TicketDetailAppBar(
        *state.selectedTicket, state.closeLoading, state.rateLoading, actions, m_bodyView);
    static_cast<QVBoxLayout *>(m_bodyView->layout())->insertWidget(0, m_appBar);
}

// An existing composer is kept and just told the new state, so attachments being gathered survive
// a send that fails. It is taken away when the ticket closes and made anew if the ticket opens
// again; the typed text lives in m_reply and outlasts it.
void TicketDetailScreen::showComposer(bool open, bool sending)
{
    if (!open) {
        if (m_composer) {
            // Hidden at once so that it leaves the layout now, although its deletion waits for the
            // event loop.
            m_composer->hide();
            m_composer->deleteLater();
            m_composer = nullptr;
        }
        return;
    }
    if (!m_composer) {
        m_composer = new TicketReplyComposer(
            m_reply, sending, m_resetToken,
            [this](QString text, QStringList attachments) {
                send(std::move(text), std::move(attachments));
            },
            m_picker, m_bodyView);
        m_bodyView->layout()->addWidget(m_composer);
    }
    m_composer->rebuild(sending, m_resetToken);
}

// Builds the whole column anew from the held messages, which also renews the day labels after a
// language switch. Like showAppBar, it needs a selected ticket.
void TicketDetailScreen::showMessages()
{
    const TicketModel &ticket = *m_bloc->state().selectedTicket;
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
            // A row is either a day label, held as a string, or a message, so whatever is not a
            // string can be read as a message.
            if (const QString *text = std::get_if<QString>(&row))
                column->addWidget(new TicketDaySeparator(*text, m_messages));
            else
                column->addWidget(
                    new TicketMessageBubble(std::get<TicketMessageModel>(row), m_messages));
        }
    }
    // Takes up the spare height, so a short conversation stays at the top instead of spreading
    // over the area.
    column->addStretch();
    // The old column goes with setWidget; the list starts at its first row.
    m_scroll->setWidget(m_messages);
}

void TicketDetailScreen::offerRating()
{
    const auto &ticket = m_bloc->state().selectedTicket;
    // Offers the rating at most once per screen, and just for a ticket that is closed and not yet
    // rated.
    if (!ticket || m_offered || !ticket->isClosed() || ticket->isRated())
        return;
    // Set before the timer runs, so a second call in the meantime cannot queue another sheet.
    m_offered = true;
    QPointer<TicketDetailScreen> self(this);
    // After the frame that shows the closed ticket.
    QTimer::singleShot(0, this, [self] {
        // Checked again when the timer fires, since the viewer may have left the page or covered
        // it in between, and the sheet must not open over another page.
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
