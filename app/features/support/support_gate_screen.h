#pragma once
// The way into support: a premium viewer who already has tickets goes straight to the tickets
// list; everybody else, and whoever came to create a ticket, sees the help centre.
#include "features/support/support_premium.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace zuvo {

class FaqBloc;
class SupportHubScreen;
class TicketBloc;

class SupportGateScreen : public QWidget
{
    Q_OBJECT
public:
    SupportGateScreen(bool createIntent, std::shared_ptr<TicketBloc> tickets,
        std::shared_ptr<FaqBloc> faq, SupportPremiumTest premium, QWidget *parent = nullptr);

    bool opensCreateForm() const { return m_createIntent; }
    bool isShowingHub() const { return m_hub != nullptr; }
    bool isShowingSpinner() const { return m_spinner != nullptr; }
    SupportHubScreen *hub() const { return m_hub; }
    bool hasRequested() const { return m_requested; }
    bool hasLeft() const { return m_left; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void decide();
    void render();
    void onTicketState();

    bool m_createIntent;
    std::shared_ptr<TicketBloc> m_tickets;
    std::shared_ptr<FaqBloc> m_faq;
    SupportPremiumTest m_premium;
    bool m_helpCentre;
    bool m_requested = false;
    bool m_left = false;
    bool m_decisionQueued = false;
    SupportHubScreen *m_hub = nullptr;
    QWidget *m_spinner = nullptr;
};

} // namespace zuvo
