#pragma once
// The way into support: a premium viewer who already has tickets goes straight to the tickets
// list; everybody else, and whoever came to create a ticket, sees the help centre. A ticket list
// that failed is said there, with a retry that still leads to the tickets.
#include "core/network/zuvo_exception.h"
#include "features/support/support_premium.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace zuvo {

class FaqBloc;
class SupportHubScreen;
class TicketBloc;
class ZuvoAppBar;

class SupportGateScreen : public QWidget
{
    Q_OBJECT
public:
    SupportGateScreen(bool createIntent, std::shared_ptr<TicketBloc> tickets,
        std::shared_ptr<FaqBloc> faq, SupportPremiumTest premium, QWidget *parent = nullptr);

    bool opensCreateForm() const { return m_createIntent; }
    bool isShowingHub() const { return m_hub != nullptr; }
    bool isShowingSpinner() const { return m_waiting != nullptr; }
    // The bar of the page shown while the ticket list loads; null once it has gone.
    ZuvoAppBar *waitingBar() const { return m_waitingBar; }
    SupportHubScreen *hub() const { return m_hub; }
    bool hasRequested() const { return m_requested; }
    bool hasLeft() const { return m_left; }
    // The ticket list's last failure while the help centre shows it.
    std::optional<ZuvoException> ticketsFailure() const { return m_failure; }
    bool isRetrying() const { return m_retrying; }
    // Asks for the ticket list again (the help centre's notice).
    void retryTickets();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void decide();
    void render();
    void buildWaitingPage();
    void retitle();
    void onTicketState();
    void tellHub();
    void leaveForTickets();

    bool m_createIntent;
    std::shared_ptr<TicketBloc> m_tickets;
    std::shared_ptr<FaqBloc> m_faq;
    SupportPremiumTest m_premium;
    bool m_helpCentre;
    bool m_requested = false;
    bool m_left = false;
    bool m_decisionQueued = false;
    bool m_retrying = false;
    // Tickets came while another page covered the help centre: it leaves once shown again.
    bool m_leavePending = false;
    std::optional<ZuvoException> m_failure;
    SupportHubScreen *m_hub = nullptr;
    QWidget *m_waiting = nullptr;
    ZuvoAppBar *m_waitingBar = nullptr;
};

} // namespace zuvo
