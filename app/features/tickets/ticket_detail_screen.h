#pragma once
// One ticket's conversation: header with the close or rate action, messages under day
// separators, and the reply composer while the ticket is open. Its route's result is true once
// the ticket was closed or rated here, whichever way the screen is left.
#include "features/tickets/widgets/ticket_attachment_picker.h"
#include "features/tickets/widgets/ticket_reply_composer.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/data/model/ticket_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <variant>

class QScrollArea;

namespace zuvo {

class TextEditingController;
class TicketDetailAppBar;
class TicketReplyComposer;
class ZuvoErrorState;

// A row of the conversation: a day separator's text, or a message.
using TicketConversationRow = std::variant<QString, TicketMessageModel>;

// Rows in the order received; a separator before the first message, before every message
// without a date, after one without a date and wherever the local day changes.
QList<TicketConversationRow> ticketConversationRows(
    const QList<TicketMessageModel> &messages, const QWidget *context);

class TicketDetailScreen : public QWidget
{
    Q_OBJECT
public:
    TicketDetailScreen(QString ticketId, std::shared_ptr<TicketBloc> bloc,
        TicketAttachmentPicker::Picker picker, QWidget *parent = nullptr);

    enum class Body { none, spinner, error, nothing, ticket };
    QString ticketId() const { return m_id; }
    Body body() const { return m_body; }
    bool changed() const { return m_changed; }
    bool ratingOffered() const { return m_offered; }
    int resetToken() const { return m_resetToken; }
    TextEditingController *replyController() const { return m_reply; }
    TicketDetailAppBar *appBar() const { return m_appBar; }
    TicketReplyComposer *composer() const { return m_composer; }
    ZuvoErrorState *errorState() const { return m_error; }
    QWidget *messageColumn() const { return m_messages; }
    QScrollArea *messageScroll() const { return m_scroll; }
    void send(QString text, QStringList attachments);
    void goBack();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ensureBuilt();
    void followAction(bool TicketState::*loading, TicketError TicketState::*error, bool *running,
        std::function<void()> done);
    void showBody(Body body);
    void buildTicket();
    void showAppBar();
    void showMessages();
    void showComposer(bool open, bool sending);
    void offerRating();
    void setChanged();
    void clearBody();

    QString m_id;
    std::shared_ptr<TicketBloc> m_bloc;
    TicketAttachmentPicker::Picker m_picker;
    bool m_built = false;
    // The language the shown header and rows were made in.
    QString m_builtLanguage;
    bool m_requested = false;
    // Whether each action was running at the last change of its progress.
    bool m_replying = false, m_closing = false, m_rating = false;
    bool m_offered = false;
    bool m_changed = false;
    int m_resetToken = 0;
    TextEditingController *m_reply;

    Body m_body = Body::none;
    QWidget *m_bodyView = nullptr;
    TicketDetailAppBar *m_appBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_messages = nullptr;
    QPointer<TicketReplyComposer> m_composer;
    ZuvoErrorState *m_error = nullptr;
};

} // namespace zuvo
