#pragma once
// The plans page's cards: the recommended plan's hero, the benefits card, the plan cards in
// their grid, and the loading placeholder in the page's shape.
#include "core/widgets/zuvo_text.h"
#include "features/payment/domain/entities/plan_entity.h"
#include "features/payment/presentation/widgets/payment_layout.h"

#include <QLinearGradient>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;
class QGraphicsOpacityEffect;
class QScrollArea;

namespace zuvo {

class ZuvoContainedButton;

using PaymentPlanAction = std::function<void(qint64 planId)>;

// How many lines of `text` fit `height` at `width`: 0 (show nothing) for a height that is not a
// positive finite number; 1 when nothing lays out; else floor(height / first line height) within
// 1..999 and at most the number of laid-out lines.
int maxLinesForHeight(const QString &text, const QFont &font, qreal width, qreal height,
    Qt::LayoutDirection direction);

// Plain text in at most maxLines lines (0: no limit), the last cut with an ellipsis; style and
// colour re-read at paint time, so it follows the theme.
class PaymentLines : public QWidget
{
    Q_OBJECT
public:
    PaymentLines(QString text, ZuvoText::StyleOf style, ZuvoText::ColorOf color, int maxLines,
        QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setMaxLines(int maxLines);
    // Horizontal alignment; AlignAbsolute with AlignLeft/AlignRight keeps it in both directions.
    void setAlignment(Qt::Alignment alignment);
    void setStrikeOut(bool strikeOut);
    void setGradient(std::optional<QLinearGradient> gradient);
    bool isStrikeOut() const { return m_strikeOut; }
    // The lines as drawn at the current width.
    QStringList lines() const;
    QFont textFont() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(qreal width) const;
    QString m_text;
    ZuvoText::StyleOf m_style;
    ZuvoText::ColorOf m_color;
    int m_maxLines;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    bool m_strikeOut = false;
    std::optional<QLinearGradient> m_gradient;
};

// A plan's description filling the height it is given with as many lines as fit.
class PaymentPlanDescription : public QWidget
{
    Q_OBJECT
public:
    PaymentPlanDescription(QString text, QWidget *parent = nullptr);
    int shownLines() const;
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    QString m_text;
};

class PremiumHeroCard : public PaymentDecoratedBox
{
    Q_OBJECT
public:
    PremiumHeroCard(PlanEntity plan, PaymentPlanAction onStart, QWidget *context);

    const PlanEntity &plan() const { return m_plan; }
    // The texts of the price and duration blocks, top to bottom.
    QStringList priceLines() const;
    QStringList durationLines() const;
    ZuvoContainedButton *startButton() const { return m_start; }
    QWidget *badge() const { return m_badge; }
    QWidget *priceBlock() const { return m_priceBlock; }
    QWidget *durationBlock() const { return m_durationBlock; }

private:
    PlanEntity m_plan;
    QWidget *m_badge = nullptr;
    QWidget *m_priceBlock = nullptr;
    QWidget *m_durationBlock = nullptr;
    ZuvoContainedButton *m_start = nullptr;
};

class PaymentBenefitsCard : public PaymentDecoratedBox
{
    Q_OBJECT
public:
    PaymentBenefitsCard(bool expanded, std::function<void()> onToggle, QWidget *context);

    bool isExpanded() const { return m_expanded; }
    // Reveals or hides rows 5 to 7 with a cross-fade that animates the height.
    void setExpanded(bool expanded, bool animate = true);
    QWidget *extraRows() const { return m_extra; }
    QWidget *toggle() const { return m_toggle; }
    QString toggleText() const;

private:
    void applyToggleLook();

    bool m_expanded;
    QWidget *m_extra = nullptr;
    QGraphicsOpacityEffect *m_extraOpacity = nullptr;
    QPointer<QVariantAnimation> m_reveal;
    QWidget *m_toggle = nullptr;
    PaymentLines *m_toggleText = nullptr;
    QWidget *m_toggleArrow = nullptr;
};

class PaymentPlanCard : public PaymentDecoratedBox
{
    Q_OBJECT
public:
    // A recommended card sits in the gradient shell.
    PaymentPlanCard(PlanEntity plan, PaymentPlanAction onBuy, QWidget *context);

    const PlanEntity &plan() const { return m_plan; }
    bool hasRecommendedShell() const { return m_plan.isRecommended; }
    QString titleText() const;
    // Empty without an active discount.
    QString pillText() const;
    // Empty when no struck price shows.
    QString struckPriceText() const;
    QString finalPriceText() const;
    QString monthlyText() const;
    PaymentPlanDescription *description() const { return m_description; }
    ZuvoContainedButton *buyButton() const { return m_buy; }

private:
    PlanEntity m_plan;
    PaymentLines *m_title = nullptr;
    PaymentLines *m_pill = nullptr;
    PaymentLines *m_struck = nullptr;
    PaymentLines *m_final = nullptr;
    PaymentLines *m_monthly = nullptr;
    PaymentPlanDescription *m_description = nullptr;
    ZuvoContainedButton *m_buy = nullptr;
};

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

// A column at most the content width, centred at the top of a vertical scroll.
QScrollArea *paymentContentFrame(QWidget *column, QWidget *parent);

} // namespace zuvo
