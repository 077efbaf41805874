/*
 * Decides between a spinner page, the help centre and a move to the tickets route. The constructor
 * renders one of the first two, and the first show queues a single ticket request. Each change of
 * the ticket bloc then comes back through onTicketState(), which either leaves for the tickets or
 * settles on the help centre with the failure, if there was one. A retry from the help centre runs
 * through the same bloc and handler, told apart by m_retrying. m_helpCentre only ever turns true,
 * and m_left stops a second replacement of the route.
 */
#include "features/support/support_gate_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/support_hub_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/tickets/bloc/ticket_bloc.h"

#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

namespace {

std::optional<ZuvoException> supportGateFailureOf(const TicketState &state)
{
    return state.error ? std::optional<ZuvoException>(*state.error) : std::nullopt;
}

} // namespace

SupportGateScreen::SupportGateScreen(bool createIntent, std::shared_ptr<TicketBloc> tickets,
    std::shared_ptr<FaqBloc> faq, SupportPremiumTest premium, QWidget *parent)
    : QWidget(parent)
    , m_createIntent(createIntent)
    , m_tickets(std::move(tickets))
    , m_faq(std::move(faq))
    , m_premium(std::move(premium))
    , m_helpCentre(createIntent)
{
    setObjectName(QStringLiteral("SupportGateScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Connected once for the first request and for later retries; onTicketState() sorts out which
    // of them a change belongs to.
    connect(m_tickets.get(), &BlocBase::changed, this, &SupportGateScreen::onTicketState);
    render();
}

void SupportGateScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The language is known once the screen sits in the themed tree.
    retitle();
    followTheme(this, [this] { retitle(); });
    QPointer<SupportGateScreen> self(this);
    // Set by leaveForTickets() when a page lay above this one. The call is put off to the event
    // loop, and it checks the route again because that may have changed by then.
    if (m_leavePending)
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->leaveForTickets();
        });
    if (m_createIntent || m_decisionQueued)
        return;
    // Showing the screen again, for instance after a page above it closes, queues no second
    // decision.
    m_decisionQueued = true;
    // After the first frame.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->decide();
    });
}

void SupportGateScreen::decide()
{
    // Runs an event-loop turn after the show, so the route may be gone by now. m_requested keeps
    // the first request from being sent twice.
    if (m_requested || m_createIntent || !isRouteMounted(this))
        return;
    if (!m_premium())
        return;
    m_requested = true;
    m_tickets->add(TicketListRequestEvent { false });
}

void SupportGateScreen::render()
{
    const bool waiting = !m_createIntent && !m_helpCentre && m_premium();
    if (waiting) {
        if (!m_waiting)
            buildWaitingPage();
        return;
    }
    if (m_waiting) {
        m_waiting->hide();
        // Deleted later but forgotten at once: isShowingSpinner() and onTicketState() go by the
        // pointer, so the page counts as gone from here on.
        m_waiting->deleteLater();
        m_waiting = nullptr;
        m_waitingBar = nullptr;
    }
    // Once shown, the help centre stays.
    m_helpCentre = true;
    if (!m_hub) {
        m_hub = new SupportHubScreen(m_createIntent, m_faq, m_premium, this);
        layout()->addWidget(m_hub);
        m_hub->show();
    }
    tellHub();
}

// The help centre's bar over the spinner: the way back is there while the list loads.
void SupportGateScreen::buildWaitingPage()
{
    m_waiting = new QWidget(this);
    m_waiting->setObjectName(QStringLiteral("supportWaitingPage"));
    auto *column = new QVBoxLayout(m_waiting);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_waitingBar = newSupportAppBar(m_waiting);
    column->addWidget(m_waitingBar);
    column->addWidget(centredInArea(newProgressSpinner(), m_waiting), 1);
    layout()->addWidget(m_waiting);
}

void SupportGateScreen::retitle()
{
    if (m_waitingBar)
        m_waitingBar->setTexts(StyledCVontext(this).texts().support(), std::nullopt);
}

void SupportGateScreen::onTicketState()
{
    // Changes matter only while the spinner is up or a retry runs; otherwise the bloc's news must
    // not pull the viewer out of the help centre.
    if (!m_waiting && !m_retrying)
        return;
    const TicketState &state = m_tickets->state();
    if (state.loading)
        return;
    const bool found = !state.error && !state.tickets.isEmpty();
    if (m_retrying) {
        // Cleared before tellHub(), so that a notice which stays is told the retry has ended.
        m_retrying = false;
        // A list without tickets is nothing to say; one with tickets is left for.
        m_failure = supportGateFailureOf(state);
        if (found)
            leaveForTickets();
        tellHub();
        return;
    }
    // The spinner page stays up until the route is replaced; no help centre flashes by in between.
    if (found) {
        leaveForTickets();
        return;
    }
    m_failure = supportGateFailureOf(state);
    m_helpCentre = true;
    render();
}

void SupportGateScreen::retryTickets()
{
    // Needs a failure to retry, and drops further taps while one request is under way.
    if (m_retrying || m_left || !m_failure)
        return;
    // Set before the request goes out, since onTicketState() ignores the answer when there is
    // neither a spinner nor a retry.
    m_retrying = true;
    tellHub();
    m_tickets->add(TicketListRequestEvent { false });
}

void SupportGateScreen::tellHub()
{
    if (!m_hub)
        return;
    if (!m_failure) {
        m_hub->setTicketsFailure(std::nullopt);
        return;
    }
    // The callback is handed to the notice, so it checks that this screen still exists when it is
    // pressed.
    QPointer<SupportGateScreen> self(this);
    m_hub->setTicketsFailure(SupportTicketsFailure { *m_failure, m_retrying, [self] {
                                                        if (self)
                                                            self->retryTickets();
                                                    } });
}

void SupportGateScreen::leaveForTickets()
{
    if (m_left || !isRouteMounted(this))
        return;
    AppRouter *router = AppRouter::of(this);
    if (!router)
        return;
    // Only the shown route is replaced; a page above it (the ticket form) waits for its return.
    if (router->currentPage() != RoutePage::of(this)) {
        m_leavePending = true;
        return;
    }
    m_leavePending = false;
    // Set before the push, so that another ticket state arriving meanwhile cannot replace the
    // route again.
    m_left = true;
    detach(router->pushReplacementNamed(QStringLiteral("tickets")), "SupportGateScreen::tickets");
}

} // namespace zuvo
