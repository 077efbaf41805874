#include "features/support/support_gate_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/support_hub_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/tickets/bloc/ticket_bloc.h"

#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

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
    connect(m_tickets.get(), &BlocBase::changed, this, &SupportGateScreen::onTicketState);
    render();
}

void SupportGateScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_createIntent || m_decisionQueued)
        return;
    m_decisionQueued = true;
    // After the first frame.
    QPointer<SupportGateScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->decide();
    });
}

void SupportGateScreen::decide()
{
    if (m_requested || m_createIntent || !isRouteMounted(this))
        return;
    if (!m_premium())
        return;
    m_requested = true;
    m_tickets->add(TicketListRequestEvent { false });
}

void SupportGateScreen::render()
{
    const bool spinner = !m_createIntent && !m_helpCentre && m_premium();
    if (spinner) {
        if (!m_spinner) {
            m_spinner = centredInArea(newProgressSpinner(), this);
            layout()->addWidget(m_spinner);
        }
        return;
    }
    if (m_spinner) {
        m_spinner->hide();
        m_spinner->deleteLater();
        m_spinner = nullptr;
    }
    // Once shown, the help centre stays.
    m_helpCentre = true;
    if (!m_hub) {
        m_hub = new SupportHubScreen(m_createIntent, m_faq, m_premium, this);
        layout()->addWidget(m_hub);
        m_hub->show();
    }
}

void SupportGateScreen::onTicketState()
{
    if (!m_spinner)
        return;
    const TicketState &state = m_tickets->state();
    if (state.loading)
        return;
    if (!state.error && !state.tickets.isEmpty()) {
        if (m_left || !isRouteMounted(this))
            return;
        m_left = true;
        if (AppRouter *router = AppRouter::of(this))
            detach(router->pushReplacementNamed(QStringLiteral("tickets")),
                "SupportGateScreen::tickets");
        return;
    }
    m_helpCentre = true;
    render();
}

} // namespace zuvo
