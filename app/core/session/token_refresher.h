#pragma once
#include "core/network/http_types.h"
#include "core/network/transport_error.h"
#include "core/utils/async_primitives.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class HttpClient;
class IAuthManager;
class IRefreshTokenRepository;

// The single-flight token refresh, the retry of requests that met an expired token, and the one
// sign-out when the session cannot be repaired. One per API client.
//
// The session is given up only when the service refuses the refresh (a 4xx answer), when no
// refresh token is stored, or when a retried request is refused as unauthorised again. A refresh
// that fails on the network, times out or gets a 5xx fails the waiting requests with that error
// and keeps the session: a transient fault must not sign the user out.
class TokenRefresher : public std::enable_shared_from_this<TokenRefresher>
{
public:
    using RepositoryLookup = std::function<std::shared_ptr<IRefreshTokenRepository>()>;

    // Marks a request that is the retry after a refresh.
    static const QString kRetriedKey;

    TokenRefresher(std::weak_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager,
        RepositoryLookup refreshRepository);

    // Joins the refresh in flight or starts one, then repeats the request with the new access
    // token. Throws the TransportError the request ends with.
    QCoro::Task<HttpResponse> handleTokenRefresh(TransportError failure);
    // Repeats a request through the whole client with the given access token.
    QCoro::Task<HttpResponse> retryRequest(RequestOptions options, QString accessToken);
    // Signs out (once, and only while the request's session is still the stored one), then
    // always throws the session-expired rejection. The service refused the session, so its end
    // is noted for the user.
    QCoro::Task<HttpResponse> logoutUser(RequestOptions options);
    // The guarded sign-out: a second call while one runs does nothing. With `refused`, ending a
    // signed-in session notes that the service ended it.
    QCoro::Task<void> signOutOnce(bool refused = false);

    bool isRefreshing() const { return m_refresh && !m_refresh->isFinished(); }
    static bool isRetry(const RequestOptions &options);
    // The token of the "Authorization: Bearer ..." header, none without one.
    static std::optional<QString> bearerToken(const RequestOptions &options);
    static TransportError sessionExpired(const RequestOptions &options);

private:
    struct RefreshOutcome
    {
        enum class Kind { refreshed, signedOut, failed };
        Kind kind = Kind::failed;
        TransportErrorKind failureKind = TransportErrorKind::unknown;
        std::optional<ZuvoException> error;
    };

    QCoro::Task<RefreshOutcome> runRefresh(std::optional<QString> requestToken);

    std::weak_ptr<HttpClient> m_client;
    std::shared_ptr<IAuthManager> m_authManager;
    RepositoryLookup m_refreshRepository;
    std::optional<SharedTask<RefreshOutcome>> m_refresh;
    bool m_isLoggingOut = false;
    // The access token of the last session a refused refresh ended.
    std::optional<QString> m_endedAccess;
};

} // namespace zuvo
