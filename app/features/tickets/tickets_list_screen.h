#pragma once
// "My tickets": one card per ticket, the way into a conversation, the rating of a closed ticket
// and the creation of a new one. Reloads quietly whenever something it opened may have changed
// a ticket.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace zuvo {

class PaginationWidget;
class TicketBloc;
class TicketListItem;
class ZuvoAppBar;
class ZuvoErrorState;

class TicketsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TicketsListScreen(std::shared_ptr<TicketBloc> bloc, QWidget *parent = nullptr);

    enum class Body { none, spinner, error, empty, list };
    Body body() const { return m_body; }
    QList<TicketListItem *> items() const;
    ZuvoErrorState *errorState() const;
    PaginationWidget *list() const { return m_list; }
    QWidget *addButton() const { return m_fab; }

    // Pushes the conversation and reloads quietly when it reports a change.
    QCoro::Task<void> openTicket(QString ticketId);
    // The support entry in create mode; opens the ticket it returns.
    QCoro::Task<void> createTicket();
    // Asks again and waits until the answer is in.
    QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ensureBuilt();
    void render();
    void setBody(Body body, QWidget *view);
    void placeFab();

    std::shared_ptr<TicketBloc> m_bloc;
    bool m_built = false;
    bool m_requested = false;
    // Whether a rating was running at the last change of its progress.
    bool m_rating = false;

    ZuvoAppBar *m_appBar = nullptr;
    QWidget *m_bodyHost = nullptr;
    QPointer<QWidget> m_bodyView;
    Body m_body = Body::none;
    PaginationWidget *m_list = nullptr;
    QWidget *m_listColumn = nullptr;
    QWidget *m_fab = nullptr;
};

} // namespace zuvo
