/*
 * Shows a text wrapped when it fits its line limit and otherwise as one line of repeated copies
 * that drifts without end. measure() makes that choice for both heightForWidth() and relayout(),
 * so the height offered to the parent layout matches what is drawn. relayout() runs on resize,
 * font and direction changes and starts or stops the animation. While it runs, each tick stores a
 * value from 0 to 1 and repaints the child row, which calls back into paintTiles(); paintEvent()
 * draws the still forms.
 */
#include "core/widgets/marquee_loop_text.h"

#include "core/widgets/bidi_text.h"

#include "core/extension/extensions.h"
#include "style/control_styles.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

namespace {

const ZuvoTextEffectStyle &textEffectStyle()
{
    return ZuvoTextEffectStyle::standard();
}

// Lays the text out at width; returns its height and whether it needed more than maxLines.
std::pair<qreal, bool> wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    int lines = 0;
    bool overflow = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's height is read or the next line is created, as
        // it decides how much text the line takes.
        line.setLineWidth(width);
        // Overflow is known only when a line beyond the limit exists: with maxLines 2, a third
        // line sets the flag and is not added to the height.
        if (lines == maxLines) {
            overflow = true;
            break;
        }
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    return { height, overflow };
}

} // namespace

// The row of copies of a text that does not fit: laid out left to right in both directions, it
// only changes the side it drifts from. Its own widget so that it can be told apart from the
// wrapped text, which follows the direction.
class MarqueeTileRow : public QWidget
{
public:
    explicit MarqueeTileRow(MarqueeLoopText *owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("marqueeTileRow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without this the row would appear together with its parent; relayout() shows it only
        // while the text scrolls.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_owner->paintTiles(p);
    }

private:
    MarqueeLoopText *m_owner;
};

MarqueeLoopText::MarqueeLoopText(
    QString text, ZuvoTextStyle style, int maxLines, qreal gap, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_maxLines(maxLines)
    , m_gap(gap)
    , m_tileRow(new MarqueeTileRow(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// A pure calculation that returns either the wrapped height or the tiles of the scrolling row. In
// the wrapped case lines holds the limit, not the number of lines used.
MarqueeLoopText::LayoutMetrics MarqueeLoopText::measure(
    const QString &text, const QFont &font, qreal availableWidth, int maxLines, qreal gap)
{
    LayoutMetrics m;
    const auto [height, overflow] = wrapped(text, font, availableWidth, maxLines);
    if (!overflow) {
        m.lines = maxLines;
        m.height = height;
        return m;
    }
    const QFontMetricsF fm(font);
    // A tile is one copy plus the gap after it: an advance of 179.4 and a gap of 20 give 200. Over
    // a width of 300 that makes 2 tiles before the extra ones, which cover for the row's shift of
    // up to one tile. The zero check avoids a division by zero for a text without width or gap.
    m.tileWidth = std::ceil(fm.horizontalAdvance(text)) + gap;
    if (m.tileWidth > 0)
        m.tileCount = std::clamp(
            int(std::ceil(availableWidth / m.tileWidth)) + textEffectStyle().marqueeExtraTiles,
            textEffectStyle().marqueeMinTiles, textEffectStyle().marqueeMaxTiles);
    else
        m.tileCount = textEffectStyle().marqueeMinTiles;
    m.height = fm.height();
    m.scrolls = true;
    m.lines = 1;
    return m;
}

int MarqueeLoopText::cycleMs(qreal tileWidth)
{
    // The speed is a distance per second: at 50, a tile of 200 takes 4000 ms. The limits are
    // applied in 64 bits before the cast to int, and a text that hits one moves faster or slower
    // than the set speed.
    const qint64 ms = std::llround(tileWidth / textEffectStyle().marqueeSpeed * 1000);
    return int(std::clamp<qint64>(
        ms, textEffectStyle().marqueeMinCycle.count(), textEffectStyle().marqueeMaxCycle.count()));
}

int MarqueeLoopText::cycleDuration() const
{
    return m_animation ? m_animation->duration() : 0;
}

qreal MarqueeLoopText::shiftFor(qreal value) const
{
    const qreal w = m_metrics.tileWidth;
    // With a tile of 200 and a value of 0.25 this gives -50, or -150 from right to left. Both run
    // between -w and 0, so the row reaches the left edge at each moment, and since copies are one
    // tile apart the picture at 1 equals that at 0 and the loop has no jump.
    return isRightToLeft() ? -w + value * w : -value * w;
}

QFont MarqueeLoopText::styledFont() const
{
    return m_style.font(font());
}

int MarqueeLoopText::heightForWidth(int width) const
{
    if (m_text.isEmpty())
        return 0;
    if (width <= 0)
        return qRound(wrapped(m_text, styledFont(), 1e6, m_maxLines).first);
    return qRound(measure(m_text, styledFont(), width, m_maxLines, m_gap).height);
}

QSize MarqueeLoopText::sizeHint() const
{
    if (m_text.isEmpty())
        return QSize(0, 0);
    // The natural size is that of the text on a single line, whatever the line limit.
    const QFontMetricsF fm(styledFont());
    return QSize(qRound(fm.horizontalAdvance(m_text)), qRound(fm.height()));
}

void MarqueeLoopText::relayout()
{
    if (m_text.isEmpty() || width() <= 0)
        return;
    const LayoutMetrics next = measure(m_text, styledFont(), width(), m_maxLines, m_gap);
    // Also ends the round trip started by updateGeometry() below: a resize that leads to the same
    // metrics stops here. The flag tells a first layout from one that happens to equal the default
    // metrics.
    if (m_hasMetrics && next == m_metrics)
        return; // a stable layout keeps its animation
    m_metrics = next;
    m_hasMetrics = true;
    if (m_animation) {
        // The animation was started with DeleteWhenStopped, so stopping it also disposes of it and
        // the pointer must be let go.
        m_animation->stop();
        m_animation = nullptr;
    }
    m_value = 0;
    if (m_metrics.scrolls) {
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(cycleMs(m_metrics.tileWidth));
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // Only the child row is repainted per tick; this widget's own painting does not depend
            // on the value.
            m_value = v.toDouble();
            m_tileRow->update();
        });
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_tileRow->setVisible(m_animation != nullptr);
    // The height may have changed between the wrapped and the scrolling form, so the parent layout
    // has to ask again.
    updateGeometry();
    update();
}

void MarqueeLoopText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tileRow->setGeometry(rect());
    relayout();
}

void MarqueeLoopText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // shiftFor() reads the direction afresh for each frame, so a running row turns around even
    // when relayout() finds equal metrics and keeps the animation.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        relayout();
}

void MarqueeLoopText::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setClipRect(rect());
    const QFont font = styledFont();
    p.setFont(font);
    p.setPen(m_style.color.value_or(StyledCVontext(this).colors().textPrimary()));
    const Qt::LayoutDirection dir = layoutDirection();
    // Also taken when nothing has been measured yet, so an early paint shows wrapped text.
    if (!m_hasMetrics || !m_metrics.scrolls) {
        QTextLayout layout(bidiIsolated(m_text), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(dir);
        // AlignAbsolute stops Qt from swapping left and right again, as the side has already been
        // chosen from the direction.
        option.setAlignment(
            (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (int i = 0; i < m_maxLines; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&p, QPointF(0, 0));
        return;
    }
    // While the animation runs the child row draws the text and nothing is painted here, or it
    // would show twice; without one, a single elided line stands in.
    if (!m_animation) {
        const QString elided = elidedIsolated(m_text, QFontMetricsF(font), width());
        p.setLayoutDirection(dir);
        p.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
}

void MarqueeLoopText::paintTiles(QPainter &p) const
{
    if (!m_animation)
        return;
    p.setClipRect(rect());
    // The painter belongs to the child row and starts with that widget's font and pen, so the
    // owner's are set here.
    p.setFont(styledFont());
    p.setPen(m_style.color.value_or(StyledCVontext(this).colors().textPrimary()));
    const Qt::LayoutDirection dir = layoutDirection();
    // The tile row is always laid out left to right; each copy keeps its own direction.
    qreal x = shiftFor(m_value);
    // The copy's own width without its gap; the step at the end of the loop uses the full tile,
    // which leaves the gap empty.
    const qreal textWidth = m_metrics.tileWidth - m_gap;
    for (int i = 0; i < m_metrics.tileCount; ++i) {
        p.setLayoutDirection(dir);
        p.drawText(QRectF(x, 0, textWidth, m_metrics.height),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, bidiIsolated(m_text));
        x += m_metrics.tileWidth;
    }
}

} // namespace zuvo
