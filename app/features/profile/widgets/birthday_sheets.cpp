/*
 * Runs the profile's birthday dialogs: a two-step sheet that saves a date of birth through the
 * bloc, a sheet for picking one gift, and a congratulations card under falling confetti. Each show
 * function is a coroutine that builds its widget, wires up how it closes and waits for the end.
 * The widgets keep their state in members and call render after a change, which rewrites texts and
 * button states in the current language. The countdown and the confetti run on an IClock, falling
 * back on the system clock when none is given.
 */
#include "features/profile/widgets/birthday_sheets.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/profile_birthday_section.h"
#include "share/calendar/calendar_mode.h"
#include "share/calendar/utils/date_only.h"
#include "share/calendar/zuvo_calendar_date_picker.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace zuvo {

namespace {

constexpr auto birthdaySheetResize = std::chrono::milliseconds(220);

std::shared_ptr<IClock> birthdayClockOr(std::shared_ptr<IClock> clock)
{
    return clock ? std::move(clock) : SystemClock::instance();
}

QWidget *birthdayHandle(QWidget *parent)
{
    // This widget only reserves the bar's place in the layout. Its object name is the key by which
    // paintBirthdayCard finds it, so the two must change together.
    auto *handle = new QWidget(parent);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(40, 4);
    return handle;
}

// The rounded card with its handle bar, shared by the sheets of this file.
void paintBirthdayCard(QWidget *widget, const QRectF &area, bool roundBottom)
{
    const StyledCVontext c(widget);
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // With roundBottom false the outline extends 24 below the area, as far as the corner radius,
    // so the lower corners and bottom border are clipped away and the card appears to run off the
    // edge.
    shape.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, roundBottom ? -0.5 : 24), 24, 24);
    p.fillPath(shape, c.colors().surface());
    p.setPen(QPen(c.colors().border(), 1));
    p.drawPath(shape);
    // The gift sheet's handle lies inside its inner card while the sheet itself is painted, so the
    // lookup is recursive and the position is mapped up to the painted widget.
    if (auto *handle = widget->findChild<QWidget *>(QStringLiteral("sheetHandle"))) {
        QColor bar = c.colors().textSecondary();
        bar.setAlphaF(0.35);
        QPainterPath path;
        path.addRoundedRect(QRectF(handle->mapTo(widget, QPoint(0, 0)), handle->size()), 2, 2);
        p.fillPath(path, bar);
    }
}

ZuvoContainedButton *birthdayButton(bool glass, std::function<void()> onPressed, QWidget *parent)
{
    ZuvoContainedButtonConfig config;
    config.size = ZuvoContainedSize::medium;
    config.width = std::numeric_limits<qreal>::infinity();
    config.isGlass = glass;
    if (glass)
        config.type = ZuvoContainedType::primaryLE;
    config.onPressed = std::move(onPressed);
    return new ZuvoContainedButton(config, parent);
}

void setBirthdayButton(ZuvoContainedButton *button, const QString &text, ZuvoContainedStatus status)
{
    // Starts from the button's present config so that its press handler and look survive. The
    // comparison below matters because render runs on every countdown tick and would otherwise
    // reconfigure unchanged buttons.
    ZuvoContainedButtonConfig config = button->config();
    if (config.text == text && config.status == status)
        return;
    config.text = text;
    config.status = status;
    button->setConfig(config);
}

ZuvoText *birthdayText(QWidget *parent, ZuvoText::StyleOf style, bool secondary)
{
    // The text stays empty until a render function sets it. Style and colour are passed as
    // functions of the context, not as fixed values.
    auto *text = new ZuvoText(QString(), std::move(style),
        secondary
            ? ZuvoText::ColorOf([](const StyledCVontext &c) { return c.colors().textSecondary(); })
            : ZuvoText::ColorOf([](const StyledCVontext &c) { return c.colors().onBackground(); }),
        parent);
    text->setWordWrap(true);
    return text;
}

} // namespace

// Gives the same day eighteen years earlier as the picker's starting point. 29 February needs its
// own case, as that date does not exist in a common year and QDate would be invalid: 29 February
// 2024 leads to 2006, so the result is 1 March 2006.
QDate birthdaySheetDefaultDate(QDate today)
{
    const int year = today.year() - 18;
    if (today.month() == 2 && today.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 3, 1);
    return QDate(year, today.month(), today.day());
}

// ---- set-birthday sheet ----

SetBirthdaySheetBody::SetBirthdaySheetBody(std::shared_ptr<ProfileBloc> bloc,
    std::shared_ptr<IClock> clock, std::function<void(bool)> close, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_clock(birthdayClockOr(std::move(clock)))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("setBirthdaySheet"));
    // Must be set before the first render, which already formats the selected date.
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
    // The button callbacks hold a guarded pointer, so a call that arrives after the sheet is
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
    // The second step's frame is built now but its calendar is not; buildPicker adds that when the
    // user continues.
    m_pickerStep->hide();
    column->addWidget(m_pickerStep);

    connect(m_bloc.get(), &BlocBase::changed, this, [this] {
        // The save button follows the running flag only.
        if (m_bloc->state().actionLoading != m_shownLoading)
            render();
    });
    // Each tick lowers the count by one second and renders it; tick itself stops the timer at
    // zero.
    m_timer = m_clock->createTimer(true, [this] { tick(); });
    m_timer->start(std::chrono::seconds(1));
    render();
}

SetBirthdaySheetBody::~SetBirthdaySheetBody() = default;

void SetBirthdaySheetBody::tick()
{
    // At 1 the else branch runs, so the count reaches zero and the timer stops in the same tick. A
    // count of 3 thus shows 2, then 1, and unlocks the button on the third tick.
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
    // Holds the waiting rule here as well as in the button's disabled state, and ignores a second
    // press once the picker step is open.
    if (m_seconds > 0 || m_step != 0)
        return;
    m_step = 1;
    // The calendar is added before render makes its step visible, so the step never appears
    // without it.
    buildPicker();
    render();
}

void SetBirthdaySheetBody::buildPicker()
{
    // The calendar is built once and then kept, along with the date picked in it.
    if (m_picker)
        return;
    ZuvoCalendarDatePickerConfig config;
    config.initialDate = dateOnlyFromYmd(m_selected.year(), m_selected.month(), m_selected.day());
    // The earliest day offered is the first day of the Jalali year 1300, in March 1921. The range
    // ends at the clock's current time, which keeps later days out of it.
    config.firstDate = jalaliToDateOnly(JalaliDate::fromYmd(1300, 1, 1));
    config.lastDate = m_clock->now().toLocalTime();
    config.mode = zuvoCalendarModeFromLanguage(StyledCVontext(this).languageCode());
    QPointer<SetBirthdaySheetBody> self(this);
    config.onDateChanged = [self](const QDateTime &picked) {
        if (!self)
            return;
        // Only the calendar day is kept; render then updates the line that names the selection.
        self->m_selected = dateOnly(picked).date();
        self->render();
    };
    m_picker = new ZuvoCalendarDatePicker(config, m_pickerStep);
    m_picker->setObjectName(QStringLiteral("birthdayPicker"));
    // Index 1 puts the calendar between the selected line and the save button. The cast relies on
    // the constructor having given this step a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_pickerStep->layout())->insertWidget(1, m_picker);
}

QString SetBirthdaySheetBody::selectedText() const
{
    return StyledCVontext(this).getLocalDateOnly(
        dateOnlyFromYmd(m_selected.year(), m_selected.month(), m_selected.day()));
}

void SetBirthdaySheetBody::submit()
{
    // Saving needs the picker step and no running action in the bloc, so a second press during a
    // save sends nothing.
    if (m_step != 1 || m_bloc->state().actionLoading)
        return;
    ProfileSetDateOfBirthEvent event;
    event.dateOfBirth
        = toApiYyyyMmDd(dateOnlyFromYmd(m_selected.year(), m_selected.month(), m_selected.day()));
    QPointer<SetBirthdaySheetBody> self(this);
    // This save's own outcome: a concurrent account action cannot end the wait.
    event.completion = [self](std::optional<ZuvoException> error) {
        // The answer may come after the sheet has gone. Success closes it with true; an error is
        // shown in a snack bar and leaves the sheet open with its date, so the user can try again.
        if (!self)
            return;
        if (!error) {
            if (self->m_close)
                self->m_close(true);
            return;
        }
        ZuvoSnackBar(self, error->getLocalizations(StyledCVontext(self).languageCode()));
    };
    m_bloc->add(std::move(event));
}

void SetBirthdaySheetBody::render()
{
    // Derives everything visible from the step, the seconds left, the selected date and the bloc's
    // loading flag, so it can be called after any change and in any order with the others.
    const bool fa = isPersian(this);
    m_title->setText(pickText(fa, "Set Birthday", "ثبت تاریخ تولد"));
    m_warning->setText(pickText(fa,
        "Your date of birth cannot be changed later. Make sure you enter the correct date.",
        "تاریخ تولد بعداً قابل تغییر نیست. لطفاً تاریخ صحیح را وارد کنید."));
    setBirthdayButton(m_cancel, pickText(fa, "Cancel", "لغو"), ZuvoContainedStatus::Default);
    // With 5 seconds left the button reads "Confirm (5s)" and is disabled; at 0 it turns into an
    // enabled "Continue".
    if (m_seconds > 0)
        setBirthdayButton(m_confirm,
            fa ? QStringLiteral("تأیید (%1 ثانیه)").arg(m_seconds)
               : QStringLiteral("Confirm (%1s)").arg(m_seconds),
            ZuvoContainedStatus::disable);
    else
        setBirthdayButton(
            m_confirm, pickText(fa, "Continue", "ادامه"), ZuvoContainedStatus::Default);
    m_selectedLine->setText(pickText(fa, "Selected: ", "انتخاب‌شده: ") + selectedText());
    // Remembers the flag being drawn, which the bloc's change handler compares with the new state
    // to decide whether to render again.
    m_shownLoading = m_bloc->state().actionLoading;
    setBirthdayButton(m_save, pickText(fa, "Save date of birth", "ذخیره تاریخ تولد"),
        m_shownLoading ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default);
    m_warningStep->setVisible(m_step == 0);
    m_pickerStep->setVisible(m_step == 1);
}

void SetBirthdaySheetBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rendering on each show picks up a language that changed since the constructor's own render.
    followTheme(this, [this] { render(); });
    render();
}

void SetBirthdaySheetBody::paintEvent(QPaintEvent *)
{
    paintBirthdayCard(this, QRectF(rect()), false);
}

QCoro::Task<bool> showSetBirthdaySheet(
    QWidget *context, std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock)
{
    // The builder holds its own shared references to the bloc and the clock. The sheet is guarded
    // because the body's close callback can outlive it.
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
    // A sheet that ends without a value counts as not saved. True comes only from a completed
    // save, since Cancel passes false.
    co_return saved.value_or(false);
}

// ---- reward sheet ----

namespace {

// One option of the reward sheet: kind icon, label and description, and the radio mark.
class BirthdayRewardRow : public QWidget
{
public:
    BirthdayRewardRow(QString option, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_option(std::move(option))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("birthdayRewardRow"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        ZuvoSvgOptions icon;
        icon.size = 28;
        icon.color = QColor::fromRgba(0xFFFF3D9A);
        // The option never changes after construction, so the icon is picked once, while the texts
        // depend on the language and wait for refreshTexts.
        row->addWidget(new ZuvoSvg(ClaimBirthdayGiftSheet::iconFor(m_option), icon, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_label = birthdayText(
            this, [](const StyledCVontext &c) { return c.textStyle().label(); }, false);
        m_description = birthdayText(
            this, [](const StyledCVontext &c) { return c.textStyle().caption(); }, true);
        texts->addWidget(m_label);
        texts->addWidget(m_description);
        row->addLayout(texts, 1);
        // Room for the radio mark: paintEvent draws it directly, so the layout knows nothing of
        // it.
        row->addSpacing(24);
    }

    void setChosen(bool chosen)
    {
        // Only records and repaints; keeping a single row marked is the job of the sheet's choose.
        m_chosen = chosen;
        update();
    }
    bool chosen() const { return m_chosen; }
    void refreshTexts(bool fa)
    {
        m_label->setText(ProfileBirthdaySection::rewardLabel(m_option, fa));
        m_description->setText(ClaimBirthdayGiftSheet::descFor(m_option, fa));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that began here still delivers its release here when the pointer has moved away,
        // so a release outside the row is taken as a change of mind.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = c.colors().primary();
        QPainterPath shape;
        // The half-pixel inset keeps the border stroke inside the widget, where it would otherwise
        // be cut at the edges.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        QColor fill = m_chosen ? accent : c.colors().background();
        // A chosen row is tinted with 12 percent of the accent colour, so the texts stay readable
        // on it.
        fill.setAlphaF(m_chosen ? 0.12 : 1.0);
        p.fillPath(shape, fill);
        p.setPen(QPen(m_chosen ? accent : c.colors().border(), m_chosen ? 1.5 : 1));
        p.drawPath(shape);
        // The radio mark on the trailing side.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The 20-wide mark keeps 14 from the trailing edge and is centred vertically. In a row 320
        // wide and 60 high it starts at x 286, or 14 for right to left, and y 20.
        const QRectF mark(rtl ? 14 : width() - 14 - 20, (height() - 20) / 2.0, 20, 20);
        p.setPen(QPen(m_chosen ? accent : c.colors().textSecondary(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        if (m_chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            // The ring's outline is inset by 1 and the dot by 5, which leaves a dot 10 across
            // inside a ring 18 across.
            p.drawEllipse(mark.adjusted(5, 5, -5, -5));
        }
    }

private:
    QString m_option;
    std::function<void()> m_onTap;
    ZuvoText *m_label;
    ZuvoText *m_description;
    bool m_chosen = false;
};

} // namespace

// Compares without regard to case, so "XP" and "xp" get the same text. An unknown option is shown
// as its own raw string, so the row is not left blank.
QString ClaimBirthdayGiftSheet::descFor(const QString &option, bool persian)
{
    const QString kind = option.toLower();
    if (kind == QLatin1String("xp"))
        return pickText(
            persian, "Get bonus XP for your birthday", "امتیاز XP هدیه تولد دریافت کنید");
    if (kind == QLatin1String("subscription"))
        return pickText(persian, "Get a subscription reward for your birthday",
            "پاداش اشتراک هدیه تولد دریافت کنید");
    return option;
}

QString ClaimBirthdayGiftSheet::iconFor(const QString &option)
{
    const QString kind = option.toLower();
    if (kind == QLatin1String("xp"))
        return QStringLiteral("assets/icons/star.svg");
    if (kind == QLatin1String("subscription"))
        return QStringLiteral("assets/icons/crown.svg");
    // An option of any other kind still gets a picture.
    return QStringLiteral("assets/icons/gift.svg");
}

ClaimBirthdayGiftSheet::ClaimBirthdayGiftSheet(
    QStringList options, std::function<void(std::optional<QString>)> close, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("claimBirthdayGiftSheet"));
    auto *outer = new QVBoxLayout(this);
    // Floating: a margin all round.
    outer->setContentsMargins(16, 16, 16, 16);
    // The sheet itself stays unpainted around this inner card; paintEvent draws the card's shape
    // at the inner widget's geometry.
    m_card = new QWidget(this);
    outer->addWidget(m_card);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(10);
    column->addWidget(birthdayHandle(m_card), 0, Qt::AlignHCenter);
    ZuvoSvgOptions cake;
    cake.size = 44;
    cake.color = QColor::fromRgba(0xFFFF3D9A);
    column->addWidget(
        new ZuvoSvg(QStringLiteral("assets/icons/cake.svg"), cake, m_card), 0, Qt::AlignHCenter);
    m_title = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().title(); }, false);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_subtitle = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().body(); }, true);
    m_subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_subtitle);
    column->addSpacing(4);
    QPointer<ClaimBirthdayGiftSheet> self(this);
    // Rows are added in the order of the options, so row i stands for option i. The tap callbacks
    // and choose both rely on this shared index.
    for (int i = 0; i < m_options.size(); ++i) {
        auto *row = new BirthdayRewardRow(
            m_options[i],
            [self, i] {
                if (self)
                    self->choose(i);
            },
            m_card);
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addSpacing(6);
    m_claim = birthdayButton(
        false,
        [self] {
            // Nothing is reported until an option is chosen, even if the disabled state of the
            // button were bypassed.
            if (self && self->m_chosen && self->m_close)
                self->m_close(self->m_chosen);
        },
        m_card);
    m_claim->setObjectName(QStringLiteral("claimGift"));
    column->addWidget(m_claim);
    m_cancel = birthdayButton(
        true,
        [self] {
            // An empty value tells the caller that the user backed out.
            if (self && self->m_close)
                self->m_close(std::nullopt);
        },
        m_card);
    m_cancel->setObjectName(QStringLiteral("cancelGift"));
    column->addWidget(m_cancel);
    render();
}

void ClaimBirthdayGiftSheet::choose(int index)
{
    // An index outside the list leaves the earlier choice as it was.
    if (index < 0 || index >= m_options.size())
        return;
    m_chosen = m_options[index];
    // Every row is updated, not just the tapped one, so the previous mark goes off as the new one
    // comes on. The cast holds because the constructor puts only reward rows into m_rows.
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<BirthdayRewardRow *>(m_rows[i])->setChosen(i == index);
    render();
}

void ClaimBirthdayGiftSheet::render()
{
    const bool fa = isPersian(this);
    m_title->setText(pickText(fa, "Happy Birthday!", "تولدت مبارک!"));
    m_subtitle->setText(
        pickText(fa, "Choose one birthday reward", "یکی از جوایز تولد را انتخاب کنید"));
    for (QWidget *row : std::as_const(m_rows))
        static_cast<BirthdayRewardRow *>(row)->refreshTexts(fa);
    // The claim button unlocks with the first choice and stays so, as a choice can be replaced but
    // is not cleared.
    setBirthdayButton(m_claim, pickText(fa, "Claim Birthday Gift", "دریافت هدیه تولد"),
        m_chosen ? ZuvoContainedStatus::Default : ZuvoContainedStatus::disable);
    setBirthdayButton(m_cancel, pickText(fa, "Cancel", "لغو"), ZuvoContainedStatus::Default);
}

void ClaimBirthdayGiftSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
}

void ClaimBirthdayGiftSheet::paintEvent(QPaintEvent *)
{
    paintBirthdayCard(this, QRectF(m_card->geometry()), true);
}

QCoro::Task<std::optional<QString>> showClaimBirthdayGiftModal(
    QWidget *context, QStringList options)
{
    ZuvoSheetBuilder builder = [options](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        QPointer<ZuvoBottomSheet> guard(sheet);
        sheet->setBarrier(0.55, 0, QColor(Qt::black));
        sheet->fitContent(birthdaySheetResize);
        return new ClaimBirthdayGiftSheet(options, [guard](std::optional<QString> choice) {
            if (!guard)
                return;
            // A chosen option travels with close; backing out uses dismiss, which carries no
            // value.
            if (choice)
                guard->close(*choice);
            else
                guard->dismiss();
        });
    };
    co_return co_await showZuvoModalBottomSheet<QString>(
        context, std::move(builder), 0.9, 0.95, 0.3);
}

// ---- confetti ----

namespace {

constexpr int confettiFrameMs = 16;
constexpr int confettiPerEmission = 24;
// A chance per frame, not a period: at about 62 frames a second, 0.08 gives some 5 bursts, or 120
// pieces, a second on average.
constexpr qreal confettiEmissionFrequency = 0.08;
constexpr qreal confettiMinForce = 10;
constexpr qreal confettiMaxForce = 28;
constexpr qreal confettiGravity = 0.25;
constexpr qreal confettiDrag = 0.05;

QList<QColor> confettiColors(bool dark)
{
    // Three colours suit both themes; the last two are lighter on a dark background and darker on
    // a light one.
    return { QColor::fromRgba(0xFFFF3D9A), QColor::fromRgba(0xFF7B61FF),
        QColor::fromRgba(0xFFFF7F50),
        dark ? QColor::fromRgba(0xFFFFD54F) : QColor::fromRgba(0xFFFF8F00),
        dark ? QColor::fromRgba(0xFF81C784) : QColor::fromRgba(0xFF2E7D32) };
}

} // namespace

BirthdayConfetti::BirthdayConfetti(std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(birthdayClockOr(std::move(clock)))
{
    setObjectName(QStringLiteral("birthdayConfetti"));
    // The confetti covers the whole dialog, so without this it would swallow the clicks meant for
    // the confirm button beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

BirthdayConfetti::~BirthdayConfetti() = default;

void BirthdayConfetti::start()
{
    if (!parentWidget())
        return;
    // No layout manages this widget, so it takes its parent's area here and is raised above its
    // siblings.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // The time base must be fresh before the first step, or that step would count all the time
    // since an earlier run as missed frames.
    m_lastMs = m_clock->monotonicMs();
    m_particles.clear();
    emitBurst();
    m_timer = m_clock->createTimer(true, [this] { step(); });
    m_timer->start(std::chrono::milliseconds(confettiFrameMs));
    // A second timer ends the show after playMs, however many frames were drawn by then.
    m_end = m_clock->createTimer(false, [this] { stop(); });
    m_end->start(std::chrono::milliseconds(playMs));
}

void BirthdayConfetti::emitBurst()
{
    // Each call takes the next seed, so bursts differ from one another while the same starting
    // seed repeats the same sequence.
    QRandomGenerator random(m_seed++);
    const bool dark = StyledCVontext(this).colors().background().lightnessF() < 0.5;
    const QList<QColor> colors = confettiColors(dark);
    for (int i = 0; i < confettiPerEmission; ++i) {
        // Pieces leave the middle of the top edge in all directions, at 10 to 28 pixels per frame.
        // Those sent upwards start out of sight and fall back into view.
        const qreal angle = random.bounded(2.0 * M_PI);
        const qreal force = confettiMinForce + random.bounded(confettiMaxForce - confettiMinForce);
        const qreal w = 20 + random.bounded(10.0);
        // A piece is twice as wide as it is high, for example 24 by 12, and turns by up to 0.15
        // radians per frame either way.
        m_particles.push_back(
            { QPointF(width() / 2.0, 0), QPointF(std::cos(angle) * force, std::sin(angle) * force),
                QSizeF(w, w / 2), colors[int(random.bounded(colors.size()))],
                random.bounded(2.0 * M_PI), random.bounded(0.3) - 0.15 });
    }
}

void BirthdayConfetti::step()
{
    const qint64 now = m_clock->monotonicMs();
    // Makes up for late timers: 50 ms since the last step gives 3 frames, so the fall keeps its
    // pace. An early call still moves by one frame.
    const int frames = std::max<qint64>(1, (now - m_lastMs) / confettiFrameMs);
    m_lastMs = now;
    QRandomGenerator random(m_seed++);
    for (int f = 0; f < frames; ++f) {
        // New pieces are added before the loop over the particles, since growing the list during
        // that loop could invalidate its iterators.
        if (random.generateDouble() < confettiEmissionFrequency)
            emitBurst();
        for (Particle &particle : m_particles) {
            // Drag takes 5 percent of the speed and gravity then adds 1, so the fall levels off at
            // 20 pixels per frame, where 0.95 * 20 + 1 is 20 again.
            particle.velocity *= (1 - confettiDrag);
            particle.velocity.ry() += confettiGravity * 4;
            particle.position += particle.velocity;
            particle.angle += particle.spin;
        }
    }
    // Pieces well outside the view are dropped to keep the list short. The top margin is the
    // widest because pieces thrown upwards come back: the fastest, at 28, rises about 190 and so
    // stays within 200.
    const QRectF area = QRectF(rect()).adjusted(-60, -200, 60, 60);
    std::erase_if(m_particles, [&](const Particle &p) { return !area.contains(p.position); });
    update();
}

void BirthdayConfetti::stop()
{
    m_timer.reset();
    m_end.reset();
    m_particles.clear();
    hide();
}

void BirthdayConfetti::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const Particle &particle : m_particles) {
        p.save();
        // The origin moves to the piece and the rectangle is drawn centred on it, so it spins
        // about its own middle. The save and restore around it keep one piece's transform from
        // reaching the next.
        p.translate(particle.position);
        p.rotate(qRadiansToDegrees(particle.angle));
        p.setBrush(particle.color);
        const QSizeF size = particle.size;
        p.drawRect(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()));
        p.restore();
    }
}

// ---- congratulations ----

BirthdayCongratsDialog::BirthdayCongratsDialog(QString rewardLabel, std::function<void()> close,
    std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(rewardLabel))
    , m_clock(birthdayClockOr(std::move(clock)))
{
    setObjectName(QStringLiteral("birthdayCongrats"));
    m_card = new QWidget(this);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    ZuvoSvgOptions icon;
    icon.size = 52;
    icon.color = QColor::fromRgba(0xFFFF3D9A);
    column->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/celebration.svg"), icon, m_card), 0,
        Qt::AlignHCenter);
    m_title = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().title(); }, false);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_message = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().body(); }, true);
    m_message->setObjectName(QStringLiteral("congratsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    column->addSpacing(4);
    // The callback may be empty: showBirthdayCongrats passes none and sets the press handler
    // afterwards, as that handler needs a pointer to the finished dialog.
    m_confirm = birthdayButton(false, std::move(close), m_card);
    m_confirm->setObjectName(QStringLiteral("congratsConfirm"));
    column->addWidget(m_confirm);
    // Over the dialog: a child of the window's whole area.
    m_confetti = new BirthdayConfetti(m_clock, this);
    render();
}

QString BirthdayCongratsDialog::messageText() const
{
    return pickText(isPersian(this),
               "Your birthday gift has been claimed: ", "هدیه تولد شما دریافت شد: ")
        + m_label;
}

void BirthdayCongratsDialog::render()
{
    const bool fa = isPersian(this);
    m_title->setText(pickText(fa, "Happy Birthday!", "تولدت مبارک!"));
    m_message->setText(messageText());
    setBirthdayButton(m_confirm, pickText(fa, "Confirm", "تأیید"), ZuvoContainedStatus::Default);
}

void BirthdayCongratsDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
    // A dialog can be shown more than once, but the confetti plays only the first time.
    if (m_burstStarted)
        return;
    m_burstStarted = true;
    // The burst starts after the dialog's first frame.
    QPointer<BirthdayCongratsDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_confetti)
            self->m_confetti->start();
    });
}

void BirthdayCongratsDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves at least 24 on each side and stops at 400: a window 360 wide gives a card of 312, one
    // 1000 wide gives 400.
    const int w = std::min(width() - 48, 400);
    // The wrapped texts grow taller as the card narrows, so the height is asked for this exact
    // width where the layout supports it.
    const int h = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(w)
                                                        : m_card->sizeHint().height();
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    // Hidden confetti needs no update here, because start takes the parent's size itself.
    if (m_confetti && m_confetti->isVisible())
        m_confetti->setGeometry(rect());
}

// An accepted press does not travel on to the parent widget, so what lies behind the dialog does
// not react to it.
void BirthdayCongratsDialog::mousePressEvent(QMouseEvent *event)
{
    // A tap outside the card does not close the dialog.
    event->accept();
}

void BirthdayCongratsDialog::paintEvent(QPaintEvent *)
{
    const StyledCVontext c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dims everything behind the card with black at 138 of 255, roughly 54 percent.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    QPainterPath card;
    card.addRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    p.fillPath(card, c.colors().surface());
    p.setPen(QPen(c.colors().border(), 1));
    p.drawPath(card);
}

QCoro::Task<void> showBirthdayCongrats(
    QWidget *context, QString rewardLabel, std::shared_ptr<IClock> clock)
{
    // Without a context there is no window to cover, so the task completes at once and shows
    // nothing.
    if (!context)
        co_return;
    RouteStack *stack = routeStackOf(context);
    QWidget *host = stack ? stack->stackWidget() : context->window();
    // Carries the dialog's end to this coroutine. It remembers that the end has happened, which
    // the check before the wait depends on.
    auto watch = std::make_shared<BirthdayWaitSignal>();
    auto *dialog = new BirthdayCongratsDialog(std::move(rewardLabel), {}, std::move(clock), host);
    QPointer<BirthdayCongratsDialog> guard(dialog);
    // However the dialog goes, its end reaches the waiting caller.
    QObject::connect(dialog, &QObject::destroyed, watch.get(), &BirthdayWaitSignal::end);
    ZuvoContainedButtonConfig confirm = dialog->confirmButton()->config();
    confirm.onPressed = [guard] {
        if (!guard)
            return;
        // The stack is looked up at the time of the press, and a dialog it holds is removed
        // through it so that its own bookkeeping stays right.
        if (RouteStack *s = routeStackOf(guard); s && s->isSheet(guard)) {
            s->removeSheet(guard);
            return;
        }
        guard->hide();
        // Deletion is deferred because this runs inside a handler of the dialog's own button. The
        // destroyed signal that follows ends the wait.
        guard->deleteLater();
    };
    dialog->confirmButton()->setConfig(confirm);
    if (stack) {
        // The stack may keep this callback after the coroutine has finished and released the
        // signal object, hence the guarded pointer.
        QPointer<BirthdayWaitSignal> ending(watch.get());
        stack->pushSheet(dialog, [ending] {
            if (ending)
                ending->end();
        });
    } else {
        // With no stack to place it, the dialog is sized to the host window and raised by hand.
        dialog->setGeometry(host->rect());
        dialog->show();
        dialog->raise();
    }
    // If the end came before this point, the signal would not fire again and the wait would last
    // forever, so it is skipped.
    if (!watch->hasEnded())
        co_await qCoro(watch.get(), &BirthdayWaitSignal::ended);
}

} // namespace zuvo
