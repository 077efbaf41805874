#pragma once
// The close and rate sheets of one ticket. They act on the caller's ticket state holder, close
// themselves when their request went through and return nothing: the caller watches the state.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class TextEditingController;
class TicketBloc;
class ZuvoBottomSheet;
class ZuvoContainedButton;
class ZuvoTextField;

// The card both sheets draw on: grab handle, title, explanation, the sheet's controls and a row
// of two buttons, one third and two thirds wide.
class TicketSheetCard : public QWidget
{
    Q_OBJECT
public:
    TicketSheetCard(const QString &title, const QString &explanation, QWidget *parent = nullptr);
    void setControls(QWidget *controls);
    void setButtons(ZuvoContainedButton *start, ZuvoContainedButton *end);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
};

class CloseTicketSheet : public TicketSheetCard
{
    Q_OBJECT
public:
    CloseTicketSheet(std::shared_ptr<TicketBloc> bloc, QString ticketId, ZuvoBottomSheet *sheet,
        QWidget *parent = nullptr);

    ZuvoContainedButton *cancelButton() const { return m_cancel; }
    ZuvoContainedButton *closeButton() const { return m_close; }
    bool isSubmitted() const { return m_submitted; }
    void submit();

private:
    void onStateChanged();

    std::shared_ptr<TicketBloc> m_bloc;
    QString m_ticketId;
    QPointer<ZuvoBottomSheet> m_sheet;
    ZuvoContainedButton *m_cancel;
    ZuvoContainedButton *m_close;
    bool m_submitted = false;
    bool m_seenLoading = false;
    std::shared_ptr<const void> m_seenError;
};

// Five stars laid out left to right in both languages.
class TicketStarRow : public QWidget
{
    Q_OBJECT
public:
    explicit TicketStarRow(QWidget *parent = nullptr);
    std::optional<int> rating() const { return m_rating; }
    void setRating(int rating);
    QRect starRect(int star) const; // star 1..5
    QSize sizeHint() const override;

signals:
    void ratingChanged(int rating);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<int> m_rating;
};

class RateTicketSheet : public TicketSheetCard
{
    Q_OBJECT
public:
    RateTicketSheet(std::shared_ptr<TicketBloc> bloc, QString ticketId, ZuvoBottomSheet *sheet,
        QWidget *parent = nullptr);

    TicketStarRow *stars() const { return m_stars; }
    ZuvoTextField *commentField() const { return m_commentField; }
    TextEditingController *comment() const { return m_comment; }
    ZuvoContainedButton *skipButton() const { return m_skip; }
    ZuvoContainedButton *submitButton() const { return m_submit; }
    bool isSubmitted() const { return m_submitted; }
    void submit();

private:
    void renderButtons();
    void onStateChanged();

    std::shared_ptr<TicketBloc> m_bloc;
    QString m_ticketId;
    QPointer<ZuvoBottomSheet> m_sheet;
    TicketStarRow *m_stars;
    TextEditingController *m_comment;
    ZuvoTextField *m_commentField;
    ZuvoContainedButton *m_skip;
    ZuvoContainedButton *m_submit;
    bool m_submitted = false;
    bool m_seenLoading = false;
    std::shared_ptr<const void> m_seenError;
};

QCoro::Task<void> showCloseTicketModal(
    QWidget *context, std::shared_ptr<TicketBloc> bloc, QString ticketId);
QCoro::Task<void> showRateTicketModal(
    QWidget *context, std::shared_ptr<TicketBloc> bloc, QString ticketId);

} // namespace zuvo
