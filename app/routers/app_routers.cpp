#include "routers/app_routers.h"

#include <QLabel>

namespace zuvo {

void RouteAwareObserver::subscribe(QWidget *page, Subscriber *subscriber)
{
    m_subscribers.append({ QPointer<QWidget>(page), subscriber });
}

void RouteAwareObserver::unsubscribe(Subscriber *subscriber)
{
    m_subscribers.removeIf([subscriber](const auto &entry) { return entry.second == subscriber; });
}

void RouteAwareObserver::didPush(QWidget *page, QWidget *previous)
{
    Q_UNUSED(page)
    for (const auto &[subscribed, subscriber] : std::as_const(m_subscribers))
        if (subscribed && subscribed == previous)
            subscriber->didPushNext();
}

void RouteAwareObserver::didPop(QWidget *page, QWidget *previous)
{
    Q_UNUSED(page)
    for (const auto &[subscribed, subscriber] : std::as_const(m_subscribers))
        if (subscribed && subscribed == previous)
            subscriber->didPopNext();
}

MyRouteObserver &AppRouters::myRouteObserver()
{
    static MyRouteObserver observer;
    return observer;
}

RouteAwareObserver &AppRouters::routeObserver()
{
    static RouteAwareObserver observer;
    return observer;
}

AppNavigator *AppRouters::createNavigator(QWidget *parent)
{
    auto *navigator = new AppNavigator(parent);
    navigator->addObserver(&myRouteObserver());
    navigator->addObserver(&routeObserver());
    // The first route until the splash screen exists.
    auto *root = new QLabel(QStringLiteral("zuvo"));
    root->setObjectName(QStringLiteral("rootRoute"));
    root->setAlignment(Qt::AlignCenter);
    navigator->push(root);
    return navigator;
}

} // namespace zuvo
