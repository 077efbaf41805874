#pragma once
// The pieces of a ticket card that the list and the conversation header share: the rating mark,
// the status badge and the card itself.
#include "share/tickets/data/model/ticket_model.h"

#include <QWidget>
#include <functional>

namespace zuvo {

class ElidedTextLabel;
class ZuvoText;

// "4/5" and a star, in amber, as narrow as its content.
class TicketRatingLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TicketRatingLabel(qint64 rating, QWidget *parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_rating;
};

// The status label in the brand colour on a light tint of it; the same look for every status.
class TicketStatusBadge : public QWidget
{
    Q_OBJECT
public:
    explicit TicketStatusBadge(QString status, QWidget *parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
};

// A text in the brand colour that runs its action on a tap and keeps the tap to itself.
class TicketTextAction : public QWidget
{
    Q_OBJECT
public:
    TicketTextAction(QString text, std::function<void()> onTap, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(QString text);
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    std::function<void()> m_onTap;
};

class TicketListItem : public QWidget
{
    Q_OBJECT
public:
    // `onRate` empty: no rate action.
    TicketListItem(TicketModel ticket, std::function<void()> onTap, std::function<void()> onRate,
        QWidget *parent = nullptr);

    const TicketModel &ticket() const { return m_ticket; }
    TicketRatingLabel *ratingLabel() const { return m_rating; }
    TicketTextAction *rateAction() const { return m_rate; }
    TicketStatusBadge *statusBadge() const { return m_badge; }
    QString subjectText() const;
    QString categoryText() const;
    QString dateText() const;
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    TicketModel m_ticket;
    std::function<void()> m_onTap;
    ElidedTextLabel *m_subject;
    ElidedTextLabel *m_category;
    ZuvoText *m_date;
    TicketRatingLabel *m_rating = nullptr;
    TicketTextAction *m_rate = nullptr;
    TicketStatusBadge *m_badge;
};

} // namespace zuvo
