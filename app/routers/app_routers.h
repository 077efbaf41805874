#pragma once
#include "routers/app_navigator.h"

namespace zuvo {

// Push and pop notifications that take no action.
class MyRouteObserver : public RouteObserver
{
};

// Screens subscribe to learn when they are covered or shown again.
class RouteAwareObserver : public RouteObserver
{
public:
    struct Subscriber
    {
        virtual ~Subscriber() = default;
        virtual void didPushNext() { }
        virtual void didPopNext() { }
    };
    void subscribe(QWidget *page, Subscriber *subscriber);
    void unsubscribe(Subscriber *subscriber);
    void didPush(QWidget *page, QWidget *previous) override;
    void didPop(QWidget *page, QWidget *previous) override;

private:
    QList<std::pair<QPointer<QWidget>, Subscriber *>> m_subscribers;
};

class AppRouters
{
public:
    static MyRouteObserver &myRouteObserver();
    static RouteAwareObserver &routeObserver();
    // The root view's navigator, with both observers in their order and the first page.
    static AppNavigator *createNavigator(QWidget *parent);
};

} // namespace zuvo
