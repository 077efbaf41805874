/*
 * Keeps the route stack as two lists, pages and the modals above them, and reports changes to
 * observers and through signals. Pages live in the stacked widget; modals are either overlays
 * parented to the navigator or widgets living elsewhere. Modals end in modalGone, whether closed,
 * hidden or destroyed, while single pages are popped through removePage. Both tell observers
 * first, then emit routePopped, then stackChanged. Replacing pages with go or replaceTop skips
 * didPop and emits only routePopped for the pages dropped.
 */
#include "routers/app_navigator.h"
#include "routers/route_page.h"

#include "routers/route_page.h"

#include <QEvent>
#include <QResizeEvent>

namespace zuvo {

AppNavigator::AppNavigator(QWidget *parent)
    : QStackedWidget(parent)
{
    // Shared controls find the stack around them through this lookup.
    static const bool installed = [] {
        // Set once per process: the lookup captures no navigator and searches from the widget it
        // is given, so it serves later navigators too.
        setRouteStackLookup([](const QWidget *context) -> RouteStack * { return of(context); });
        return true;
    }();
    Q_UNUSED(installed)
}

// Sheets still open are deleted with the navigator, after its own members: they must not call
// back into it. Closing the window is no pop either.
AppNavigator::~AppNavigator()
{
    for (const QPointer<QWidget> &modal : std::as_const(m_modals))
        if (modal) {
            disconnect(modal, nullptr, this, nullptr);
            modal->removeEventFilter(this);
        }
    m_observers.clear();
}

void AppNavigator::addObserver(RouteObserver *observer)
{
    // Observers are not owned and cannot be taken off again, so each must outlive the navigator;
    // one added twice is told twice.
    m_observers.append(observer);
}

QWidget *AppNavigator::top() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().data();
}

bool AppNavigator::isOverlay(const QWidget *route) const
{
    // Covers the modals from pushModal as well, not only those in m_overlays.
    return std::any_of(m_modals.begin(), m_modals.end(),
        [route](const QPointer<QWidget> &modal) { return modal == route; });
}

void AppNavigator::push(QWidget *page)
{
    // Read before the append, or the page would be reported as its own predecessor.
    QWidget *previous = top();
    m_pages.append(page);
    addWidget(page);
    setCurrentWidget(page);
    for (auto *observer : m_observers)
        observer->didPush(page, previous);
    emit stackChanged();
}

// A page that left the stack: out of the stacked widget, announced, deleted later (a handler of
// routePopped may delete it first).
void AppNavigator::discardPage(QPointer<QWidget> page)
{
    if (!page)
        return;
    // removeWidget only takes the page out of the stack and does not delete it. Deletion waits for
    // the event loop, since the pop may have been started by the page's own handler.
    removeWidget(page);
    if (auto *routePage = qobject_cast<RoutePage *>(page.data()))
        routePage->markLeft();
    emit routePopped(page);
    if (page)
        page->deleteLater();
}

void AppNavigator::clearPages()
{
    while (!m_pages.isEmpty())
        discardPage(m_pages.takeLast());
}

void AppNavigator::go(QWidget *page)
{
    go(QList<QWidget *> { page });
}

void AppNavigator::go(const QList<QWidget *> &pages)
{
    // Each round drops one entry, even a null one left by a destroyed modal, so the loop ends.
    while (!m_modals.isEmpty())
        removeRoute(m_modals.last());
    clearPages();
    for (QWidget *page : pages)
        push(page);
}

void AppNavigator::replaceTop(QWidget *page)
{
    // With pages A and B, replacing B by C announces didPush(C, A), because B has already left the
    // list. Open modals stay.
    if (!m_pages.isEmpty())
        discardPage(m_pages.takeLast());
    push(page);
}

void AppNavigator::pushOverlay(QWidget *overlay)
{
    // Reparenting hides the widget, so it has to be shown again, and this must happen before
    // pushModal installs the filter that takes a hide for a pop.
    overlay->setParent(this);
    overlay->setGeometry(rect());
    m_overlays.append(overlay);
    overlay->show();
    overlay->raise();
    pushModal(overlay);
}

void AppNavigator::pushSheet(QWidget *sheet, std::function<void()> ended)
{
    // routePopped fires for every route, hence the comparison. With the sheet as context, the
    // connection goes when the sheet does.
    connect(this, &AppNavigator::routePopped, sheet, [sheet, ended](QWidget *route) {
        if (route == sheet && ended)
            ended();
    });
    pushOverlay(sheet);
}

void AppNavigator::pushModal(QWidget *modal)
{
    // The top page is reported as the one below, even when another modal lies in between.
    QWidget *below = top();
    m_modals.append(modal);
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, &AppNavigator::modalGone);
    for (auto *observer : m_observers)
        observer->didPush(modal, below);
    emit stackChanged();
}

bool AppNavigator::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // A closing window hides its sheets with it: no pop, they go with the window.
    const bool windowClosing = widget && !widget->isWindow() && !window()->isVisible();
    if (event->type() == QEvent::Hide && isOverlay(widget) && !windowClosing)
        modalGone(watched);
    return QStackedWidget::eventFilter(watched, event);
}

void AppNavigator::modalGone(QObject *modal)
{
    // The argument is only compared, never dereferenced, since the object may be in the middle of
    // its destruction.
    auto found = std::find_if(m_modals.begin(), m_modals.end(),
        [modal](const QPointer<QWidget> &entry) { return entry == modal; });
    // A destroyed widget's QPointer is already null: match the stale entry by its absence.
    if (found == m_modals.end())
        found = std::find_if(m_modals.begin(), m_modals.end(),
            [](const QPointer<QWidget> &entry) { return entry.isNull(); });
    if (found == m_modals.end())
        return;
    QWidget *route = found->data();
    m_modals.erase(found);
    m_overlays.removeOne(static_cast<QWidget *>(modal));
    // Without this, a later hide or deletion would arrive here again and could remove another
    // modal's null entry. For a destroyed modal route is null, and observers and routePopped
    // receive that null.
    if (route) {
        route->removeEventFilter(this);
        disconnect(route, &QObject::destroyed, this, &AppNavigator::modalGone);
    }
    QWidget *below = top();
    for (auto *observer : m_observers)
        observer->didPop(route, below);
    emit routePopped(route);
    emit stackChanged();
}

void AppNavigator::removePage(qsizetype index)
{
    QPointer<QWidget> page = m_pages.takeAt(index);
    // With pages A, B and C, removing index 1 reports A as the page below B while C stays shown;
    // the bottom page has none below.
    QWidget *below = index > 0 ? m_pages.at(index - 1).data() : nullptr;
    if (QWidget *shown = top())
        setCurrentWidget(shown);
    for (auto *observer : m_observers)
        observer->didPop(page, below);
    discardPage(page);
    emit stackChanged();
}

void AppNavigator::removeRoute(QWidget *route)
{
    if (isOverlay(route)) {
        // Read first, because modalGone also takes the route out of m_overlays. Hiding comes
        // afterwards, when the event filter is gone and cannot pop a second time. Modals from
        // pushModal only leave the list here; they are neither hidden nor deleted.
        const bool ownOverlay = m_overlays.contains(route);
        modalGone(route);
        if (route && ownOverlay) {
            route->hide();
            route->deleteLater();
        }
        return;
    }
    const qsizetype index = m_pages.indexOf(route);
    // The last remaining page is never removed; only go or replaceTop exchanges it.
    if (index >= 0 && m_pages.size() > 1)
        removePage(index);
}

bool AppNavigator::canPop() const
{
    return !m_modals.isEmpty() || m_pages.size() > 1;
}

void AppNavigator::pop()
{
    if (!m_modals.isEmpty()) {
        QPointer<QWidget> modal = m_modals.last();
        if (modal && m_overlays.contains(modal.data())) {
            removeRoute(modal);
            return;
        }
        if (modal)
            modal->close();
        // A modal that was never visible sends no hide event.
        if (!modal || isOverlay(modal))
            modalGone(modal);
        return;
    }
    if (m_pages.size() <= 1)
        return;
    // Only the top page is asked, and only when there is a page to go back to.
    if (PopGuard *guard = PopGuard::of(m_pages.last())) {
        guard->onPopRefused();
        return;
    }
    removePage(m_pages.size() - 1);
}

void AppNavigator::popBypassingGuard()
{
    if (m_pages.size() > 1)
        removePage(m_pages.size() - 1);
}

void AppNavigator::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    // Overlays are outside the stacked layout, which resizes only the pages.
    for (QWidget *overlay : std::as_const(m_overlays))
        overlay->setGeometry(rect());
}

AppNavigator *AppNavigator::of(const QWidget *widget)
{
    // The search starts at the parent, so a navigator passed in does not find itself. It crosses
    // window borders, so a dialog parented inside the navigator finds it too.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *navigator = qobject_cast<AppNavigator *>(w))
            return navigator;
    return nullptr;
}

} // namespace zuvo
