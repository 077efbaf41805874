#pragma once
// The painted grids of the date picker: day circles in rows of seven, and the rounded cells of
// the month and year levels. Each cell reports a tap only when it is enabled.
#include <QList>
#include <QWidget>
#include <functional>

namespace zuvo {

struct CalendarCell
{
    QString label;
    bool blank = false;
    bool enabled = true;
    bool selected = false;
    int value = 0; // what a tap reports (day index, month or year)
};

class CalendarCellGrid : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { days, months, years };

    CalendarCellGrid(Kind kind, QList<CalendarCell> cells, QStringList weekdayHeaders,
        std::function<void(int value)> onTap, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    const QList<CalendarCell> &cells() const { return m_cells; }
    // The cell rectangle of the i-th cell in this widget, laid out for its direction.
    QRectF cellRect(int i) const;
    // Taps the cell whose value is v, as a click would (nothing when it is disabled).
    bool tapValue(int value);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qreal headerHeight() const;
    qreal cellHeight(qreal width) const;
    qreal rowPitch(qreal width) const;
    int columns() const { return m_kind == Kind::days ? 7 : 3; }

    Kind m_kind;
    QList<CalendarCell> m_cells;
    QStringList m_weekdays;
    std::function<void(int)> m_onTap;
};

} // namespace zuvo
