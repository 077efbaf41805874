#pragma once
// The new-ticket form: category, subject, message and attachments, sent through the route's
// ticket state holder. Ends by popping its route after a ticket was created.
#include "features/tickets/widgets/ticket_attachment_picker.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class QScrollArea;

namespace zuvo {

class TextEditingController;
class TicketBloc;
class TicketCategoryPicker;
class ZuvoAppBar;
class ZuvoContainedButton;
class ZuvoTextField;
enum class TicketCategory;

class CreateTicketScreen : public QWidget
{
    Q_OBJECT
public:
    CreateTicketScreen(std::shared_ptr<TicketBloc> bloc, TicketAttachmentPicker::Picker picker,
        QWidget *parent = nullptr);
    ~CreateTicketScreen() override;

    static constexpr int kSubjectLimit = 50;

    TicketCategoryPicker *categoryPicker() const { return m_category; }
    ZuvoTextField *subjectField() const { return m_subjectField; }
    ZuvoTextField *messageField() const { return m_messageField; }
    TicketAttachmentPicker *attachmentPicker() const { return m_attachments; }
    ZuvoContainedButton *submitButton() const { return m_submit; }
    const QStringList &attachments() const { return m_attachmentList; }
    // The enabling rule of the submit button, without the busy state.
    bool canSubmit() const;
    void submit();

    // Subject rule: trimmed, required, at most 50 characters.
    static std::optional<QString> validateSubject(const QWidget *context, const QString &text);

signals:
    // The new ticket's id: what the route hands back to whoever opened the form.
    void ticketCreated(const QString &ticketId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setAttachmentList(QStringList attachments);
    void render();
    void onStateChanged();

    std::shared_ptr<TicketBloc> m_bloc;
    TextEditingController *m_subject;
    TextEditingController *m_message;
    std::optional<TicketCategory> m_categoryValue;
    QStringList m_attachmentList;

    ZuvoAppBar *m_appBar;
    QScrollArea *m_scroll;
    QWidget *m_form;
    TicketCategoryPicker *m_category;
    ZuvoTextField *m_subjectField;
    ZuvoTextField *m_messageField;
    TicketAttachmentPicker *m_attachments;
    ZuvoContainedButton *m_submit;

    // What the screen last reacted to.
    std::shared_ptr<const void> m_seenCreateError;
    std::optional<QString> m_seenCreatedId;
    bool m_finished = false;
};

} // namespace zuvo
