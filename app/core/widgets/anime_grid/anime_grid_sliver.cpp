/*
 * Maps a list of anime onto a grid and keeps widgets just for the rows in view. setItems and
 * setMetrics change the data and emit extentChanged; neither places cells. layoutVisible does
 * that: it works out the visible rows, takes each cell from m_cells or has the factory build it,
 * then releases the cells it did not use. Cells are keyed by anime id and not by index, so a card
 * can survive a change of its place in the list.
 */
#include "core/widgets/anime_grid/anime_grid_sliver.h"

#include "core/widgets/item_anime.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace zuvo {

AnimeGridMetrics AnimeGridMetrics::forFormFactor(FormFactoryType formFactor)
{
    // Row spacing and aspect ratio keep their struct defaults in each case.
    AnimeGridMetrics m;
    switch (formFactor) {
    case FormFactoryType::desktop:
        m.columns = 4;
        m.columnSpacing = 32;
        m.margins = { 16, 16, 16, 18 };
        break;
    case FormFactoryType::tablet:
        m.columns = 3;
        m.columnSpacing = 32;
        m.margins = { 16, 16, 16, 18 };
        break;
    case FormFactoryType::mobile:
        m.columns = 2;
        m.columnSpacing = 16;
        m.margins = { 32, 16, 32, 18 };
        break;
    }
    return m;
}

AnimeGridSliver::AnimeGridSliver(AnimeGridMetrics metrics, CellFactory factory, QObject *parent)
    : ZuvoSliver(parent)
    , m_metrics(metrics)
    , m_factory(std::move(factory))
{
    // An empty factory is replaced here, so layoutVisible can call m_factory without a check.
    if (!m_factory)
        m_factory = [](const AnimeModel &anime, int) { return new ItemAnime(anime, true); };
}

AnimeGridSliver::~AnimeGridSliver()
{
    for (QWidget *cell : std::as_const(m_cells))
        cell->deleteLater();
}

void AnimeGridSliver::setItems(QList<AnimeModel> items)
{
    // The old records must be noted before m_items is overwritten, as the cells themselves are not
    // asked what they show.
    QHash<QString, AnimeModel> shown;
    for (const AnimeModel &a : std::as_const(m_items))
        shown.insert(a.id, a);
    m_items = std::move(items);
    QHash<QString, int> next;
    for (int i = 0; i < m_items.size(); ++i)
        next.insert(m_items.at(i).id, i);
    // A cell is kept only for the same record: the same title may come back in another
    // language or with a new rating, and its cell is built again from the new one.
    const QStringList live = m_cells.keys();
    for (const QString &id : live) {
        const auto at = next.constFind(id);
        if (at == next.constEnd() || shown.value(id) != m_items.at(*at))
            release(id);
    }
    emit extentChanged();
}

bool AnimeGridSliver::setMetrics(AnimeGridMetrics metrics)
{
    // Equal metrics emit nothing, so a caller may pass them again on each resize without causing a
    // new layout.
    if (metrics == m_metrics)
        return false;
    m_metrics = metrics;
    emit extentChanged();
    return true;
}

QSizeF AnimeGridSliver::cellSize(qreal width) const
{
    const int columns = std::max(1, m_metrics.columns);
    // What is left after margins and column gaps is shared equally: with width 400, side margins
    // of 32 and 2 columns 16 apart, a cell is 160 wide and about 204 high.
    const qreal inner = width - m_metrics.margins.left() - m_metrics.margins.right()
        - (columns - 1) * m_metrics.columnSpacing;
    const qreal w = std::max<qreal>(1, inner / columns);
    return QSizeF(w, w / m_metrics.aspectRatio);
}

qreal AnimeGridSliver::extent(qreal width) const
{
    // An empty grid takes no space at all, not even its margins.
    if (m_items.isEmpty())
        return 0;
    const int columns = std::max(1, m_metrics.columns);
    const int rows = int((m_items.size() + columns - 1) / columns);
    const QSizeF cell = cellSize(width);
    return m_metrics.margins.top() + rows * cell.height() + (rows - 1) * m_metrics.rowSpacing
        + m_metrics.margins.bottom();
}

void AnimeGridSliver::release(const QString &id)
{
    // Taking the cell out of the hash at once lets a later layout build a new one for this id
    // while the old widget still awaits deletion.
    if (QWidget *cell = m_cells.take(id)) {
        // Later: the cell may be inside its own event handler (a drag that started on it).
        cell->hide();
        cell->deleteLater();
    }
}

void AnimeGridSliver::layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight)
{
    const int columns = std::max(1, m_metrics.columns);
    const QSizeF cell = cellSize(width);
    const qreal rowPitch = cell.height() + m_metrics.rowSpacing;
    const qreal gridTop = top + m_metrics.margins.top();
    // With no items this is 0, so lastRow becomes -1, the loop does not run and the remaining
    // cells are released below.
    const int rows = int((m_items.size() + columns - 1) / columns);
    // Rows are found by division, so the cost does not grow with the list. With a pitch of 220,
    // gridTop at -484 and a viewport 600 high, rows 2 to 4 are visited.
    int firstRow = int(std::floor((0 - gridTop) / rowPitch));
    int lastRow = int(std::floor((viewportHeight - gridTop) / rowPitch));
    firstRow = std::max(0, firstRow);
    lastRow = std::min(rows - 1, lastRow);

    QSet<QString> keep;
    const bool rtl = viewport->isRightToLeft();
    for (int row = firstRow; row <= lastRow; ++row) {
        const qreal y = gridTop + row * rowPitch;
        // The pitch includes the gap below a row, so the first row found may have just its gap in
        // view. A row 204 high at -210 ends at -6 and is skipped.
        if (y + cell.height() <= 0 || y >= viewportHeight)
            continue;
        for (int col = 0; col < columns; ++col) {
            const int index = row * columns + col;
            // The last row may be partly filled.
            if (index >= m_items.size())
                break;
            const AnimeModel &anime = m_items.at(index);
            keep.insert(anime.id);
            QWidget *w = m_cells.value(anime.id);
            if (!w) {
                w = m_factory(anime, index);
                // The viewport becomes the owner. Changing the parent leaves the widget hidden,
                // which is why a new cell needs the show() below.
                w->setParent(viewport);
                m_cells.insert(anime.id, w);
            }
            qreal x = m_metrics.margins.left() + col * (cell.width() + m_metrics.columnSpacing);
            if (rtl)
                x = width - x - cell.width();
            w->setGeometry(QRectF(x, y, cell.width(), cell.height()).toRect());
            if (w->isHidden())
                w->show();
        }
    }
    // Runs after the placing loop, when keep is complete; the keys are copied because release
    // changes m_cells.
    const QStringList live = m_cells.keys();
    for (const QString &id : live)
        if (!keep.contains(id))
            release(id);
}

void AnimeGridSliver::hideAll()
{
    // Unlike a plain hide, this gives the cells up; the next layoutVisible builds them again.
    const QStringList live = m_cells.keys();
    for (const QString &id : live)
        release(id);
}

} // namespace zuvo
