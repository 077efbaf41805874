/*
 * Ties a screen's life to its route: the page holds the screen and its state holders, and tells
 * those waiting when the route is left. Code inside a screen finds its page by walking up the
 * parent widgets.
 */
#include "routers/route_page.h"

#include <QVBoxLayout>
#include <utility>

namespace zuvo {

RoutePage::RoutePage(RouteState state, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
{
    setObjectName(m_state.name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

RoutePage::~RoutePage()
{
    // Runs before the teardown below, so the callbacks still find the screen and its holders
    // alive.
    markLeft();
    // The screen goes first: it may still hold its holders while it is torn down.
    delete m_screen;
    m_scope.closeOwned();
}

void RoutePage::setScreen(QWidget *screen)
{
    m_screen = screen;
    if (screen)
        layout()->addWidget(screen);
}

PopGuard *PopGuard::of(QWidget *page)
{
    auto *routePage = qobject_cast<RoutePage *>(page);
    // PopGuard is no QObject, hence dynamic_cast; a page without a screen gives null as well.
    return routePage ? dynamic_cast<PopGuard *>(routePage->screen()) : nullptr;
}

void RoutePage::whenLeft(std::function<void(std::any)> callback)
{
    // Register before the page leaves, since markLeft goes through the list once.
    m_whenLeft.append(std::move(callback));
}

void RoutePage::markLeft()
{
    if (m_left)
        return;
    // Set before the callbacks run, so a callback that leads back here returns at once.
    m_left = true;
    for (const auto &callback : std::exchange(m_whenLeft, {}))
        callback(m_result);
}

bool isRouteMounted(QWidget *widget)
{
    const RoutePage *page = RoutePage::of(widget);
    return !page || !page->hasLeft();
}

void setRouteResult(QWidget *widget, std::any result)
{
    if (RoutePage *page = RoutePage::of(widget))
        page->setResult(std::move(result));
}

RoutePage *RoutePage::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *page = qobject_cast<RoutePage *>(w))
            return page;
    return nullptr;
}

} // namespace zuvo
