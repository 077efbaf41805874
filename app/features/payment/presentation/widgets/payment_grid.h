#pragma once
// The plans grid in the page's column rule, the plans section built on it, the loading
// placeholder in the page's shape.
#include "features/payment/presentation/widgets/payment_plan_card.h"

#include <QWidget>

namespace zuvo {

// Cells laid out in the page's column rule with the plan cell proportion; not scrolling itself.
class PaymentGrid : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentGrid(QWidget *parent = nullptr);
    void addCell(QWidget *cell);
    const QList<QWidget *> &cells() const { return m_cells; }
    int columns() const { return PaymentLayout::gridColumns(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    virtual void widthChanged() { }
    void clearCells();

private:
    void layoutCells();
    QList<QWidget *> m_cells;
};

class PaymentPlansSection : public QWidget
{
    Q_OBJECT
public:
    PaymentPlansSection(const QList<PlanEntity> &plans, PaymentPlanAction onBuy, QWidget *context);
    PaymentGrid *grid() const { return m_grid; }
    QList<PaymentPlanCard *> cards() const;

private:
    PaymentGrid *m_grid;
};

// The placeholder in the page's shape: hero, benefits, the heading's two lines and columns x 2
// + 1 card boxes in the grid's shape.
class PaymentLoadingShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentLoadingShimmer(QWidget *parent = nullptr);
    PaymentGrid *grid() const { return m_grid; }
    int cardBoxCount() const;

private:
    PaymentGrid *m_grid;
};

} // namespace zuvo
