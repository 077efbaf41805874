#include "routers/app_navigator.h"

#include <QResizeEvent>

namespace zuvo {

AppNavigator::AppNavigator(QWidget *parent)
    : QStackedWidget(parent)
{ }

void AppNavigator::addObserver(RouteObserver *observer)
{
    m_observers.append(observer);
}

QWidget *AppNavigator::top() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().data();
}

void AppNavigator::push(QWidget *page)
{
    QWidget *previous = top();
    m_pages.append(page);
    addWidget(page);
    syncVisibility();
    for (auto *observer : m_observers)
        observer->didPush(page, previous);
    emit stackChanged();
}

void AppNavigator::go(QWidget *page)
{
    while (!m_pages.isEmpty()) {
        QPointer<QWidget> old = m_pages.takeLast();
        if (old) {
            const bool overlay = m_overlays.removeOne(old.data());
            if (!overlay)
                removeWidget(old);
            else
                old->hide();
            emit routePopped(old);
            if (old)
                old->deleteLater();
        }
    }
    push(page);
}

bool AppNavigator::canPop() const
{
    return m_pages.size() > 1;
}

void AppNavigator::pop()
{
    if (!canPop())
        return;
    removeRoute(top());
}

void AppNavigator::removeRoute(QWidget *route)
{
    const qsizetype index = m_pages.indexOf(route);
    if (index < 0 || m_pages.size() < 2)
        return;
    QPointer<QWidget> page = m_pages.takeAt(index);
    const bool overlay = m_overlays.removeOne(route);
    QWidget *below = index > 0 ? m_pages.at(index - 1).data() : nullptr;
    syncVisibility();
    for (auto *observer : m_observers)
        observer->didPop(page, below);
    if (page) {
        if (overlay)
            page->hide();
        else
            removeWidget(page);
        emit routePopped(page);
        if (page)
            page->deleteLater();
    }
    emit stackChanged();
}

void AppNavigator::pushOverlay(QWidget *overlay)
{
    QWidget *previous = top();
    overlay->setParent(this);
    overlay->setGeometry(rect());
    m_overlays.append(overlay);
    m_pages.append(overlay);
    syncVisibility();
    for (auto *observer : m_observers)
        observer->didPush(overlay, previous);
    emit stackChanged();
}

// The current page is the last one that is not an overlay; overlays above it show over it.
void AppNavigator::syncVisibility()
{
    qsizetype lastPage = -1;
    for (qsizetype i = m_pages.size() - 1; i >= 0; --i) {
        if (m_pages.at(i) && !m_overlays.contains(m_pages.at(i).data())) {
            lastPage = i;
            break;
        }
    }
    if (lastPage >= 0)
        setCurrentWidget(m_pages.at(lastPage));
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        QWidget *w = m_pages.at(i);
        if (!w || !m_overlays.contains(w))
            continue;
        const bool visible = i > lastPage;
        w->setVisible(visible);
        if (visible) {
            w->setGeometry(rect());
            w->raise();
        }
    }
}

void AppNavigator::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    for (const QPointer<QWidget> &w : std::as_const(m_pages))
        if (w && m_overlays.contains(w.data()))
            w->setGeometry(rect());
}

AppNavigator *AppNavigator::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *navigator = qobject_cast<AppNavigator *>(w))
            return navigator;
    return nullptr;
}

} // namespace zuvo
