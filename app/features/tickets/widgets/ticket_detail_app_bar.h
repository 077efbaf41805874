#pragma once
// The conversation's header: back, the subject with its status and category, the close or
// rate action (or the rating given) and the opening date.
#include "share/tickets/data/model/ticket_model.h"

#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoIconButton;

struct TicketDetailAppBarActions
{
    std::function<void()> onBack;
    std::function<void()> onClose;
    std::function<void()> onRate;
};

class TicketDetailAppBar : public QWidget
{
    Q_OBJECT
public:
    TicketDetailAppBar(TicketModel ticket, bool closing, bool rating,
        TicketDetailAppBarActions actions, QWidget *parent = nullptr);
    ZuvoIconButton *backButton() const { return m_back; }
    // "Close ticket" or "Rate ticket" when offered, else null.
    QWidget *actionButton() const { return m_action; }
    QString actionText() const;
    bool isShowingSpinner() const { return m_spinner != nullptr; }
    bool isShowingRating() const { return m_rating != nullptr; }
    QString subjectText() const { return m_ticket.subject; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TicketModel m_ticket;
    ZuvoIconButton *m_back = nullptr;
    QWidget *m_action = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_rating = nullptr;
};

} // namespace zuvo
