#pragma once
// A text that wraps to a few lines when it fits and otherwise scrolls endlessly in one line,
// drifting towards the start of the reading direction.
#include <QPointer>
#include <QWidget>

#include "style/app_text_style.h"

#include <QVariantAnimation>

namespace zuvo {

class MarqueeTileRow;

class MarqueeLoopText : public QWidget
{
    Q_OBJECT
public:
    struct LayoutMetrics
    {
        bool scrolls = false;
        int lines = 0;
        qreal tileWidth = 0;
        qreal height = 0;
        int tileCount = 0;
        bool operator==(const LayoutMetrics &) const = default;
    };

    MarqueeLoopText(
        QString text, ZuvoTextStyle style, int maxLines, qreal gap, QWidget *parent = nullptr);

    // The metrics for a width (only meaningful above 0).
    static LayoutMetrics measure(
        const QString &text, const QFont &font, qreal availableWidth, int maxLines, qreal gap);
    // One scrolling cycle for a tile width.
    static int cycleMs(qreal tileWidth);

    const LayoutMetrics &metrics() const { return m_metrics; }
    bool isScrolling() const { return m_animation != nullptr; }
    int cycleDuration() const;
    // Horizontal shift of the tile row for a controller value 0..1.
    qreal shiftFor(qreal value) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class MarqueeTileRow;
    QFont styledFont() const;
    void relayout();
    void paintTiles(QPainter &painter) const;

    QString m_text;
    ZuvoTextStyle m_style;
    int m_maxLines;
    qreal m_gap;
    LayoutMetrics m_metrics;
    bool m_hasMetrics = false;
    qreal m_value = 0;
    QPointer<QVariantAnimation> m_animation;
    // The scrolling copies, over the whole control while it scrolls.
    QWidget *m_tileRow = nullptr;
};

} // namespace zuvo
