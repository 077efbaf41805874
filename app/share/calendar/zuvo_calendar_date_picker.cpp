/*
 * Drives the picker from three pieces of state: the level, the visible month and the selected day.
 * Nothing on screen is updated in place: rebuild() throws away the bar and grid and makes new ones
 * from that state. Taps come back through callbacks into onTopBar(), pickDay(), pickMonth() or
 * pickYear(), which change the state and queue a rebuild for the next event loop turn.
 * Configuration, locale and direction changes rebuild at once. Only pickDay() reports to the
 * owner; browsing months and years leaves the selection alone.
 */
#include "share/calendar/zuvo_calendar_date_picker.h"

#include "core/extension/extensions.h"
#include "share/calendar/calendar_labels.h"
#include "share/calendar/jalali_date.h"
#include "share/calendar/utils/calendar_bounds.h"
#include "share/calendar/utils/date_only.h"
#include "share/calendar/utils/month_days.h"
#include "share/calendar/widgets/calendar_cell_grid.h"
#include "share/calendar/widgets/calendar_top_bar.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

QString toString(PickerLevel level)
{
    switch (level) {
    case PickerLevel::days:
        return QStringLiteral("_PickerLevel.days");
    case PickerLevel::months:
        return QStringLiteral("_PickerLevel.months");
    case PickerLevel::years:
        return QStringLiteral("_PickerLevel.years");
    }
    // The switch has no default, so a compiler can warn when a level is added without a name; this
    // return covers a value outside the enum.
    return {};
}

namespace {

// The same day lies in different years by mode: 1 January 2024 gives 2024 in the Gregorian
// calendar and 1402 in the Jalali one.
int yearOf(ZuvoCalendarMode mode, const QDateTime &date)
{
    if (mode == ZuvoCalendarMode::jalali)
        return dateOnlyToJalali(date).year;
    return date.date().year();
}

} // namespace

// m_mode reads m_config, not the parameter, which has been moved from by then. This relies on
// m_config being declared before m_mode in the class.
ZuvoCalendarDatePicker::ZuvoCalendarDatePicker(ZuvoCalendarDatePickerConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_mode(m_config.mode)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(topGap);
    m_selected = clampToBounds(m_config.initialDate);
    m_visibleMonth = monthStartOf(m_mode, m_selected);
    rebuild();
}

// Both bounds are inclusive and compared as days, without the time. With bounds of 10 and 20 May,
// 25 May becomes 20 May and 3 May becomes 10 May.
QDateTime ZuvoCalendarDatePicker::clampToBounds(const QDateTime &date) const
{
    const QDateTime d = dateOnly(date);
    const QDateTime first = dateOnly(m_config.firstDate);
    const QDateTime last = dateOnly(m_config.lastDate);
    if (d < first)
        return first;
    if (d > last)
        return last;
    return d;
}

void ZuvoCalendarDatePicker::setConfig(ZuvoCalendarDatePickerConfig config)
{
    // Compared before the move below overwrites the old configuration. Only a different initial
    // day resets the selection, so an owner passing the same one again keeps what the user picked.
    const bool newInitial = !isSameDateOnly(config.initialDate, m_config.initialDate);
    m_config = std::move(config);
    // A new mode keeps the selected day but returns to the days level at that day's month, because
    // the old visible month need not start a month in the other calendar.
    if (m_config.mode != m_mode) {
        m_mode = m_config.mode;
        m_visibleMonth = monthStartOf(m_mode, m_selected);
        m_level = PickerLevel::days;
    }
    if (newInitial) {
        m_selected = clampToBounds(m_config.initialDate);
        m_visibleMonth = monthStartOf(m_mode, m_selected);
    }
    rebuild();
}

int ZuvoCalendarDatePicker::visibleYear() const
{
    return yearOf(m_mode, m_visibleMonth);
}

bool ZuvoCalendarDatePicker::persianTitles() const
{
    return isPersian(this);
}

void ZuvoCalendarDatePicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Titles and labels are fixed as text when the bar and grid are built, so another language
    // needs new ones.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

QDateTime ZuvoCalendarDatePicker::previousMonthStart() const
{
    // Jalali months must be stepped in Jalali terms. 1 Khordad 1403 is 21 May 2024; a Gregorian
    // step back gives 21 April, which is 2 Ordibehesht, not the first.
    if (m_mode == ZuvoCalendarMode::jalali)
        return jalaliToDateOnly(dateOnlyToJalali(m_visibleMonth).addMonths(-1));
    return dateOnly(m_visibleMonth.addMonths(-1));
}

QDateTime ZuvoCalendarDatePicker::nextMonthStart() const
{
    if (m_mode == ZuvoCalendarMode::jalali)
        return jalaliToDateOnly(dateOnlyToJalali(m_visibleMonth).addMonths(1));
    return dateOnly(m_visibleMonth.addMonths(1));
}

void ZuvoCalendarDatePicker::rebuild()
{
    // Later: the old bar or grid may be delivering the tap that led here.
    if (m_topBar) {
        m_topBar->hide();
        m_topBar->deleteLater();
    }
    if (m_area) {
        m_area->hide();
        m_area->deleteLater();
    }
    // Deletes only the layout items. The widgets they held are not owned by them and go through
    // deleteLater() above.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);

    auto onTap = [this](CalendarTopBar::Part part) { onTopBar(int(part)); };
    const bool fa = persianTitles();
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    if (m_level == PickerLevel::days) {
        CalendarTopBar::Header header;
        header.monthLabel = CalendarLabels::monthLabel(m_mode, m_visibleMonth.date());
        header.yearLabel = QString::number(visibleYear());
        // Month starts are compared, not days, so a partly allowed month stays reachable. With a
        // first date of 15 March and April showing, 1 March is before the bound but equals its
        // month's start, so the arrow is enabled.
        header.previousEnabled
            = previousMonthStart() >= monthStartOf(m_mode, dateOnly(m_config.firstDate));
        header.nextEnabled = nextMonthStart() <= monthStartOf(m_mode, dateOnly(m_config.lastDate));
        m_topBar = new CalendarTopBar(header, onTap);
    } else if (m_level == PickerLevel::months) {
        const QString year = QString::number(visibleYear());
        m_topBar = new CalendarTopBar(texts.selectMonth(year), true, onTap);
    } else {
        m_topBar = new CalendarTopBar(texts.selectYear(), false, onTap);
    }
    m_layout->addWidget(m_topBar);

    QList<CalendarCell> cells;
    CalendarCellGrid::Kind kind = CalendarCellGrid::Kind::days;
    QStringList weekdays;
    m_dayValues.clear();
    if (m_level == PickerLevel::days) {
        weekdays = CalendarLabels::weekdayHeaders(m_mode);
        const MonthDayList days = monthDays(m_mode, m_visibleMonth);
        for (const std::optional<CalendarDay> &day : days) {
            CalendarCell cell;
            if (!day) {
                cell.blank = true;
            } else {
                cell.label = day->label;
                cell.enabled = isDateInRange(day->date, m_config.firstDate, m_config.lastDate);
                cell.selected = isSameDateOnly(day->date, m_selected);
                // The value is an index into m_dayValues, which skips blanks: after two leading
                // blanks, the third cell has value 0.
                cell.value = int(m_dayValues.size());
                m_dayValues << day->date;
            }
            cells << cell;
        }
    } else if (m_level == PickerLevel::months) {
        kind = CalendarCellGrid::Kind::months;
        const MonthBounds bounds = monthBoundsForYear(
            m_config.firstDate, m_config.lastDate, m_mode, m_visibleMonth, visibleYear());
        const QStringList names = CalendarLabels::monthNames(m_mode);
        for (int m = 1; m <= 12; ++m) {
            CalendarCell cell;
            cell.label = names.value(m - 1);
            cell.enabled = m >= bounds.firstMonth && m <= bounds.lastMonth;
            cell.selected = m == bounds.selectedMonth;
            cell.value = m;
            cells << cell;
        }
    } else {
        kind = CalendarCellGrid::Kind::years;
        const YearBounds bounds
            = yearBoundsForMode(m_config.firstDate, m_config.lastDate, m_mode, m_visibleMonth);
        // Newest year first; scrollYearsToSelection() counts its rows in this order.
        for (int y = bounds.lastYear; y >= bounds.firstYear; --y) {
            CalendarCell cell;
            cell.label = QString::number(y);
            cell.selected = y == bounds.selectedYear;
            cell.value = y;
            cells << cell;
        }
    }
    // The kind is captured by value, so a tap is read by what this grid shows, even if m_level has
    // already moved on before the rebuild.
    m_grid = new CalendarCellGrid(kind, cells, weekdays, [this, kind](int value) {
        if (kind == CalendarCellGrid::Kind::days)
            pickDay(m_dayValues.value(value));
        else if (kind == CalendarCellGrid::Kind::months)
            pickMonth(value);
        else
            pickYear(value);
    });
    m_area = new QScrollArea;
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFixedHeight(gridAreaHeight);
    // The scroll area takes ownership of the grid, so deleting the area in the next rebuild
    // deletes the grid too.
    m_area->setWidget(m_grid);
    m_area->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the grid's background filling on.
    m_grid->setAutoFillBackground(false);
    m_layout->addWidget(m_area);

    if (m_level == PickerLevel::years) {
        // After the frame is drawn, whenever the years level is built anew.
        QTimer::singleShot(0, this, &ZuvoCalendarDatePicker::scrollYearsToSelection);
    }
}

void ZuvoCalendarDatePicker::scrollYearsToSelection()
{
    // The call is queued, so the level may have changed or the widgets gone by the time it runs.
    if (m_level != PickerLevel::years || !m_area || !m_grid)
        return;
    const QList<CalendarCell> &cells = m_grid->cells();
    int index = -1;
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).selected)
            index = i;
    if (index < 0)
        return;
    QScrollBar *bar = m_area->verticalScrollBar();
    // Three years to a row: with 2030 first and 2020 selected, the index is 10, the row 3 and the
    // offset 144, then limited to the bar's range.
    bar->setValue(std::clamp((index / 3) * yearRowJump, bar->minimum(), bar->maximum()));
}

void ZuvoCalendarDatePicker::onTopBar(int part)
{
    switch (CalendarTopBar::Part(part)) {
    case CalendarTopBar::Part::previous:
        m_visibleMonth = previousMonthStart();
        break;
    case CalendarTopBar::Part::next:
        m_visibleMonth = nextMonthStart();
        break;
    case CalendarTopBar::Part::monthChip:
        m_level = PickerLevel::months;
        break;
    case CalendarTopBar::Part::yearChip:
        m_level = PickerLevel::years;
        break;
    case CalendarTopBar::Part::back:
        // Back climbs from months to years and only from there to days, even when the months were
        // opened straight from the month chip.
        m_level = m_level == PickerLevel::months ? PickerLevel::years : PickerLevel::days;
        break;
    case CalendarTopBar::Part::title:
        if (m_level == PickerLevel::months)
            m_level = PickerLevel::years;
        break;
    }
    // Rebuilding deletes the bar that is delivering this tap: do it on the next turn.
    QTimer::singleShot(0, this, &ZuvoCalendarDatePicker::rebuild);
}

void ZuvoCalendarDatePicker::pickDay(const QDateTime &day)
{
    const QDateTime d = clampToBounds(day);
    m_selected = d;
    m_visibleMonth = monthStartOf(m_mode, d);
    m_level = PickerLevel::days;
    // Queued before the callback, with the picker as context: if the owner destroys the picker in
    // the callback, the rebuild is dropped. The state is already new when the owner is told, and
    // picking the selected day again reports it again.
    QTimer::singleShot(0, this, &ZuvoCalendarDatePicker::rebuild);
    if (m_config.onDateChanged)
        m_config.onDateChanged(d);
}

void ZuvoCalendarDatePicker::pickMonth(int month)
{
    m_visibleMonth = monthStartForYearMonth(m_mode, month, visibleYear());
    m_level = PickerLevel::days;
    QTimer::singleShot(0, this, &ZuvoCalendarDatePicker::rebuild);
}

void ZuvoCalendarDatePicker::pickYear(int year)
{
    const MonthBounds bounds
        = monthBoundsForYear(m_config.firstDate, m_config.lastDate, m_mode, m_visibleMonth, year);
    // The month comes from the bounds worked out for the new year, as the allowed months can
    // differ from year to year.
    m_visibleMonth = monthStartForYearMonth(m_mode, bounds.selectedMonth, year);
    m_level = PickerLevel::months;
    QTimer::singleShot(0, this, &ZuvoCalendarDatePicker::rebuild);
}

// The tap functions act on the widgets now standing. Until the event loop has run the queued
// rebuild, these are the old ones: tapYearChip() followed directly by tapYear() returns false,
// since the grid still shows days.
bool ZuvoCalendarDatePicker::tapPrevious()
{
    return m_topBar && m_topBar->tap(CalendarTopBar::Part::previous);
}
bool ZuvoCalendarDatePicker::tapNext()
{
    return m_topBar && m_topBar->tap(CalendarTopBar::Part::next);
}
bool ZuvoCalendarDatePicker::tapMonthChip()
{
    return m_topBar && m_topBar->tap(CalendarTopBar::Part::monthChip);
}
bool ZuvoCalendarDatePicker::tapYearChip()
{
    return m_topBar && m_topBar->tap(CalendarTopBar::Part::yearChip);
}
bool ZuvoCalendarDatePicker::tapBack()
{
    return m_topBar && m_topBar->tap(CalendarTopBar::Part::back);
}
bool ZuvoCalendarDatePicker::tapTitle()
{
    return m_topBar && m_topBar->tap(CalendarTopBar::Part::title);
}

bool ZuvoCalendarDatePicker::tapDay(const QDate &day)
{
    if (!m_grid || m_grid->kind() != CalendarCellGrid::Kind::days)
        return false;
    // Turns the date into the index the grid knows it by; a day outside the month shown is not
    // found and gives false.
    for (int i = 0; i < m_dayValues.size(); ++i)
        if (m_dayValues.at(i).date() == day)
            return m_grid->tapValue(i);
    return false;
}

bool ZuvoCalendarDatePicker::tapMonth(int month)
{
    // Asks the grid for its kind rather than m_level, which can be ahead of the grid until the
    // rebuild.
    return m_grid && m_grid->kind() == CalendarCellGrid::Kind::months && m_grid->tapValue(month);
}

bool ZuvoCalendarDatePicker::tapYear(int year)
{
    return m_grid && m_grid->kind() == CalendarCellGrid::Kind::years && m_grid->tapValue(year);
}

} // namespace zuvo
