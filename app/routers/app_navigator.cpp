#include "routers/app_navigator.h"

namespace zuvo {

AppNavigator::AppNavigator(QWidget *parent) : QStackedWidget(parent) { }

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
    setCurrentWidget(page);
    for (auto *observer : m_observers)
        observer->didPush(page, previous);
    emit stackChanged();
}

void AppNavigator::go(QWidget *page)
{
    while (!m_pages.isEmpty()) {
        QPointer<QWidget> old = m_pages.takeLast();
        if (old) {
            removeWidget(old);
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
    QPointer<QWidget> page = m_pages.takeLast();
    QWidget *below = top();
    if (below)
        setCurrentWidget(below);
    for (auto *observer : m_observers)
        observer->didPop(page, below);
    if (page) {
        removeWidget(page);
        page->deleteLater();
    }
    emit stackChanged();
}

} // namespace zuvo
