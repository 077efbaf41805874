#pragma once
// An inline date picker in the Jalali or the Gregorian calendar: the days of a month, the twelve
// months of a year or a list of years; it reports each picked day to its owner.
#include "share/calendar/calendar_mode.h"
#include "share/calendar/widgets/calendar_cell_grid.h"
#include "share/calendar/widgets/calendar_top_bar.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <QScrollArea>

class QVBoxLayout;

namespace zuvo {

enum class PickerLevel { days, months, years };
// "_PickerLevel." followed by the value's name.
QString toString(PickerLevel level);

struct ZuvoCalendarDatePickerConfig
{
    QDateTime initialDate;
    QDateTime firstDate;
    QDateTime lastDate;
    std::function<void(const QDateTime &)> onDateChanged;
    ZuvoCalendarMode mode = ZuvoCalendarMode::gregorian;
};

class ZuvoCalendarDatePicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int gridAreaHeight = 300;
    static constexpr int topGap = 6;
    // Offset per row of three years when the year list jumps to the selection.
    static constexpr int yearRowJump = 48;

    explicit ZuvoCalendarDatePicker(ZuvoCalendarDatePickerConfig config, QWidget *parent = nullptr);

    // A rebuild by the owner (another mode, another initial date); level and selection survive.
    void setConfig(ZuvoCalendarDatePickerConfig config);

    ZuvoCalendarMode mode() const { return m_mode; }
    QDateTime selected() const { return m_selected; }
    QDateTime visibleMonth() const { return m_visibleMonth; }
    PickerLevel level() const { return m_level; }
    int visibleYear() const;

    CalendarTopBar *topBar() const { return m_topBar; }
    CalendarCellGrid *grid() const { return m_grid; }
    QScrollArea *gridArea() const { return m_area; }

    // The same paths a click takes.
    bool tapPrevious();
    bool tapNext();
    bool tapMonthChip();
    bool tapYearChip();
    bool tapBack();
    bool tapTitle();
    bool tapDay(const QDate &day);
    bool tapMonth(int month);
    bool tapYear(int year);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void onTopBar(int part);
    void pickDay(const QDateTime &day);
    void pickMonth(int month);
    void pickYear(int year);
    void scrollYearsToSelection();
    QDateTime clampToBounds(const QDateTime &date) const;
    QDateTime previousMonthStart() const;
    QDateTime nextMonthStart() const;
    bool persianTitles() const;

    ZuvoCalendarDatePickerConfig m_config;
    ZuvoCalendarMode m_mode;
    QDateTime m_selected;
    QDateTime m_visibleMonth;
    PickerLevel m_level = PickerLevel::days;
    QVBoxLayout *m_layout;
    QPointer<CalendarTopBar> m_topBar;
    QPointer<QScrollArea> m_area;
    QPointer<CalendarCellGrid> m_grid;
    QList<QDateTime> m_dayValues;
};

} // namespace zuvo
