#include "routers/app_navigator.h"

#include <QEvent>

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

void AppNavigator::clearPages()
{
    while (!m_pages.isEmpty()) {
        QPointer<QWidget> old = m_pages.takeLast();
        if (old) {
            removeWidget(old);
            old->deleteLater();
        }
    }
}

void AppNavigator::go(QWidget *page)
{
    clearPages();
    push(page);
}

void AppNavigator::go(const QList<QWidget *> &pages)
{
    clearPages();
    for (QWidget *page : pages)
        push(page);
}

void AppNavigator::replaceTop(QWidget *page)
{
    if (!m_pages.isEmpty()) {
        QPointer<QWidget> old = m_pages.takeLast();
        if (old) {
            removeWidget(old);
            old->deleteLater();
        }
    }
    push(page);
}

void AppNavigator::pushModal(QWidget *modal)
{
    QWidget *below = top();
    m_modals.append(modal);
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, &AppNavigator::modalGone);
    for (auto *observer : m_observers)
        observer->didPush(modal, below);
}

bool AppNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        modalGone(watched);
    return QStackedWidget::eventFilter(watched, event);
}

void AppNavigator::modalGone(QObject *modal)
{
    const auto at = std::find_if(m_modals.begin(), m_modals.end(),
        [modal](const QPointer<QWidget> &entry) { return entry == modal; });
    // A destroyed widget's QPointer is already null: match the stale entry by its absence.
    auto found = at != m_modals.end()
        ? at
        : std::find_if(m_modals.begin(), m_modals.end(), [](const auto &e) { return e.isNull(); });
    if (found == m_modals.end())
        return;
    QWidget *sheet = found->data();
    m_modals.erase(found);
    if (sheet) {
        sheet->removeEventFilter(this);
        disconnect(sheet, &QObject::destroyed, this, &AppNavigator::modalGone);
    }
    QWidget *below = top();
    for (auto *observer : m_observers)
        observer->didPop(sheet, below);
}

bool AppNavigator::canPop() const
{
    return !m_modals.isEmpty() || m_pages.size() > 1;
}

void AppNavigator::pop()
{
    if (!m_modals.isEmpty()) {
        QPointer<QWidget> modal = m_modals.last();
        if (modal)
            modal->close();
        // A sheet that was never visible sends no hide event.
        if (!modal || m_modals.contains(modal))
            modalGone(modal);
        return;
    }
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
