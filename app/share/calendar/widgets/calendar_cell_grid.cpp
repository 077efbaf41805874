/*
 * Paints a grid of days, months or years and reports taps on it through a callback. The cells are
 * fixed at construction; their order gives the position and their value is what a tap sends.
 * Painting and hit-testing both take their rectangles from cellRect, so a cell reacts exactly
 * where it is drawn. The height follows from the width, because month and year cells keep a fixed
 * aspect ratio.
 */
#include "share/calendar/widgets/calendar_cell_grid.h"

#include "core/extension/extensions.h"
#include "core/widgets/rtl.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zuvo {

namespace {
constexpr qreal kDayCellHeight = 40;
constexpr qreal kDayRowGap = 4;
constexpr qreal kDayCircle = 36;
constexpr qreal kHeaderGap = 6;
constexpr qreal kGridGap = 8;
constexpr qreal kCellRadius = 6;
} // namespace

CalendarCellGrid::CalendarCellGrid(Kind kind, QList<CalendarCell> cells, QStringList weekdays,
    std::function<void(int)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_cells(std::move(cells))
    , m_weekdays(std::move(weekdays))
    , m_onTap(std::move(onTap))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Includes the gap below the weekday names, which paintEvent takes off again when it places them.
// The other kinds have no header.
qreal CalendarCellGrid::headerHeight() const
{
    if (m_kind != Kind::days)
        return 0;
    QFont f = font();
    f.setPixelSize(StyledCVontext(this).textStyle().caption().pixelSize);
    return QFontMetricsF(f).height() + kHeaderGap;
}

qreal CalendarCellGrid::cellHeight(qreal width) const
{
    if (m_kind == Kind::days)
        return kDayCellHeight;
    // Three columns leave two gaps. A width of 316 gives cells 100 wide, about 47.6 high for
    // months and 45.5 for years.
    const qreal cellWidth = (width - 2 * kGridGap) / 3;
    return cellWidth / (m_kind == Kind::months ? 2.1 : 2.2);
}

qreal CalendarCellGrid::rowPitch(qreal width) const
{
    return cellHeight(width) + (m_kind == Kind::days ? kDayRowGap : kGridGap);
}

int CalendarCellGrid::heightForWidth(int width) const
{
    // Rounds a part-filled last row up: 10 cells in 3 columns take 4 rows. Each row counts with
    // its gap, so one gap remains below the last.
    const int rows = int((m_cells.size() + columns() - 1) / columns());
    return int(std::ceil(headerHeight() + rows * rowPitch(width)));
}

QSize CalendarCellGrid::sizeHint() const
{
    // Without a width yet, the hint assumes 320, since the height cannot be computed from zero.
    const int w = width() > 0 ? width() : 320;
    return QSize(w, heightForWidth(w));
}

QRectF CalendarCellGrid::cellRect(int i) const
{
    const int cols = columns();
    const int row = i / cols;
    const int col = i % cols;
    QRectF r;
    if (m_kind == Kind::days) {
        // Day cells share the full width with no gaps between columns, so the tap area is wider or
        // narrower than the painted circle as the width demands.
        const qreal w = width() / 7.0;
        r = QRectF(col * w, headerHeight() + row * rowPitch(width()), w, kDayCellHeight);
    } else {
        const qreal w = (width() - 2 * kGridGap) / 3;
        r = QRectF(col * (w + kGridGap), row * rowPitch(width()), w, cellHeight(width()));
    }
    return mirrored(this, r);
}

// The first non-blank cell with the value decides, so values must be unique within a grid. The
// result is true for an enabled cell even when no callback is set.
bool CalendarCellGrid::tapValue(int value)
{
    for (const CalendarCell &cell : std::as_const(m_cells)) {
        if (!cell.blank && cell.value == value) {
            if (!cell.enabled)
                return false;
            if (m_onTap)
                m_onTap(value);
            return true;
        }
    }
    return false;
}

void CalendarCellGrid::mousePressEvent(QMouseEvent *event)
{
    // QWidget ignores a press by default and lets it go to the parent; accepting it makes the
    // release arrive here.
    event->accept();
}

void CalendarCellGrid::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_cells.size(); ++i) {
        if (!cellRect(i).contains(event->position()))
            continue;
        // Works on a copy and returns straight after the callback, so the loop does not touch
        // m_cells again if the callback changes the picker.
        const CalendarCell cell = m_cells.at(i);
        if (!cell.blank && cell.enabled && m_onTap)
            m_onTap(cell.value);
        // Cells do not overlap, so a blank or disabled cell under the pointer ends the search as
        // well.
        return;
    }
}

void CalendarCellGrid::paintEvent(QPaintEvent *)
{
    const StyledCVontext ctx(this);
    const AppColors &c = ctx.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont caption = ctx.textStyle().caption().font(font());
    if (m_kind == Kind::days) {
        p.setFont(caption);
        p.setPen(c.textSecondary());
        // The same column width as in cellRect, which keeps each name above its days.
        const qreal w = width() / 7.0;
        for (int i = 0; i < m_weekdays.size(); ++i)
            p.drawText(mirrored(this, QRectF(i * w, 0, w, headerHeight() - kHeaderGap)),
                Qt::AlignCenter, m_weekdays.at(i));
    }
    for (int i = 0; i < m_cells.size(); ++i) {
        const CalendarCell &cell = m_cells.at(i);
        if (cell.blank)
            continue;
        const QRectF r = cellRect(i);
        QColor text;
        QFont f = caption;
        if (m_kind == Kind::days) {
            // The circle does not depend on enabled: a selected day that is disabled keeps it and
            // only its text fades.
            if (cell.selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.primary());
                p.drawEllipse(QRectF(r.center().x() - kDayCircle / 2,
                    r.center().y() - kDayCircle / 2, kDayCircle, kDayCircle));
            }
            if (!cell.enabled) {
                text = c.textSecondary();
                text.setAlphaF(0.4f);
            } else {
                text = cell.selected ? c.onBackground() : c.textPrimary();
            }
        } else {
            QColor fill = c.border();
            // Disabled is tested before selected, so a disabled month or year never shows the
            // highlight.
            if (!cell.enabled) {
                fill.setAlphaF(0.4f);
                text = c.textSecondary();
                text.setAlphaF(0.4f);
            } else if (cell.selected) {
                fill = c.primary();
                fill.setAlphaF(0.15f);
                text = c.primary();
                f.setWeight(QFont::Bold);
            } else {
                text = c.textPrimary();
                f.setWeight(QFont::Medium);
            }
            // Years swap the caption font for the body font, which discards the weight chosen
            // above, so it is set again here.
            if (m_kind == Kind::years) {
                f = ctx.textStyle().body().font(font());
                f.setWeight(cell.selected ? QFont::Bold : QFont::Medium);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, kCellRadius, kCellRadius);
        }
        p.setFont(f);
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, cell.label);
    }
}

} // namespace zuvo
