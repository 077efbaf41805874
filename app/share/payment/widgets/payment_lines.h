#pragma once
// The plans page's text pieces: lines cut to a count with an ellipsis, and a plan description
// that shows as many lines as its height holds.
#include "core/widgets/zuvo_text.h"

#include <QLinearGradient>
#include <QWidget>
#include <optional>

namespace zuvo {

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

} // namespace zuvo
