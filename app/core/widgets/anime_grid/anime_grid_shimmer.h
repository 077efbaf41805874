#pragma once
// The placeholder grid shown while anime results load, and the grid measures the result grids
// share (taken from the anime grid's own metrics).
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/zuvo_sliver.h"

#include <QHash>
#include <QMarginsF>
#include <optional>

class QWidget;

namespace zuvo {

struct SearchAnimeGridShimmer
{
    // 4 on desktop with the large spacing set (2 otherwise), 3 on tablet, 2 on mobile.
    static int defaultCrossAxisCount(const QWidget *context);
    // The grid of that many columns with the anime grid's spacing and 29:37 cells.
    static AnimeGridMetrics gridDelegate(const QWidget *context, int columns);
    // 32 at the sides on mobile and 16 otherwise, none at the top, 32 at the bottom.
    static QMarginsF defaultPadding(const QWidget *context);
};

// At least one full row of rounded placeholder cells, built only where they meet the viewport.
class SearchAnimeGridShimmerSliver : public ZuvoSliver
{
    Q_OBJECT
public:
    SearchAnimeGridShimmerSliver(int itemCount, int crossAxisCount, const QWidget *context,
        std::optional<QMarginsF> padding = std::nullopt, QObject *parent = nullptr);
    ~SearchAnimeGridShimmerSliver() override;

    int cellCount() const { return m_count; }
    const AnimeGridMetrics &metrics() const { return m_metrics; }
    int liveCells() const { return int(m_cells.size()); }

    qreal extent(qreal width) const override;
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override;
    void hideAll() override;

private:
    QSizeF cellSize(qreal width) const;

    int m_count;
    AnimeGridMetrics m_metrics;
    QHash<int, QWidget *> m_cells;
};

} // namespace zuvo
