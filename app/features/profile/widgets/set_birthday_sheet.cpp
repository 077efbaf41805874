/*
 * Runs a two-step sheet that first shows a warning with a countdown and then a calendar for
 * choosing a date of birth. A one-second timer lowers the count, and the calendar is built only
 * when the user continues after it reaches zero. Handlers change a member and call render(), which
 * derives the texts, button states and visible step from the members. Saving sends the bloc an
 * event whose completion callback closes the sheet with true or reports the error.
 */
#include "features/profile/widgets/set_birthday_sheet.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/birthday_sheet_parts.h"
#include "share/calendar/calendar_mode.h"
#include "share/calendar/utils/date_only.h"
#include "share/calendar/zuvo_calendar_date_picker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zuvo {

QDate birthdaySheetDefaultDate(QDate today)
{
    const int year = today.year() - 18;
    // Eighteen years off 29 February 2024 would be 29 February 2006, an invalid QDate, so 1 March
    // 2006 is returned instead.
    if (today.month() == 2 && today.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 3, 1);
    return QDate(year, today.month(), today.day());
}

// Builds both steps at once with the second hidden; only the calendar waits for buildPicker(). The
// final render() fills in the texts, so the widgets it writes to must exist by then.
SetBirthdaySheetBody::SetBirthdaySheetBody(std::shared_ptr<ProfileBloc> bloc,
    std::shared_ptr<IClock> clock, std::function<void(bool)> close, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_clock(birthdayClockOr(std::move(clock)))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("setBirthdaySheet"));
    m_selected = birthdaySheetDefaultDate(m_clock->now().toLocalTime().date());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(birthdayHandle(this), 0, Qt::AlignHCenter);
    m_title = birthdayText(
        this, [](const StyledCVontext &c) { return c.textStyle().title(); }, false);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);

    m_warningStep = new QWidget(this);
    auto *warning = new QVBoxLayout(m_warningStep);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(16);
    m_warning = birthdayText(
        m_warningStep, [](const StyledCVontext &c) { return c.textStyle().body(); }, true);
    m_warning->setObjectName(QStringLiteral("birthdayWarning"));
    m_warning->setAlignment(Qt::AlignCenter);
    warning->addWidget(m_warning);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The button callbacks hold a guarded pointer, so a press delivered after the body is
    // destroyed does nothing.
    QPointer<SetBirthdaySheetBody> self(this);
    m_cancel = birthdayButton(
        true,
        [self] {
            if (self && self->m_close)
                self->m_close(false);
        },
        m_warningStep);
    m_cancel->setObjectName(QStringLiteral("birthdayCancel"));
    m_confirm = birthdayButton(
        false,
        [self] {
            if (self)
                self->pressContinue();
        },
        m_warningStep);
    m_confirm->setObjectName(QStringLiteral("birthdayConfirm"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    warning->addLayout(buttons);
    column->addWidget(m_warningStep);

    m_pickerStep = new QWidget(this);
    auto *picker = new QVBoxLayout(m_pickerStep);
    picker->setContentsMargins(0, 0, 0, 0);
    picker->setSpacing(12);
    m_selectedLine = birthdayText(
        m_pickerStep, [](const StyledCVontext &c) { return c.textStyle().body(); }, true);
    m_selectedLine->setObjectName(QStringLiteral("birthdaySelected"));
    picker->addWidget(m_selectedLine);
    m_save = birthdayButton(
        false,
        [self] {
            if (self)
                self->submit();
        },
        m_pickerStep);
    m_save->setObjectName(QStringLiteral("birthdaySave"));
    picker->addWidget(m_save);
    m_pickerStep->hide();
    column->addWidget(m_pickerStep);

    connect(m_bloc.get(), &BlocBase::changed, this, [this] {
        // The save button follows the running flag only.
        if (m_bloc->state().actionLoading != m_shownLoading)
            render();
    });
    // The countdown starts at construction, not at the first show, and tick() stops the timer at
    // zero.
    m_timer = m_clock->createTimer(true, [this] { tick(); });
    m_timer->start(std::chrono::seconds(1));
    render();
}

SetBirthdaySheetBody::~SetBirthdaySheetBody() = default;

// Takes one second off per call. From 10, nine calls bring the count to 1 and the tenth takes the
// other branch, which sets 0 and stops the timer, so the count never goes negative.
void SetBirthdaySheetBody::tick()
{
    if (m_seconds > 1) {
        --m_seconds;
    } else {
        m_seconds = 0;
        m_timer->stop();
    }
    render();
}

void SetBirthdaySheetBody::pressContinue()
{
    if (m_seconds > 0 || m_step != 0)
        return;
    m_step = 1;
    buildPicker();
    render();
}

// Creates the calendar once and starts it at m_selected. Its range runs from 1 Farvardin 1300 (21
// March 1921) to the clock's present moment, which leaves out future dates, and its mode is taken
// from the language in use now.
void SetBirthdaySheetBody::buildPicker()
{
    if (m_picker)
        return;
    ZuvoCalendarDatePickerConfig config;
    config.initialDate = dateOnlyFromYmd(m_selected.year(), m_selected.month(), m_selected.day());
    config.firstDate = jalaliToDateOnly(JalaliDate::fromYmd(1300, 1, 1));
    config.lastDate = m_clock->now().toLocalTime();
    config.mode = zuvoCalendarModeFromLanguage(StyledCVontext(this).languageCode());
    QPointer<SetBirthdaySheetBody> self(this);
    config.onDateChanged = [self](const QDateTime &picked) {
        if (!self)
            return;
        self->m_selected = dateOnly(picked).date();
        self->render();
    };
    m_picker = new ZuvoCalendarDatePicker(config, m_pickerStep);
    m_picker->setObjectName(QStringLiteral("birthdayPicker"));
    // Index 1 lies between the selected line and the save button. The cast relies on the
    // constructor giving this step a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_pickerStep->layout())->insertWidget(1, m_picker);
}

QString SetBirthdaySheetBody::selectedText() const
{
    return StyledCVontext(this).getLocalDateOnly(
        dateOnlyFromYmd(m_selected.year(), m_selected.month(), m_selected.day()));
}

// Sends the date only from the picker step and while no account action is running, so a save in
// progress blocks another one.
void SetBirthdaySheetBody::submit()
{
    if (m_step != 1 || m_bloc->state().actionLoading)
        return;
    ProfileSetDateOfBirthEvent event;
    event.dateOfBirth
        = toApiYyyyMmDd(dateOnlyFromYmd(m_selected.year(), m_selected.month(), m_selected.day()));
    QPointer<SetBirthdaySheetBody> self(this);
    // This save's own outcome: a concurrent account action cannot end the wait.
    event.completion = [self](std::optional<ZuvoException> error) {
        if (!self)
            return;
        if (!error) {
            if (self->m_close)
                self->m_close(true);
            return;
        }
        // The sheet stays open with its date kept, so the user can try again.
        ZuvoSnackBar(self, error->getLocalizations(StyledCVontext(self).languageCode()));
    };
    m_bloc->add(std::move(event));
}

void SetBirthdaySheetBody::render()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_title->setText(texts.birthdaySet());
    m_warning->setText(texts.birthdaySetWarning());
    setBirthdayButton(m_cancel, texts.cancel(), ZuvoContainedStatus::Default);
    if (m_seconds > 0)
        setBirthdayButton(m_confirm, texts.birthdayConfirmIn().arg(m_seconds),
            ZuvoContainedStatus::disable);
    else
        setBirthdayButton(m_confirm, texts.birthdayContinue(), ZuvoContainedStatus::Default);
    m_selectedLine->setText(texts.birthdaySelected().arg(selectedText()));
    // Kept for the bloc listener, which compares it with the new state and skips changes that
    // leave the flag as it was.
    m_shownLoading = m_bloc->state().actionLoading;
    setBirthdayButton(m_save, texts.birthdaySave(),
        m_shownLoading ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default);
    m_warningStep->setVisible(m_step == 0);
    m_pickerStep->setVisible(m_step == 1);
}

// showSetBirthdaySheet() makes the body without a parent, so the constructor's render() ran before
// it had a place in the sheet. Rendering again on show takes the texts from the context it now
// sits in.
void SetBirthdaySheetBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
}

void SetBirthdaySheetBody::paintEvent(QPaintEvent *)
{
    paintBirthdayCard(this, QRectF(rect()), false);
}

// The builder captures the bloc and clock by value, so it keeps them alive even if the caller lets
// go of them during the wait.
QCoro::Task<bool> showSetBirthdaySheet(
    QWidget *context, std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock)
{
    ZuvoSheetBuilder builder = [bloc, clock](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        QPointer<ZuvoBottomSheet> guard(sheet);
        sheet->setBarrier(0.3, 2);
        sheet->fitContent(birthdaySheetResize);
        return new SetBirthdaySheetBody(bloc, clock, [guard](bool saved) {
            if (guard)
                guard->close(saved);
        });
    };
    const std::optional<bool> saved
        = co_await showZuvoModalBottomSheet<bool>(context, std::move(builder), 0.9, 0.95, 0.3);
    // A sheet dismissed without an answer gives an empty optional, which counts as not saved.
    co_return saved.value_or(false);
}

} // namespace zuvo
