#pragma once
// A grid of anime cards as a sliver of the paged list. Only the rows that meet the viewport
// exist as widgets; rows scrolled away are released and rebuilt when they come back.
#include "core/model/anime_model.h"
#include "core/widgets/pagination/zuvo_sliver.h"
#include "style/theme_controller.h"

#include <QHash>
#include <QMargins>
#include <functional>

namespace zuvo {

struct AnimeGridMetrics
{
    int columns = 2;
    qreal rowSpacing = 16;
    qreal columnSpacing = 16;
    // Cell width to height.
    qreal aspectRatio = 29.0 / 37.0;
    QMarginsF margins { 16, 16, 16, 18 };

    // 4 columns on desktop, 3 on tablet, 2 on mobile; 32 between columns but on mobile.
    static AnimeGridMetrics forFormFactor(FormFactoryType formFactor);

    bool operator==(const AnimeGridMetrics &) const = default;
};

class AnimeGridSliver : public ZuvoSliver
{
    Q_OBJECT
public:
    // Builds the cell of the item at index; the default is a preview card.
    using CellFactory = std::function<QWidget *(const AnimeModel &anime, int index)>;

    explicit AnimeGridSliver(
        AnimeGridMetrics metrics, CellFactory factory = {}, QObject *parent = nullptr);
    ~AnimeGridSliver() override;

    void setItems(QList<AnimeModel> items);
    const QList<AnimeModel> &items() const { return m_items; }
    // Lays the grid out again only when the measures change; whether they did.
    bool setMetrics(AnimeGridMetrics metrics);
    const AnimeGridMetrics &metrics() const { return m_metrics; }

    QSizeF cellSize(qreal width) const;
    qreal extent(qreal width) const override;
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override;
    void hideAll() override;

    // Cells that exist now, by anime identifier.
    int liveCells() const { return int(m_cells.size()); }
    QWidget *cellFor(const QString &animeId) const { return m_cells.value(animeId); }

private:
    void release(const QString &id);

    AnimeGridMetrics m_metrics;
    CellFactory m_factory;
    QList<AnimeModel> m_items;
    QHash<QString, QWidget *> m_cells;
};

} // namespace zuvo
