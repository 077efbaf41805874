#pragma once
// The router's guard: incoming links become in-app locations, and a signed-in user is kept on
// the right side of the sign-in and profile-completion gates.
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace zuvo {

class LoginNotifier;
class ProfileCompletionGate;

namespace RoutePaths {
inline constexpr char root[] = "/";
inline constexpr char login[] = "/login";
inline constexpr char forceUpdate[] = "/forceUpdate";
inline constexpr char profileCompletion[] = "/profileCompletion";
inline constexpr char mainWrapper[] = "/mainWrapper";
inline constexpr char animeDetail[] = "/mainWrapper/animeDetail";
inline constexpr char checkoutPayment[] = "/mainWrapper/checkoutPayment";
inline constexpr char downloadLocalAnime[] = "/downloadLocalAnime";
} // namespace RoutePaths

// A web link "/a/<id>" on any host, "zuvo://anime/<id>", "zuvo://<any host>/anime/<id>" or
// "zuvo://checkout/result?..." as an in-app location; none for anything else.
std::optional<QString> normalizeIncomingUri(const QUrl &uri);

// The gate rules for a target path (no query) once the link is normalised; none keeps the target.
std::optional<QString> gateRedirect(
    const QString &targetPath, bool signedIn, std::optional<bool> profileCompletionRequired);

// The router's redirect: reads the sign-in state and the gate afresh on every run.
class RouteGuard
{
public:
    using HasLogin = std::function<QCoro::Task<bool>()>;
    using GateValue = std::function<std::optional<bool>()>;

    RouteGuard(HasLogin hasLogin, GateValue gate)
        : m_hasLogin(std::move(hasLogin))
        , m_gate(std::move(gate))
    { }

    // The location to show instead of `target`, or none to show it. A failure of the sign-in
    // check passes through.
    QCoro::Task<std::optional<QString>> redirect(QString target) const;

private:
    HasLogin m_hasLogin;
    GateValue m_gate;
};

// One signal for the router: a change of the login notifier or of the gate.
class RouterRefresh : public QObject
{
    Q_OBJECT
public:
    explicit RouterRefresh(QObject *parent = nullptr)
        : QObject(parent)
    { }
    void listenTo(LoginNotifier *notifier);
    void listenTo(ProfileCompletionGate *gate);

signals:
    void refresh();
};

} // namespace zuvo
