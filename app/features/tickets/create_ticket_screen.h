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
    void setAttachments(QStringList attachments) { setAttachmentList(std::move(attachments)); }
    void setCategory(TicketCategory category);
    TextEditingController *subjectController() const { return m_subject; }
    TextEditingController *messageController() const { return m_message; }
    void ensureBuilt();

    // Subject rule: trimmed, required, at most 50 characters.
    static std::optional<QString> validateSubject(const QWidget *context, const QString &text);

signals:
    // The new ticket's id: what the route hands back to whoever opened the form.
    void ticketCreated(const QString &ticketId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setAttachmentList(QStringList attachments);
    void render();

    std::shared_ptr<TicketBloc> m_bloc;
    TicketAttachmentPicker::Picker m_picker;
    bool m_built = false;
    // The language the controls were made in.
    QString m_builtLanguage;
    TextEditingController *m_subject;
    TextEditingController *m_message;
    std::optional<TicketCategory> m_categoryValue;
    QStringList m_attachmentList;

    ZuvoAppBar *m_appBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    TicketCategoryPicker *m_category = nullptr;
    ZuvoTextField *m_subjectField = nullptr;
    ZuvoTextField *m_messageField = nullptr;
    TicketAttachmentPicker *m_attachments = nullptr;
    ZuvoContainedButton *m_submit = nullptr;

    // The form was left with its new ticket.
    bool m_finished = false;
};

} // namespace zuvo
