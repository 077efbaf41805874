#include "core/behavior/app_scroll_behavior.h"

#include "core/extension/extensions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QScroller>
#include <QStyleOptionSlider>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWidget>

namespace zuvo {

namespace {

constexpr int scrollBarExtent = 10;
constexpr qreal scrollBarThumbWidth = 6;
constexpr int scrollBarThumbMinLength = 32;

// The app's scroll bar: a thin rounded thumb in the theme's secondary text colour over no track,
// without arrow buttons; the whole bar pages and the thumb drags as usual.
class AppScrollBarStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return scrollBarExtent;
        if (metric == PM_ScrollBarSliderMin)
            return scrollBarThumbMinLength;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
        const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect whole = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? whole.width() : whole.height();
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int thumb = range <= 0
            ? length
            : int(qint64(length) * bar->pageStep / std::max<qint64>(1, range + bar->pageStep));
        thumb = std::clamp(thumb, std::min(scrollBarThumbMinLength, length), std::max(0, length));
        const int start = sliderPositionFromValue(
            bar->minimum, bar->maximum, bar->sliderPosition, length - thumb, bar->upsideDown);
        auto along = [&](int from, int size) {
            return horizontal ? QRect(whole.x() + from, whole.y(), size, whole.height())
                              : QRect(whole.x(), whole.y() + from, whole.width(), size);
        };
        QRect rect;
        switch (part) {
        case SC_ScrollBarGroove:
            rect = whole;
            break;
        case SC_ScrollBarSlider:
            rect = along(start, thumb);
            break;
        case SC_ScrollBarSubPage:
            rect = along(0, start);
            break;
        case SC_ScrollBarAddPage:
            rect = along(start + thumb, length - start - thumb);
            break;
        default:
            return QRect();
        }
        return visualRect(bar->direction, whole, rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        if (bar->maximum <= bar->minimum)
            return;
        QRectF thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        const qreal inset = (scrollBarExtent - scrollBarThumbWidth) / 2;
        thumb = bar->orientation == Qt::Horizontal ? thumb.adjusted(2, inset, -2, -inset)
                                                   : thumb.adjusted(inset, 2, -inset, -2);
        const bool held
            = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
        QColor colour = widget ? StyledCVontext(widget).colors().textSecondary()
                               : bar->palette.color(QPalette::Mid);
        colour.setAlphaF(held ? 0.8 : 0.45);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(thumb, scrollBarThumbWidth / 2, scrollBarThumbWidth / 2);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        // The corner between two bars stays the content's background.
        if (element == PE_PanelScrollAreaCorner)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

void styleAppScrollBar(QScrollBar *bar)
{
    static AppScrollBarStyle *style = [] {
        auto *made = new AppScrollBarStyle;
        made->setParent(qApp);
        return made;
    }();
    if (bar->style() != style)
        bar->setStyle(style);
}

} // namespace

AppScrollBehavior *AppScrollBehavior::install()
{
    static AppScrollBehavior *behavior = nullptr;
    if (!behavior) {
        behavior = new AppScrollBehavior(qApp);
        qApp->installEventFilter(behavior);
    }
    return behavior;
}

bool AppScrollBehavior::applyTo(QAbstractScrollArea *area)
{
    if (!area || qobject_cast<QPlainTextEdit *>(area) || qobject_cast<QTextEdit *>(area)
        || area->property("zuvoNoDragScroll").toBool())
        return false;
    if (QScroller::hasScroller(area->viewport()))
        return true;
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    // Tab goes from control to control and the area follows the focus: an area that took Tab
    // itself would hold the focus where no ring can show it.
    if (area->focusPolicy() & Qt::TabFocus)
        area->setFocusPolicy(Qt::ClickFocus);
    return true;
}

// The area whose viewport `watched` is, when that area lays out right to left.
static QAbstractScrollArea *appScrollMirroredAreaOf(QObject *watched)
{
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport && area->isRightToLeft() ? area : nullptr;
}

bool AppScrollBehavior::mirrorDragScroll(QAbstractScrollArea *area, QEvent *event)
{
    // A right-to-left area counts its horizontal position from the right edge, while the drag
    // counts from the left: the area gets and gives positions mirrored within its range.
    QWidget *viewport = area->viewport();
    const int end = area->horizontalScrollBar()->maximum();
    m_mirroring = true;
    if (event->type() == QEvent::ScrollPrepare) {
        auto *prepare = static_cast<QScrollPrepareEvent *>(event);
        QCoreApplication::sendEvent(viewport, prepare);
        const QPointF at = prepare->contentPos();
        prepare->setContentPos(QPointF(end - at.x(), at.y()));
    } else {
        auto *scroll = static_cast<QScrollEvent *>(event);
        const QPointF at = scroll->contentPos();
        // The overshoot moves the viewport on screen, as the pointer does: not mirrored.
        QScrollEvent mirrored(
            QPointF(end - at.x(), at.y()), scroll->overshootDistance(), scroll->scrollState());
        QCoreApplication::sendEvent(viewport, &mirrored);
        scroll->setAccepted(mirrored.isAccepted());
    }
    m_mirroring = false;
    return true;
}

// The horizontal scroll bar of a right-to-left area, when `watched` is one and `event` turns the
// wheel mostly sideways (an area hands its wheel events to its bars).
static QScrollBar *appScrollMirroredBarOf(QObject *watched, QEvent *event)
{
    auto *bar = qobject_cast<QScrollBar *>(watched);
    if (!bar || bar->orientation() != Qt::Horizontal || !bar->isRightToLeft())
        return nullptr;
    const QPoint angle = static_cast<QWheelEvent *>(event)->angleDelta();
    return std::abs(angle.x()) > std::abs(angle.y()) ? bar : nullptr;
}

bool AppScrollBehavior::mirrorSidewaysWheel(QWidget *bar, QEvent *event)
{
    // The bar counts a turn to the right as a step towards its end, which lies on the left in a
    // right-to-left area: the turn is mirrored so that the content moves against it on screen, as
    // it does left to right.
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint pixels = wheel->pixelDelta();
    const QPoint angle = wheel->angleDelta();
    QWheelEvent mirrored(wheel->position(), wheel->globalPosition(),
        QPoint(-pixels.x(), pixels.y()), QPoint(-angle.x(), angle.y()), wheel->buttons(),
        wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
        wheel->pointingDevice());
    mirrored.setTimestamp(wheel->timestamp());
    m_mirroring = true;
    QCoreApplication::sendEvent(bar, &mirrored);
    m_mirroring = false;
    wheel->setAccepted(mirrored.isAccepted());
    return true;
}

namespace {

// The held-back press or release a drag scroller hands on, at the point the user pressed or let go,
// keeping its spontaneity: a spontaneous press also gives the clicked control the focus.
class AppScrollRepositionedMouseEvent : public QMouseEvent
{
public:
    AppScrollRepositionedMouseEvent(const QMouseEvent &handedOn, QWidget *target, QPointF global)
        : QMouseEvent(handedOn)
    {
        const QMouseEvent placed(handedOn.type(), target->mapFromGlobal(global),
            target->window()->mapFromGlobal(global), global, handedOn.button(), handedOn.buttons(),
            handedOn.modifiers(), handedOn.pointingDevice());
        m_points = placed.points();
    }
};

bool appScrollIsPressOrRelease(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
}

} // namespace

// A drag scroller holds a press back until it knows the pointer is not dragging, then hands it (and
// a quick click's release) to the control under it; at a scale factor other than 1 the events it
// makes carry the pointer's position in device pixels, so the control sees the click elsewhere
// (outside itself). Such an event, made by the scroller rather than the window system, has no
// time stamp: it is replaced by one at the point where the window saw the press or release. The
// release a scroller sends far away to cancel a press when a drag begins stays where it is.
bool AppScrollBehavior::replaceHeldBackPress(QWidget *target, QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (m_replacing || !event->spontaneous() || mouse->timestamp() != 0)
        return false;
    const QPointF at = event->type() == QEvent::MouseButtonPress ? m_pressedAt : m_releasedAt;
    const QPointF handedOn = mouse->globalPosition();
    constexpr qreal farAway = -QWIDGETSIZE_MAX / 2.0;
    if (handedOn == at || handedOn.x() < farAway)
        return false;
    AppScrollRepositionedMouseEvent replaced(*mouse, target, at);
    // Delivered as the window system's events are (sendEvent would make it non-spontaneous); the
    // scroller, still handing on its own event, lets it pass.
    m_replacing = true;
    qApp->notify(target, &replaced);
    m_replacing = false;
    event->setAccepted(replaced.isAccepted());
    return true;
}

bool AppScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    if (appScrollIsPressOrRelease(event)) {
        if (watched->isWindowType()) {
            const QPointF at = static_cast<QMouseEvent *>(event)->globalPosition();
            (event->type() == QEvent::MouseButtonPress ? m_pressedAt : m_releasedAt) = at;
        } else if (auto *widget = qobject_cast<QWidget *>(watched)) {
            if (replaceHeldBackPress(widget, event))
                return true;
        }
    }
    if (event->type() == QEvent::Wheel && !m_mirroring) {
        if (QScrollBar *bar = appScrollMirroredBarOf(watched, event))
            return mirrorSidewaysWheel(bar, event);
    }
    if ((event->type() == QEvent::ScrollPrepare || event->type() == QEvent::Scroll)
        && !m_mirroring) {
        if (QAbstractScrollArea *area = appScrollMirroredAreaOf(watched))
            return mirrorDragScroll(area, event);
    }
    if (event->type() == QEvent::Polish) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(watched))
            applyTo(area);
        else if (auto *bar = qobject_cast<QScrollBar *>(watched))
            styleAppScrollBar(bar);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zuvo
