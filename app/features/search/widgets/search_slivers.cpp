/*
 * Makes up a scroll view from replaceable parts: a switch that stacks a chosen list of slivers, a
 * slot widget with one exchangeable child, and a sliver that carries such a slot. Changes of
 * height travel upwards: the slot calls onContentChanged, its sliver emits extentChanged, and the
 * switch emits its own. Adopting a sliver links it to that chain, while setActive decides whether
 * it is measured and laid out, so a part needs both.
 */
#include "features/search/widgets/search_slivers.h"

#include <QEvent>
#include <QVBoxLayout>

namespace zuvo {

SearchSwitchSliver::SearchSwitchSliver(QObject *parent)
    : ZuvoSliver(parent)
{ }

void SearchSwitchSliver::adopt(ZuvoSliver *sliver)
{
    sliver->setParent(this);
    connect(sliver, &ZuvoSliver::extentChanged, this, &ZuvoSliver::extentChanged);
}

void SearchSwitchSliver::setActive(QList<ZuvoSliver *> active)
{
    if (active == m_active)
        return;
    // Slivers that drop out must be hidden here: layoutVisible and hideAll reach only the active
    // ones, so their widgets would otherwise stay on screen.
    for (ZuvoSliver *sliver : std::as_const(m_active))
        if (!active.contains(sliver))
            sliver->hideAll();
    m_active = std::move(active);
    emit extentChanged();
}

qreal SearchSwitchSliver::extent(qreal width) const
{
    qreal sum = 0;
    for (ZuvoSliver *sliver : m_active)
        sum += sliver->extent(width);
    return sum;
}

void SearchSwitchSliver::layoutVisible(
    QWidget *viewport, qreal top, qreal width, qreal viewportHeight)
{
    for (ZuvoSliver *sliver : std::as_const(m_active)) {
        sliver->layoutVisible(viewport, top, width, viewportHeight);
        // Each sliver starts where the one before it ends: with top -20 and extents of 100 and 50
        // they start at -20 and 80.
        top += sliver->extent(width);
    }
}

void SearchSwitchSliver::hideAll()
{
    for (ZuvoSliver *sliver : std::as_const(m_active))
        sliver->hideAll();
}

SearchSlotWidget::SearchSlotWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SearchSlotWidget::setChild(QWidget *child)
{
    if (m_child) {
        // Gone from view at once, even where deferred deletions wait for an outer loop.
        m_child->hide();
        // Deleted later because the swap may have been started by a handler of this very child.
        m_child->deleteLater();
    }
    m_child = child;
    if (child)
        layout()->addWidget(child);
    updateGeometry();
    // Called last, so a listener that measures the slot already gets the new child's height.
    if (onContentChanged)
        onContentChanged();
}

int SearchSlotWidget::heightForWidth(int width) const
{
    if (!m_child)
        return 0;
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(width)
                                        : m_child->sizeHint().height();
}

QSize SearchSlotWidget::sizeHint() const
{
    return { 100, heightForWidth(std::max(width(), 100)) };
}

bool SearchSlotWidget::event(QEvent *event)
{
    // The base class handles the event first; the listener is told after that.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && onContentChanged)
        onContentChanged();
    return handled;
}

SearchSlotSliver::SearchSlotSliver(SearchSlotWidget *slot, QObject *parent)
    : WidgetSliver(slot, parent)
{
    // A slot has room for one listener, so it should be carried by one sliver at a time.
    slot->onContentChanged = [this] { contentChanged(); };
}

SearchSlotSliver::~SearchSlotSliver()
{
    // The slot is deleted later than its sliver.
    if (widget())
        slot()->onContentChanged = {};
}

void SearchSlotSliver::setFill(bool fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    emit extentChanged();
}

qreal SearchSlotSliver::extent(qreal width) const
{
    const qreal own = WidgetSliver::extent(width);
    // With fill on and a viewport of 800, content of 300 takes 800 and content of 900 keeps its
    // 900. Before the first layout the stored height is 0 and the content decides.
    return m_fill ? std::max(own, m_viewportHeight) : own;
}

void SearchSlotSliver::layoutVisible(
    QWidget *viewport, qreal top, qreal width, qreal viewportHeight)
{
    if (viewportHeight != m_viewportHeight) {
        // Stored before the signal goes out, so the layout that follows finds the same height and
        // does not signal again. The signal is queued because it would otherwise ask for a new
        // layout in the middle of this one.
        m_viewportHeight = viewportHeight;
        if (m_fill)
            QMetaObject::invokeMethod(this, [this] { emit extentChanged(); }, Qt::QueuedConnection);
    }
    WidgetSliver::layoutVisible(viewport, top, width, viewportHeight);
}

} // namespace zuvo
