/*
 * Breaks text into a limited number of lines and paints them in a label. Measuring and painting
 * both go through wrapElidedLines, so the height the label reports matches the lines it draws at
 * that width.
 */
#include "core/widgets/elided_lines.h"

#include "core/widgets/bidi_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace zuvo {

QStringList wrapElidedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what fits, so the ellipsis
        // appears when something is cut. With maxLines 1 this is the whole text, its line breaks
        // turned into spaces.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

ElidedTextLabel::ElidedTextLabel(QWidget *parent)
    : QWidget(parent)
    , m_font(font())
{
    // Mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedTextLabel::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void ElidedTextLabel::setTextFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

// Colour does not affect size, so a repaint is enough here.
void ElidedTextLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ElidedTextLabel::setMaxLines(int maxLines)
{
    m_maxLines = maxLines;
    updateGeometry();
    update();
}

QStringList ElidedTextLabel::lines() const
{
    return wrapElidedLines(m_text, m_font, width(), m_maxLines);
}

int ElidedTextLabel::heightForWidth(int width) const
{
    // Empty text gives no lines and so a height of 0.
    const int n = int(wrapElidedLines(m_text, m_font, width, m_maxLines).size());
    return int(std::ceil(n * QFontMetricsF(m_font).lineSpacing()));
}

QSize ElidedTextLabel::sizeHint() const
{
    const QFontMetricsF fm(m_font);
    // Long text asks for at most 400 pixels; the height then follows the current width, or this
    // one before the label has a size.
    const int w = int(std::ceil(std::min<qreal>(fm.horizontalAdvance(m_text), 400)));
    return QSize(w, heightForWidth(std::max(1, width() > 0 ? width() : w)));
}

void ElidedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    const qreal lineHeight = QFontMetricsF(m_font).lineSpacing();
    // The side is already chosen from the label's direction; AlignAbsolute stops the painter from
    // mirroring it again.
    const Qt::Alignment align
        = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    qreal y = 0;
    for (const QString &line : lines()) {
        drawIsolatedText(p, QRectF(0, y, width(), lineHeight), align, line);
        y += lineHeight;
    }
}

} // namespace zuvo
