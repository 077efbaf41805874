/*
 * Lays out equally sized cells in columns that follow the width, and builds the titled list of
 * plan cards and the loading placeholder on top of that. A resize first runs widthChanged(), where
 * the placeholder may replace its cells, then places the cells and settles the height.
 * heightForWidth() and layoutCells() take columns, cell height and spacing from the same
 * PaymentLayout rules; if they drifted apart, the last row would be cut off or leave a gap.
 */
#include "features/payment/presentation/widgets/payment_grid.h"

#include "core/extension/price_extension.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "features/payment/presentation/widgets/payment_card_parts.h"
#include "style/app_gradient_colors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

// The fixed vertical policy with height-for-width makes a parent layout ask heightForWidth()
// instead of stretching or squeezing the rows.
PaymentGrid::PaymentGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PaymentGrid::addCell(QWidget *cell)
{
    cell->setParent(this);
    m_cells.append(cell);
    // setParent() leaves a widget hidden, so a cell added to a grid already on screen needs this
    // call.
    cell->show();
    layoutCells();
    updateGeometry();
}

// Deletes the cells at once, so pointers taken from cells() earlier are dangling afterwards. The
// caller must add new cells or lay out again itself.
void PaymentGrid::clearCells()
{
    qDeleteAll(m_cells);
    m_cells.clear();
}

int PaymentGrid::heightForWidth(int width) const
{
    // Without cells the row count would be 0 and the spacing term below negative.
    if (m_cells.isEmpty())
        return 0;
    const int columns = PaymentLayout::gridColumns(width);
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, with 2 gaps between them.
    const int rows = int((m_cells.size() + columns - 1) / columns);
    return int(std::ceil(
        rows * PaymentLayout::cellHeight(width) + (rows - 1) * PaymentLayout::gridSpacing));
}

QSize PaymentGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : 600;
    return { w, heightForWidth(w) };
}

void PaymentGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs before the placement and the height check, since an override may change how many cells
    // there are.
    widthChanged();
    layoutCells();
    // The parent layout learns the new height for this width.
    if (minimumHeight() != heightForWidth(width())) {
        // Done only on a change, because a new minimum height can bring another resize event; the
        // comparison ends that cycle.
        setMinimumHeight(heightForWidth(width()));
        updateGeometry();
    }
}

void PaymentGrid::layoutCells()
{
    const int columns = PaymentLayout::gridColumns(width());
    const qreal spacing = PaymentLayout::gridSpacing;
    const qreal cellWidth = (width() - spacing * (columns - 1)) / columns;
    const qreal cellHeight = PaymentLayout::cellHeight(width());
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        // Cell 4 in 3 columns lands in row 1, column 1. The box stays fractional until the final
        // toRect(), so rounding does not add up across columns.
        const QRectF box(
            col * (cellWidth + spacing), row * (cellHeight + spacing), cellWidth, cellHeight);
        m_cells[i]->setGeometry(mirrored(this, box).toRect());
    }
}

PaymentPlansSection::PaymentPlansSection(
    const QList<PlanEntity> &plans, PaymentPlanAction onBuy, QWidget *context)
    : QWidget(context)
{
    setObjectName(QStringLiteral("PaymentPlansSection"));
    auto *layout = paymentColumn(this, 0, PaymentLayout::rowGap);
    layout->addWidget(paymentLinesOf(this, StyledCVontext(this).texts().paymentSelectPlan(),
        paymentTitleStyle(), paymentPrimaryColor(), 1));
    layout->addWidget(paymentLinesOf(this, StyledCVontext(this).texts().paymentSelectPlanHint(),
        paymentBodyStyle(), paymentSecondaryColor(), 0));
    layout->addSpacing(PaymentLayout::rowGap);
    m_grid = new PaymentGrid(this);
    for (const PlanEntity &plan : plans)
        m_grid->addCell(new PaymentPlanCard(plan, onBuy, this));
    layout->addWidget(m_grid);
}

// The unchecked cast relies on the constructor filling the grid with plan cards alone; no other
// kind of widget may be added through grid().
QList<PaymentPlanCard *> PaymentPlansSection::cards() const
{
    QList<PaymentPlanCard *> out;
    for (QWidget *cell : m_grid->cells())
        out << static_cast<PaymentPlanCard *>(cell);
    return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The grid's shape in placeholder boxes; their number follows the column count.
class ShimmerGrid : public PaymentGrid
{
public:
    using PaymentGrid::PaymentGrid;

protected:
    // Rebuilds the boxes only when the wanted number changes, but sets their height on each call,
    // as the cell height depends on the width too.
    void widthChanged() override
    {
        const int wanted = PaymentLayout::shimmerCardCount(width());
        if (cells().size() != wanted) {
            clearCells();
            for (int i = 0; i < wanted; ++i)
                addCell(new ZuvoShimmerBox(std::nullopt, 1, PaymentLayout::cardBorderRadius));
        }
        // The boxes take the cell's height.
        const int height = int(PaymentLayout::cellHeight(width()));
        for (QWidget *cell : cells())
            static_cast<ZuvoShimmer *>(cell)->child()->setFixedHeight(height);
    }
};

constexpr int kHeroBoxHeight = 260;
constexpr int kBenefitsBoxHeight = 220;
constexpr int kHeadingBoxWidth = 200;
constexpr int kLineBoxWidth = 300;
constexpr int kHeadingBoxHeight = 24;
constexpr int kLineBoxHeight = 16;

} // namespace

PaymentLoadingShimmer::PaymentLoadingShimmer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PaymentLoadingShimmer"));
    auto *layout = paymentColumn(this, 0, PaymentLayout::sectionGap);
    layout->addWidget(
        new ZuvoShimmerBox(std::nullopt, kHeroBoxHeight, PaymentLayout::heroBorderRadius, this));
    layout->addWidget(new ZuvoShimmerBox(
        std::nullopt, kBenefitsBoxHeight, PaymentLayout::cardBorderRadius, this));
    layout->addWidget(new ZuvoShimmerBox(kHeadingBoxWidth, kHeadingBoxHeight, 8, this));
    layout->addWidget(new ZuvoShimmerBox(kLineBoxWidth, kLineBoxHeight, 8, this));
    // Starts without boxes: they are made on the grid's first resize, so cardBoxCount() is 0 until
    // then.
    m_grid = new ShimmerGrid(this);
    layout->addWidget(m_grid);
    layout->addStretch();
}

int PaymentLoadingShimmer::cardBoxCount() const
{
    return int(m_grid->cells().size());
}

} // namespace zuvo
