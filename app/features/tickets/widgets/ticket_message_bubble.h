#pragma once
// The rows of a conversation: the day separator and a message's bubble with its sender,
// time, text and attachments.
#include "features/tickets/widgets/ticket_attachment_views.h"
#include "features/tickets/widgets/ticket_markdown_view.h"

#include <QWidget>

namespace zuvo {

class ElidedTextLabel;

class TicketDaySeparator : public QWidget
{
    Q_OBJECT
public:
    explicit TicketDaySeparator(QString text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

class TicketMessageBubble : public QWidget
{
    Q_OBJECT
public:
    explicit TicketMessageBubble(TicketMessageModel message, QWidget *parent = nullptr);
    const TicketMessageModel &message() const { return m_message; }
    // The bubble itself (without its heading line).
    QWidget *bubble() const { return m_bubble; }
    TicketMarkdownView *textView() const { return m_text; }
    QList<TicketAttachmentTile *> tiles() const;
    QString senderText() const;
    QString timeText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void restyle();

    TicketMessageModel m_message;
    QWidget *m_column;
    QWidget *m_bubble;
    ElidedTextLabel *m_sender;
    ElidedTextLabel *m_time;
    TicketMarkdownView *m_text = nullptr;
};

} // namespace zuvo
