/*
 * Serialises every change of the navigator's page stack through one asynchronous lock. The named
 * and unnamed entry points only form a location and a mode, then hand both to navigate(), which
 * follows the guard's redirects, matches the result against the route table, builds the pages and
 * announces the location. Each await may outlast the router, so the coroutines hold a QPointer to
 * it and test it before touching members again. Popping takes no lock; it closes a leaving page's
 * holders before the navigator drops the page.
 */
#include "routers/app_router.h"

#include "core/utils/detach.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "l10n/app_localizations.h"
#include "routers/app_navigator.h"
#include "routers/route_page.h"

#include <QDebug>

namespace zuvo {

// Finds the router only as a direct child of the navigator, so a router must be created with its
// navigator as QObject parent.
AppRouter *AppRouter::of(const QWidget *widget)
{
    AppNavigator *navigator = AppNavigator::of(widget);
    return navigator ? navigator->findChild<AppRouter *>(QString(), Qt::FindDirectChildrenOnly)
                     : nullptr;
}

AppRouter::AppRouter(RouteTable table, QHash<QString, Builder> builders, RouteGuard guard,
    AppNavigator *navigator, QObject *parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_builders(std::move(builders))
    , m_guard(std::move(guard))
    , m_navigator(navigator)
{ }

void AppRouter::setRefreshSignal(RouterRefresh *refresh)
{
    connect(refresh, &RouterRefresh::refresh, this,
        [this] { detach(this->refresh(), "router refresh"); });
}

QCoro::Task<void> AppRouter::go(QString location, std::any extra)
{
    return navigate(Mode::go, std::move(location), std::move(extra));
}

QCoro::Task<void> AppRouter::push(QString location, std::any extra)
{
    return navigate(Mode::push, std::move(location), std::move(extra));
}

QCoro::Task<void> AppRouter::pushReplacement(QString location, std::any extra)
{
    return navigate(Mode::replace, std::move(location), std::move(extra));
}

QCoro::Task<void> AppRouter::goNamed(
    QString name, QMap<QString, QString> pathParameters, Query queryParameters, std::any extra)
{
    // The location is built here, at once, and only the finished string enters the queue of
    // navigations.
    return go(m_table.namedLocation(name, pathParameters, queryParameters), std::move(extra));
}

QCoro::Task<void> AppRouter::pushNamed(
    QString name, QMap<QString, QString> pathParameters, Query queryParameters, std::any extra)
{
    return push(m_table.namedLocation(name, pathParameters, queryParameters), std::move(extra));
}

QCoro::Task<void> AppRouter::pushReplacementNamed(
    QString name, QMap<QString, QString> pathParameters, Query queryParameters, std::any extra)
{
    return pushReplacement(
        m_table.namedLocation(name, pathParameters, queryParameters), std::move(extra));
}

QCoro::Task<std::any> AppRouter::pushNamedForResult(
    QString name, QMap<QString, QString> pathParameters, Query queryParameters, std::any extra)
{
    QPointer<AppRouter> self(this);
    co_await pushNamed(
        name, std::move(pathParameters), std::move(queryParameters), std::move(extra));
    if (!self)
        co_return std::any();
    RoutePage *page = currentPage();
    // A redirect, an unmatched location or a later navigation can leave another page on top. Its
    // name then differs, and waiting for it would yield a stranger's result.
    if (!page || page->state().name != name)
        co_return std::any();
    // Shared ownership lets the page's callback write the value even if this coroutine has gone by
    // then.
    auto result = std::make_shared<std::any>();
    AsyncEvent left;
    // Told even when the router goes with the page; the wait itself resumes on a later turn, so
    // the waiter never runs inside the navigator's stack change.
    page->whenLeft([result, left](std::any value) mutable {
        *result = std::move(value);
        left.set();
    });
    co_await left.wait();
    co_return std::any(*result);
}

QCoro::Task<void> AppRouter::refresh()
{
    QPointer<AppRouter> self(this);
    // The local copy keeps the mutex alive if the router is destroyed while this coroutine waits
    // for its turn.
    const std::shared_ptr<AsyncMutex> lock = m_navigation;
    auto guard = co_await lock->lock();
    if (!self)
        co_return;
    const QString current = currentLocation();
    if (current.isEmpty())
        co_return;
    const std::optional<QString> target = co_await m_guard.redirect(current);
    if (!self || !target)
        co_return;
    // go() takes the same lock in navigate(), so holding it here would make the refresh wait for
    // itself.
    guard.release();
    co_await go(*target);
}

QCoro::Task<void> AppRouter::navigate(Mode mode, QString location, std::any extra)
{
    QPointer<AppRouter> self(this);
    // One navigation at a time, in the order asked: each sees the stack the previous one left.
    const std::shared_ptr<AsyncMutex> lock = m_navigation;
    auto guard = co_await lock->lock();
    if (!self)
        co_return;

    for (int hop = 0;; ++hop) {
        const std::optional<QString> redirected = co_await m_guard.redirect(location);
        if (!self)
            co_return;
        if (!redirected)
            break;
        // With a limit of 5, the redirects at hops 0 to 3 are followed; one at hop 4 gives 4 + 1
        // >= 5 and ends the navigation. The stack stays as it was and navigated() isn't emitted.
        if (hop + 1 >= kRedirectLimit) {
            qDebug().noquote() << "Redirect limit reached at" << *redirected;
            co_return;
        }
        location = *redirected;
        // The extra belonged to the location that was asked for.
        extra.reset();
        // A redirect replaces the stack, as the guard decides where the user may be.
        mode = Mode::go;
    }
    if (!m_navigator)
        co_return;

    const auto match = m_table.match(location, std::move(extra));
    // An unknown location still gets a page holding that location, so currentLocation() reports it
    // and a later refresh can redirect it.
    if (!match) {
        RouteState missing;
        missing.location = location;
        missing.name = QString();
        auto *page = new RoutePage(missing);
        // Nothing to show there: only the way back.
        ZuvoErrorStateConfig notFound;
        notFound.showBack = true;
        const ParentlessWidgetScope shownIn(m_navigator.data());
        page->setScreen(new ZuvoErrorState(std::move(notFound)));
        if (mode == Mode::go)
            m_navigator->go(page);
        else if (mode == Mode::replace)
            m_navigator->replaceTop(page);
        else
            m_navigator->push(page);
        emit navigated(location);
        co_return;
    }

    // Going to "/mainWrapper/tickets/7" builds a page for the shell, the ticket list and the
    // ticket, so back steps through them. The other modes build the leaf alone.
    if (mode == Mode::go) {
        QList<QWidget *> pages;
        for (const RouteState &state : match->chain)
            pages.append(buildPage(state));
        m_navigator->go(pages);
    } else if (mode == Mode::replace) {
        m_navigator->replaceTop(buildPage(match->leaf()));
    } else {
        m_navigator->push(buildPage(match->leaf()));
    }
    // The lock is held until this coroutine ends, so a navigation started by a connected slot
    // waits its turn.
    emit navigated(location);
}

QWidget *AppRouter::buildPage(const RouteState &state)
{
    auto *page = new RoutePage(state);
    // A name without a builder gives an empty function, and the page goes on the stack without a
    // screen.
    const Builder builder = m_builders.value(state.name);
    if (builder) {
        // The screen reads its texts and colours as it is built, before the page joins the
        // navigator: it reads the navigator's.
        const ParentlessWidgetScope shownIn(m_navigator.data());
        page->setScreen(builder(page->state(), page->scope()));
    }
    return page;
}

bool AppRouter::canPop() const
{
    return m_navigator && m_navigator->canPop();
}

void AppRouter::pop()
{
    if (!canPop())
        return;
    if (m_navigator->modalCount() == 0) {
        // The guarding screen may keep its page, so the holders stay open here.
        if (PopGuard::of(m_navigator->top())) {
            m_navigator->pop();
            return;
        }
        if (auto *page = qobject_cast<RoutePage *>(m_navigator->top()))
            page->scope().closeOwned();
    }
    m_navigator->pop();
}

void AppRouter::popBypassingGuard()
{
    // The last page is kept: at depth 1 there would be nothing beneath it to show.
    if (!m_navigator || m_navigator->depth() <= 1)
        return;
    if (auto *page = qobject_cast<RoutePage *>(m_navigator->top()))
        page->scope().closeOwned();
    m_navigator->popBypassingGuard();
}

RoutePage *AppRouter::currentPage() const
{
    // The cast gives null for a top widget that isn't a RoutePage, and currentLocation() then
    // returns an empty string.
    return m_navigator ? qobject_cast<RoutePage *>(m_navigator->top()) : nullptr;
}

QString AppRouter::currentLocation() const
{
    const RoutePage *page = currentPage();
    return page ? page->state().location : QString();
}

} // namespace zuvo
