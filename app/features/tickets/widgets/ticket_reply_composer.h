#pragma once
// The bar at the foot of a conversation: image thumbnails above, then the message field, the
// attach button and the send button, left to right in both languages. It sends nothing itself:
// its owner's callback gets the text and the files, and the owner clears the text and bumps the
// reset token after a reply went through.
#include "features/tickets/widgets/ticket_attachment_picker.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QHBoxLayout;

namespace zuvo {

class TextEditingController;
class ZuvoIconButton;
class ZuvoProgressSpinner;
class ZuvoTextField;

class TicketThumbnail : public QWidget
{
    Q_OBJECT
public:
    TicketThumbnail(QString path, bool removable, QWidget *parent = nullptr);
    QString path() const { return m_path; }
    bool isRemovable() const { return m_removable; }
    QRect badgeRect() const;

signals:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_path;
    QImage m_image;
    bool m_removable;
};

// The round send button, or a small spinner in its place while sending.
class TicketSendButton : public QWidget
{
    Q_OBJECT
public:
    explicit TicketSendButton(QWidget *parent = nullptr);
    void setState(bool sending, bool enabled);
    bool isSending() const { return m_sending; }
    bool isSendEnabled() const { return m_enabled; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_sending = false;
    bool m_enabled = false;
    ZuvoProgressSpinner *m_spinner;
};

class TicketReplyComposer : public QWidget
{
    Q_OBJECT
public:
    using OnSend = std::function<void(QString text, QStringList attachments)>;

    TicketReplyComposer(TextEditingController *controller, bool sending, int resetToken,
        OnSend onSend, TicketAttachmentPicker::Picker picker, QWidget *parent = nullptr);

    // The owner's rebuild: a new sending flag and reset token (a changed token empties the
    // attachment list).
    void rebuild(bool sending, int resetToken);

    const QStringList &attachments() const { return m_attachments; }
    void setAttachments(QStringList attachments);
    bool canSend() const;
    void send();
    QCoro::Task<void> attach();

    ZuvoTextField *messageField() const { return m_field; }
    ZuvoIconButton *attachButton() const { return m_attach; }
    TicketSendButton *sendButton() const { return m_send; }
    QList<TicketThumbnail *> thumbnails() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();

    QPointer<TextEditingController> m_controller;
    bool m_sending;
    int m_resetToken;
    OnSend m_onSend;
    TicketAttachmentPicker::Picker m_picker;
    QStringList m_attachments;
    std::optional<std::pair<QStringList, bool>> m_thumbsFor;

    QWidget *m_strip;
    QHBoxLayout *m_stripLayout;
    ZuvoTextField *m_field;
    ZuvoIconButton *m_attach;
    TicketSendButton *m_send;
};

} // namespace zuvo
