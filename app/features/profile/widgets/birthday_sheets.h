#pragma once
// The dialogs of the birthday section: the set-birthday sheet (a warning with a countdown, then
// the date picker), the reward sheet and the congratulations with its confetti.
#include "features/profile/bloc/profile_bloc.h"
#include "share/calendar/zuvo_calendar_date_picker.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class IClock;
class ITimer;
class ZuvoContainedButton;
class ZuvoText;

// One end, awaited by whoever waits for a dialog or for an action's own completion.
class BirthdayWaitSignal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        emit ended();
    }
    bool hasEnded() const { return m_ended; }

signals:
    void ended();

private:
    bool m_ended = false;
};

// Today minus eighteen years, same month and day; a 29 February falls on 1 March.
QDate birthdaySheetDefaultDate(QDate today);

class SetBirthdaySheetBody : public QWidget
{
    Q_OBJECT
public:
    static constexpr int countdownSeconds = 10;

    SetBirthdaySheetBody(std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock,
        std::function<void(bool saved)> close, QWidget *parent = nullptr);
    ~SetBirthdaySheetBody() override;

    int step() const { return m_step; }
    int secondsLeft() const { return m_seconds; }
    QDate selectedGregorian() const { return m_selected; }
    ZuvoContainedButton *confirmButton() const { return m_confirm; }
    ZuvoContainedButton *cancelButton() const { return m_cancel; }
    ZuvoContainedButton *saveButton() const { return m_save; }
    ZuvoCalendarDatePicker *picker() const { return m_picker; }
    QString selectedText() const;

    // "Continue": counts only once no second is left.
    void pressContinue();
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void tick();
    void render();
    void buildPicker();

    std::shared_ptr<ProfileBloc> m_bloc;
    std::shared_ptr<IClock> m_clock;
    std::function<void(bool)> m_close;
    std::unique_ptr<ITimer> m_timer;
    int m_step = 0;
    int m_seconds = countdownSeconds;
    QDate m_selected;
    bool m_shownLoading = false;
    QWidget *m_warningStep = nullptr;
    QWidget *m_pickerStep = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_warning = nullptr;
    ZuvoText *m_selectedLine = nullptr;
    ZuvoContainedButton *m_cancel = nullptr;
    ZuvoContainedButton *m_confirm = nullptr;
    ZuvoContainedButton *m_save = nullptr;
    QPointer<ZuvoCalendarDatePicker> m_picker;
};

// Opens the set-birthday sheet over the context; true when the date was saved.
QCoro::Task<bool> showSetBirthdaySheet(
    QWidget *context, std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock = nullptr);

// The floating card of the reward sheet: one row per option, one of them chosen.
class ClaimBirthdayGiftSheet : public QWidget
{
    Q_OBJECT
public:
    ClaimBirthdayGiftSheet(QStringList options, std::function<void(std::optional<QString>)> close,
        QWidget *parent = nullptr);

    // The kind's description and icon; another kind keeps its own text and a gift card.
    static QString descFor(const QString &option, bool persian);
    static QString iconFor(const QString &option);

    std::optional<QString> chosen() const { return m_chosen; }
    QList<QWidget *> rows() const { return m_rows; }
    ZuvoContainedButton *claimButton() const { return m_claim; }
    ZuvoContainedButton *cancelButton() const { return m_cancel; }
    void choose(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();

    QStringList m_options;
    std::function<void(std::optional<QString>)> m_close;
    std::optional<QString> m_chosen;
    QWidget *m_card = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_subtitle = nullptr;
    QList<QWidget *> m_rows;
    ZuvoContainedButton *m_claim = nullptr;
    ZuvoContainedButton *m_cancel = nullptr;
};

// Opens the reward sheet; completes with the chosen option, none when it closed without one.
QCoro::Task<std::optional<QString>> showClaimBirthdayGiftModal(
    QWidget *context, QStringList options);

// A burst of paper from the top centre of its parent, drawn over everything, for three seconds.
class BirthdayConfetti : public QWidget
{
    Q_OBJECT
public:
    static constexpr int playMs = 3000;

    BirthdayConfetti(std::shared_ptr<IClock> clock, QWidget *parent);
    ~BirthdayConfetti() override;

    void start();
    bool isPlaying() const { return m_timer != nullptr; }
    int particleCount() const { return int(m_particles.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Particle
    {
        QPointF position;
        QPointF velocity;
        QSizeF size;
        QColor color;
        qreal angle;
        qreal spin;
    };
    void step();
    void emitBurst();
    void stop();

    std::shared_ptr<IClock> m_clock;
    std::unique_ptr<ITimer> m_timer;
    std::unique_ptr<ITimer> m_end;
    qint64 m_lastMs = 0;
    quint32 m_seed = 20240229;
    std::vector<Particle> m_particles;
};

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
