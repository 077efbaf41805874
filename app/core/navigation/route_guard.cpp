/*
 * Decides where a navigation really goes. RouteGuard::redirect first turns an outside link into an
 * in-app location and returns it at once; for other targets it awaits the sign-in check, reads the
 * gate and lets gateRedirect judge the bare path. RouterRefresh merges login and gate changes into
 * one signal.
 */
#include "core/navigation/route_guard.h"

#include "core/auth/profile_completion_gate.h"
#include "core/navigation/route_state.h"
#include "core/session/auth_manager.h"

#include <QUrlQuery>

namespace zuvo {

namespace {

// Path segments, percent-decoded; "/" and "" have none, a trailing slash gives an empty last one.
QStringList pathSegments(const QUrl &uri)
{
    // The path is split while still encoded and each segment is decoded afterwards, so "/a/x%2Fy"
    // gives "a" and "x/y", not three segments.
    QString path = uri.path(QUrl::FullyEncoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // Splitting an empty text would give one empty segment and upset the size checks of the
    // caller.
    if (path.isEmpty())
        return {};
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/')))
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    return segments;
}

QString animeDetail(const QString &id)
{
    return QString::fromLatin1(RoutePaths::animeDetail) + QStringLiteral("?id=") + id;
}

} // namespace

std::optional<QString> normalizeIncomingUri(const QUrl &uri)
{
    const QString scheme = uri.scheme().toLower();
    const QStringList segments = pathSegments(uri);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (segments.size() >= 2 && segments[0] == QLatin1String("a"))
            return animeDetail(segments[1]);
        return std::nullopt;
    }
    // In-app locations such as "/login" have no scheme and leave here unchanged, which also keeps
    // an already normalised location from being rewritten again.
    if (scheme != QLatin1String("zuvo"))
        return std::nullopt;

    const QString host = uri.host();
    if (host == QLatin1String("anime") && !segments.isEmpty())
        return animeDetail(segments[0]);
    if (segments.size() >= 2 && segments[0] == QLatin1String("anime"))
        return animeDetail(segments[1]);
    if (host == QLatin1String("checkout") && segments.size() == 1
        && segments[0] == QLatin1String("result")) {
        // The link's members in their order (a repeated one keeps its first place and last
        // value), then the defaults the result screen needs.
        QList<std::pair<QString, QString>> members;
        // A named pair, not a structured binding: clang 14 (the fuzz build) cannot capture one.
        for (const std::pair<QString, QString> &item :
            QUrlQuery(uri).queryItems(QUrl::FullyDecoded)) {
            auto it = std::find_if(members.begin(), members.end(),
                [&item](const auto &member) { return member.first == item.first; });
            // RouteTable::match keeps the first value of a repeated key, so the last one has to be
            // settled here.
            if (it != members.end())
                it->second = item.second;
            else
                members.append(item);
        }
        auto has = [&members](const QString &key) {
            return std::any_of(members.begin(), members.end(),
                [&key](const auto &member) { return member.first == key; });
        };
        // Only a missing key gets the default; "status=" counts as present and stays empty.
        if (!has(QStringLiteral("status")))
            members.append({ QStringLiteral("status"), QStringLiteral("unknown") });
        if (!has(QStringLiteral("order")))
            members.append({ QStringLiteral("order"), QStringLiteral("-1") });
        return QString::fromLatin1(RoutePaths::checkoutPayment) + QLatin1Char('?')
            + RouteTable::encodeQuery(members);
    }
    return std::nullopt;
}

// No answer is redirected again under the same state: completion stays while it is required, the
// main wrapper stays once it is not, and login stays while signed out. Changing one rule can break
// this and make the router loop.
std::optional<QString> gateRedirect(
    const QString &targetPath, bool signedIn, std::optional<bool> profileCompletionRequired)
{
    const QString login = QString::fromLatin1(RoutePaths::login);
    const QString completion = QString::fromLatin1(RoutePaths::profileCompletion);
    const QString mainWrapper = QString::fromLatin1(RoutePaths::mainWrapper);

    if (targetPath == QLatin1String(RoutePaths::root)
        || targetPath == QLatin1String(RoutePaths::forceUpdate)
        || targetPath == QLatin1String(RoutePaths::downloadLocalAnime))
        return std::nullopt;
    // An unknown gate makes both flags false, so a signed-in user is neither sent to the
    // completion page nor taken off it.
    const bool required = profileCompletionRequired.value_or(false);
    const bool notRequired = profileCompletionRequired.has_value() && !*profileCompletionRequired;
    if (signedIn && required && targetPath != completion && targetPath != login)
        return completion;
    if (signedIn && notRequired && targetPath == completion)
        return mainWrapper;
    if (!signedIn && targetPath == completion)
        return login;
    if (signedIn && targetPath == login) {
        // With the gate still unknown the next page cannot be chosen, so the user stays on the
        // login page for now.
        if (!profileCompletionRequired)
            return std::nullopt;
        return required ? completion : mainWrapper;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> RouteGuard::redirect(QString target) const
{
    const QUrl uri(target);
    if (const auto normalized = normalizeIncomingUri(uri); normalized && *normalized != target)
        co_return normalized;
    // Copies: the coroutine must not touch the guard after it resumes.
    const HasLogin hasLogin = m_hasLogin;
    // The gate is called only after the sign-in check has finished, so its value is current at
    // that point. An empty function counts as unknown.
    const GateValue gate = m_gate;
    const bool signedIn = co_await hasLogin();
    // Only the path is judged, so "/login?x=1" is treated as the login page.
    co_return gateRedirect(uri.path(QUrl::FullyDecoded), signedIn, gate ? gate() : std::nullopt);
}

// A null notifier is ignored. Passing the same one twice would connect it twice and emit refresh
// twice for each change.
void RouterRefresh::listenTo(LoginNotifier *notifier)
{
    if (notifier)
        connect(notifier, &LoginNotifier::changed, this, &RouterRefresh::refresh);
}

void RouterRefresh::listenTo(ProfileCompletionGate *gate)
{
    if (gate)
        connect(gate, &ProfileCompletionGate::changed, this, &RouterRefresh::refresh);
}

} // namespace zuvo
