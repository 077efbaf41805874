/*
 * Lays out placeholder cards in the same kind of grid as the anime results, so the page has its
 * shape while loading. The static helpers turn the form factor and spacing set into columns,
 * metrics and padding. The sliver combines them once in its constructor and then answers extent
 * and layoutVisible from the stored values. Cells are kept by index, created when their row meets
 * the viewport and dropped when it leaves.
 */
#include "core/widgets/anime_grid/anime_grid_shimmer.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_shimmer.h"
#include "style/app_colors.h"
#include "style/app_insets.h"

#include <QPainter>
#include <QSet>
#include <cmath>

namespace zuvo {

namespace {

// One placeholder card: a rounded box in the theme's outline colour.
class SearchAnimeCardShimmer : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().border());
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

int SearchAnimeGridShimmer::defaultCrossAxisCount(const QWidget *context)
{
    const StyledCVontext ctx(context);
    if (ctx.isDesktop())
        return dynamic_cast<const LargeInsets *>(&ctx.insets()) ? 4 : 2;
    return ctx.isTablet() ? 3 : 2;
}

AnimeGridMetrics SearchAnimeGridShimmer::gridDelegate(const QWidget *context, int columns)
{
    AnimeGridMetrics metrics
        = AnimeGridMetrics::forFormFactor(StyledCVontext(context).fromFactory());
    // Spacing and cell proportions follow the form factor; the caller's column count replaces the
    // one that comes with it.
    metrics.columns = columns;
    return metrics;
}

QMarginsF SearchAnimeGridShimmer::defaultPadding(const QWidget *context)
{
    const qreal side = StyledCVontext(context).isMobile() ? 32 : 16;
    return { side, 0, side, 32 };
}

SearchAnimeGridShimmerSliver::SearchAnimeGridShimmerSliver(int itemCount, int crossAxisCount,
    const QWidget *context, std::optional<QMarginsF> padding, QObject *parent)
    : ZuvoSliver(parent)
    , m_count(std::max(itemCount, crossAxisCount))
    , m_metrics(SearchAnimeGridShimmer::gridDelegate(context, crossAxisCount))
{
    // The count was raised to fill one row: 1 item in 3 columns gives 3 cells. The padding here
    // replaces the margins that came with the metrics.
    m_metrics.margins = padding.value_or(SearchAnimeGridShimmer::defaultPadding(context));
}

SearchAnimeGridShimmerSliver::~SearchAnimeGridShimmerSliver()
{
    // The cells are children of the viewport and not of this object, so they have to be deleted by
    // hand.
    for (QWidget *cell : std::as_const(m_cells))
        cell->deleteLater();
}

QSizeF SearchAnimeGridShimmerSliver::cellSize(qreal width) const
{
    // Width 400 with side margins of 32, 2 columns and a spacing of 16 leaves 320, so cells are
    // 160 wide. The minimum of 1 keeps the size positive when the margins use up the width.
    const int columns = std::max(1, m_metrics.columns);
    const qreal inner = width - m_metrics.margins.left() - m_metrics.margins.right()
        - (columns - 1) * m_metrics.columnSpacing;
    const qreal w = std::max<qreal>(1, inner / columns);
    return { w, w / m_metrics.aspectRatio };
}

qreal SearchAnimeGridShimmerSliver::extent(qreal width) const
{
    const int columns = std::max(1, m_metrics.columns);
    // Rounded up: 5 cells in 2 columns make 3 rows with 2 gaps between them.
    const int rows = (m_count + columns - 1) / columns;
    return m_metrics.margins.top() + rows * cellSize(width).height()
        + (rows - 1) * m_metrics.rowSpacing + m_metrics.margins.bottom();
}

void SearchAnimeGridShimmerSliver::layoutVisible(
    QWidget *viewport, qreal top, qreal width, qreal viewportHeight)
{
    const int columns = std::max(1, m_metrics.columns);
    const QSizeF cell = cellSize(width);
    const qreal pitch = cell.height() + m_metrics.rowSpacing;
    const qreal gridTop = top + m_metrics.margins.top();
    QSet<int> keep;
    for (int index = 0; index < m_count; ++index) {
        const int row = index / columns;
        const int col = index % columns;
        const qreal y = gridTop + row * pitch;
        // Here top is measured from the viewport's upper edge, so a cell is skipped when it ends
        // at or above 0 or starts at or below the viewport's height.
        if (y + cell.height() <= 0 || y >= viewportHeight)
            continue;
        keep.insert(index);
        QWidget *w = m_cells.value(index);
        if (!w) {
            w = new ZuvoShimmer(new SearchAnimeCardShimmer, viewport);
            m_cells.insert(index, w);
        }
        qreal x = m_metrics.margins.left() + col * (cell.width() + m_metrics.columnSpacing);
        // Mirrored for right to left: in a width of 400, a 160 wide cell at 32 moves to 208.
        if (viewport->isRightToLeft())
            x = width - x - cell.width();
        w->setGeometry(QRectF(x, y, cell.width(), cell.height()).toRect());
        w->show();
    }
    // A copy of the keys, because the loop removes entries from m_cells.
    const QList<int> live = m_cells.keys();
    for (int index : live) {
        if (!keep.contains(index)) {
            QWidget *w = m_cells.take(index);
            w->hide();
            w->deleteLater();
        }
    }
}

void SearchAnimeGridShimmerSliver::hideAll()
{
    // The cells are hidden but kept, and layoutVisible shows those it needs again.
    for (QWidget *cell : std::as_const(m_cells))
        cell->hide();
}

} // namespace zuvo
