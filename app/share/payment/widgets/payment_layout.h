#pragma once
// Shapes and decorations shared by the plans page, its review sheet and the payment result
// page: the two pages look alike but neither owns the other.
#include "core/extension/extensions.h"

#include <QColor>
#include <QWidget>

class QPainter;
class QScrollArea;

namespace zuvo {

struct PaymentLayout
{
    static constexpr qreal cardBorderRadius = 18;
    static constexpr qreal heroBorderRadius = 24;
    // Width over height of a plan cell.
    static constexpr qreal planCellAspect = 0.78;
    static constexpr int maxContentWidth = 1280;
    static constexpr int pagePadding = 20;
    static constexpr int sectionGap = 20;
    static constexpr int gridSpacing = 16;
    static constexpr int cardPadding = 16;
    static constexpr int shellRim = 2;
    static constexpr int heroPadding = 20;
    static constexpr int badgeSize = 44;
    static constexpr int benefitIconBox = 32;
    static constexpr int benefitIconSize = 18;
    static constexpr int rowGap = 8;
    static constexpr int revealMs = 250;
    static constexpr int statusCircle = 72;
    static constexpr int statusIconSize = 36;

    static QColor heroTopRight() { return QColor::fromRgb(0x437EF5); }
    static QColor heroBottomLeft() { return QColor::fromRgb(0x8460F6); }
    static QColor glow() { return QColor::fromRgb(0x7B61FF); }
    static QColor onHero() { return QColor(Qt::white); }
    static QColor pillFill() { return QColor::fromRgb(0x0FB88A); }

    // 4 columns from 900 up, 3 from 600 up, else 2.
    static int gridColumns(qreal width);
    // Loading placeholder boxes of the grid: two rows and one more.
    static int shimmerCardCount(qreal width) { return gridColumns(width) * 2 + 1; }
    // Cell height for the grid's width.
    static qreal cellHeight(qreal gridWidth);

    enum class Decoration {
        benefits, // surface fill, faint border
        hero, // blue-purple gradient with a glow below
        selectedShell, // purple gradient rim with a glow: the recommended plan
        plainCard, // surface fill, thin border
    };
    static void paint(
        QPainter &painter, const QRectF &rect, Decoration decoration, const AppColors &colors);
    // The shadow the decoration casts, as offset, blur and colour; none for flat ones.
    static void applyShadow(QWidget *widget, Decoration decoration);
};

// A widget drawn with one of the decorations behind its children.
class PaymentDecoratedBox : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentDecoratedBox(PaymentLayout::Decoration decoration, QWidget *parent = nullptr);
    PaymentLayout::Decoration decoration() const { return m_decoration; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaymentLayout::Decoration m_decoration;
};

// A bar on the surface colour across the window (bottom action bars).
class PaymentFootBar : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A column at most the content width, centred at the top of a vertical scroll.
QScrollArea *paymentContentFrame(QWidget *column, QWidget *parent);

} // namespace zuvo
