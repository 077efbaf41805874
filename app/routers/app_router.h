#pragma once
#include "core/navigation/route_guard.h"
#include "core/navigation/route_state.h"
#include "core/utils/async_primitives.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <any>
#include <functional>
#include <memory>

namespace zuvo {

class AppNavigator;
class RouteObserver;
class RoutePage;
class RouteScope;

// Named path routes over the navigator's page stack. Every location passes the guard's
// redirect first; the refresh signal re-runs it for the current location. `go` replaces the
// stack with the route and the routes above it in the tree; `push` stacks the route alone.
class AppRouter : public QObject
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(const RouteState &state, RouteScope &scope)>;
    using Query = QList<std::pair<QString, QString>>;

    static constexpr int kRedirectLimit = 5;

    AppRouter(RouteTable table, QHash<QString, Builder> builders, RouteGuard guard,
        AppNavigator *navigator, QObject *parent = nullptr);

    // The router of the navigator around the widget, or null.
    static AppRouter *of(const QWidget *widget);

    AppNavigator *navigator() const { return m_navigator; }
    const RouteTable &table() const { return m_table; }
    void setRefreshSignal(RouterRefresh *refresh);

    QCoro::Task<void> go(QString location, std::any extra = {});
    QCoro::Task<void> push(QString location, std::any extra = {});
    // The top page gives way to the new route.
    QCoro::Task<void> pushReplacement(QString location, std::any extra = {});
    QCoro::Task<void> goNamed(QString name, QMap<QString, QString> pathParameters = {},
        Query queryParameters = {}, std::any extra = {});
    QCoro::Task<void> pushNamed(QString name, QMap<QString, QString> pathParameters = {},
        Query queryParameters = {}, std::any extra = {});
    QCoro::Task<void> pushReplacementNamed(QString name, QMap<QString, QString> pathParameters = {},
        Query queryParameters = {}, std::any extra = {});
    // Pushes the named route and waits until it leaves; its result then (empty when the route
    // could not be pushed or set none).
    QCoro::Task<std::any> pushNamedForResult(QString name,
        QMap<QString, QString> pathParameters = {}, Query queryParameters = {},
        std::any extra = {});
    // Re-runs the redirect for the current location.
    QCoro::Task<void> refresh();

    bool canPop() const;
    // Closes the top sheet, else pops the top page and closes the holders its route created; a
    // page whose screen guards its pops is told instead.
    void pop();
    // Pops the top page even when its screen guards it (the screen's own leave).
    void popBypassingGuard();

    // The location of the top page; empty before the first navigation.
    QString currentLocation() const;
    RoutePage *currentPage() const;

signals:
    void navigated(const QString &location);

private:
    enum class Mode { go, push, replace };
    QCoro::Task<void> navigate(Mode mode, QString location, std::any extra);
    QWidget *buildPage(const RouteState &state);

    RouteTable m_table;
    QHash<QString, Builder> m_builders;
    RouteGuard m_guard;
    QPointer<AppNavigator> m_navigator;
    // Shared with waiting navigations, which may outlive the router.
    std::shared_ptr<AsyncMutex> m_navigation = std::make_shared<AsyncMutex>();
};

} // namespace zuvo
