/*
 * Places one widget in a scrolling list. The list asks for the height at a width, then passes the
 * top edge, and the widget is moved and shown or hidden to match. Layout requests from the widget
 * go back as extentChanged, so the list can measure again.
 */
#include "core/widgets/pagination/zuvo_sliver.h"

#include "core/widgets/theme_follow.h"

#include <QEvent>
#include <algorithm>

namespace zuvo {

WidgetSliver::WidgetSliver(QWidget *widget, QObject *parent)
    : ZuvoSliver(parent)
    , m_widget(widget)
{
    if (m_widget) {
        m_widget->hide();
        // A plain widget whose content grows or shrinks (rows added, a row opening) asks its
        // list to lay out again.
        m_widget->installEventFilter(this);
    }
}

bool WidgetSliver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::LayoutRequest)
        emit extentChanged();
    return ZuvoSliver::eventFilter(watched, event);
}

WidgetSliver::~WidgetSliver()
{
    if (m_widget)
        m_widget->deleteLater();
}

qreal WidgetSliver::extent(qreal width) const
{
    if (!m_widget)
        return 0;
    if (m_widget->hasHeightForWidth())
        return m_widget->heightForWidth(int(width));
    return m_widget->sizeHint().height();
}

void WidgetSliver::layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight)
{
    if (!m_widget)
        return;
    // Reparenting hides a widget, so this comes before the setVisible call at the end.
    if (m_widget->parentWidget() != viewport)
        m_widget->setParent(viewport);
    const qreal h = extent(width);
    // Touching an edge does not count: a height of 100 at top -100 is hidden, at -99 shown.
    const bool visible = top + h > 0 && top < viewportHeight;
    if (visible)
        m_widget->setGeometry(0, int(std::floor(top)), int(width), int(std::ceil(h)));
    m_widget->setVisible(visible);
}

bool WidgetSliver::holdsHiddenTabStop() const
{
    if (!m_widget || m_widget->isVisible())
        return false;
    // isVisibleTo ignores that the widget itself is hidden, yet still leaves out controls hidden
    // inside it.
    const QList<QWidget *> inside = m_widget->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(),
        [this](const QWidget *w) { return takesTabFocus(w) && w->isVisibleTo(m_widget); });
}

void WidgetSliver::hideAll()
{
    if (m_widget)
        m_widget->hide();
}

} // namespace zuvo
