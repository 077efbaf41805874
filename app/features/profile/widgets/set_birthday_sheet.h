#pragma once
// The set-birthday sheet: a warning with a countdown before the date picker, since a date of
// birth cannot be changed once saved.
#include "share/account/bloc/profile_bloc.h"
#include "share/calendar/zuvo_calendar_date_picker.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace zuvo {

class IClock;
class ITimer;
class ZuvoContainedButton;
class ZuvoText;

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

} // namespace zuvo
