#pragma once
// The congratulations after a claimed birthday gift: a card over the whole window with the
// confetti above it; only its own button closes it.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace zuvo {

class BirthdayConfetti;
class IClock;
class ZuvoContainedButton;
class ZuvoText;

// The congratulations over the whole window; only "Confirm" closes it.
class BirthdayCongratsDialog : public QWidget
{
    Q_OBJECT
public:
    BirthdayCongratsDialog(QString rewardLabel, std::function<void()> close,
        std::shared_ptr<IClock> clock, QWidget *parent = nullptr);

    QString messageText() const;
    ZuvoContainedButton *confirmButton() const { return m_confirm; }
    BirthdayConfetti *confetti() const { return m_confetti; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void render();

    QString m_label;
    std::shared_ptr<IClock> m_clock;
    QWidget *m_card = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_message = nullptr;
    ZuvoContainedButton *m_confirm = nullptr;
    QPointer<BirthdayConfetti> m_confetti;
    bool m_burstStarted = false;
};

// Shows the congratulations; completes when it closes.
QCoro::Task<void> showBirthdayCongrats(
    QWidget *context, QString rewardLabel, std::shared_ptr<IClock> clock = nullptr);

} // namespace zuvo
