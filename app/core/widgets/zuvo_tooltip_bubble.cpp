/*
 * Shows an explanatory bubble under a control and takes it away at the next press. showBelow() is
 * the one way in: it lays a barrier over the anchor's window, makes the bubble a child of that
 * barrier, places it and shows it. A press on the barrier runs dismiss(), which removes both,
 * since the barrier owns the bubble. place() computes the size, the position and the arrow's
 * offset that paintEvent() later draws from.
 */
#include "core/widgets/zuvo_tooltip_bubble.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kBubbleMaxWidth = 320;
constexpr int kBubbleArrow = 8;
constexpr int kBubblePadding = 12;
constexpr int kBubbleRadius = 10;

// Covers the window and swallows the press that dismisses the bubble.
class TooltipBarrier : public QWidget
{
public:
    explicit TooltipBarrier(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("zuvoTooltipBarrier"));
        setGeometry(window->rect());
        window->installEventFilter(this);
    }
    std::function<void()> onPress;

protected:
    // The press is accepted here, so Qt does not pass it on to the window below. A press on the
    // bubble's padding arrives here as well, because a plain QWidget ignores presses and Qt then
    // offers them to the parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (onPress)
            onPress();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets the window handle its own events; the filter only watches for a new
        // size.
        return false;
    }
};

} // namespace

ZuvoTooltipBubble *ZuvoTooltipBubble::showBelow(QWidget *anchor, const QString &text)
{
    // For a control without a parent, window() returns the control itself, so only a null anchor
    // ends here without a bubble.
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    auto *barrier = new TooltipBarrier(window);
    auto *bubble = new ZuvoTooltipBubble(barrier, anchor, text);
    barrier->onPress = [bubble] { bubble->dismiss(); };
    barrier->show();
    barrier->raise();
    bubble->place();
    bubble->show();
    return bubble;
}

ZuvoTooltipBubble::ZuvoTooltipBubble(QWidget *barrier, QWidget *anchor, const QString &text)
    : QWidget(barrier)
    , m_barrier(barrier)
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("zuvoTooltipBubble"));
    // The direction of the control it explains: the window under the barrier may keep another.
    setLayoutDirection(anchor->layoutDirection());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        kBubblePadding, kBubblePadding + kBubbleArrow, kBubblePadding, kBubblePadding);
    // paintEvent() fills the bubble with the primary text colour, so the words take the background
    // colour to stand out from it.
    m_text = new ZuvoText(
        text, [](const StyledCVontext &c) { return c.textStyle().body(); },
        [](const StyledCVontext &c) { return c.colors().background(); }, this);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
}

QString ZuvoTooltipBubble::text() const
{
    return m_text->text();
}

void ZuvoTooltipBubble::dismiss()
{
    if (!m_barrier)
        return;
    QWidget *barrier = m_barrier;
    // Cleared before the signal goes out, so a second call, even one made from a slot of
    // dismissed(), returns at the check above and the signal is sent once.
    m_barrier = nullptr;
    barrier->hide();
    // Deletion is deferred because this call can come from the barrier's own press handler, and
    // the signal below still needs the bubble alive.
    barrier->deleteLater();
    emit dismissed();
}

void ZuvoTooltipBubble::place()
{
    QWidget *window = m_barrier ? m_barrier->parentWidget() : nullptr;
    if (!window || !m_anchor)
        return;
    const int width = std::min(kBubbleMaxWidth, window->width() - 16);
    setFixedWidth(width);
    // The height of wrapped text depends on the width, so the width is fixed first. A layout
    // without a height for that width falls back to the size hint.
    const int height = layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width)
                                                           : sizeHint().height();
    setFixedHeight(height);
    const QPoint anchorBottom
        = m_anchor->mapTo(window, QPoint(m_anchor->width() / 2, m_anchor->height()));
    // Centres the bubble under the anchor but keeps 8 pixels to the window's edges. In a window
    // 400 wide the bubble is 320 wide; an anchor centred at 380 asks for x = 220, gets 72, and the
    // arrow offset becomes 308. Window coordinates serve for the move because the barrier starts
    // at the window's origin.
    const int x
        = std::clamp(anchorBottom.x() - width / 2, 8, std::max(8, window->width() - width - 8));
    move(x, anchorBottom.y() + 2);
    m_arrowX = anchorBottom.x() - x;
}

void ZuvoTooltipBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    QPainterPath shape;
    const QRectF box = QRectF(rect()).adjusted(0, kBubbleArrow, 0, 0);
    shape.addRoundedRect(box, kBubbleRadius, kBubbleRadius);
    // Keeps the arrow's base off the rounded corners: in a bubble 320 wide the tip stays between
    // 18 and 302, so an offset of 308 is drawn at 302.
    const qreal arrowX = std::clamp<qreal>(
        m_arrowX, kBubbleRadius + kBubbleArrow, width() - kBubbleRadius - kBubbleArrow);
    QPainterPath arrow;
    arrow.moveTo(arrowX - kBubbleArrow, kBubbleArrow);
    arrow.lineTo(arrowX, 0);
    arrow.lineTo(arrowX + kBubbleArrow, kBubbleArrow);
    arrow.closeSubpath();
    painter.fillPath(shape.united(arrow), ctx.colors().textPrimary());
}

} // namespace zuvo
