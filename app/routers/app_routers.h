#pragma once
#include "core/navigation/route_guard.h"
#include "core/navigation/route_model.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_arguments.h"

#include <memory>

namespace zuvo {

class IAuthManager;
class ProfileCompletionGate;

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

// The program's named routes and its one router.
class AppRouters
{
public:
    static const RouteModel &rootRouter();
    static const RouteModel &loginRouter();
    static const RouteModel &forceUpdateRouter();
    static const RouteModel &profileCompletionRouter();
    static const RouteModel &mainWrapperRouter();
    static const RouteModel &animeDetailRouter();
    static const RouteModel &checkoutPaymentRouter();
    static const RouteModel &paymentRouter();
    static const RouteModel &airingScheduleRouter();
    static const RouteModel &homeSectionListRouter();
    static const RouteModel &genreSearchRouter();
    static const RouteModel &profileDetailsRouter();
    static const RouteModel &settingsRouter();
    static const RouteModel &supportRouter();
    static const RouteModel &ticketsRouter();
    static const RouteModel &animeEpisodesRouter();
    static const RouteModel &playerRouter();
    static const RouteModel &downloadRouter();
    static const RouteModel &downloadLocalAnimeRouter();
    static const RouteModel &downloadLocalAnimeDetailRouter();

    static MyRouteObserver &myRouteObserver();
    static RouteAwareObserver &routeObserver();

    // The route tree in its declaration order.
    static QList<RouteDefinition> routes();
    static QHash<QString, AppRouter::Builder> builders();

    // The session manager and the gate the redirect reads, taken from the registry when the
    // router needs them; null while the registry lacks them.
    static std::shared_ptr<IAuthManager> authManager();
    static std::shared_ptr<ProfileCompletionGate> profileCompletionGate();
    static RouteGuard guard();
    static std::optional<QString> normalizeIncomingUri(const QUrl &uri)
    {
        return zuvo::normalizeIncomingUri(uri);
    }

    // The router of the root view: the navigator (a child of `parent`) with both observers in
    // their order, the redirect, the refresh signal and the route tree, opened at "/".
    static AppRouter *createRouter(QWidget *parent);
    // The router created last; null before the root view exists.
    static AppRouter *router();

    // A bare navigator with both observers and a first page, for views without routes.
    static AppNavigator *createNavigator(QWidget *parent);

    // The extras the three remembering routes fall back to on a rebuild without one.
    static RememberedExtra &homeSectionListExtra();
    static RememberedExtra &profileDetailsExtra();
    static RememberedExtra &animeEpisodesExtra();
};

} // namespace zuvo
