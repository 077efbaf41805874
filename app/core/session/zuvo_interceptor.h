#pragma once
#include "core/network/http_interceptor.h"
#include "core/session/token_refresher.h"

#include <functional>
#include <memory>

namespace zuvo {

class HttpClient;
class IAuthManager;
class ProfileCompletionGate;

// The API client's second interceptor. Every failure the response cache did not answer passes
// here once: refresh and retry on an expired token, sign out on a revoked session or an
// inactive user, raise the profile-completion gate, and reject with a TransportError that
// carries the ZuvoException.
class ErrorHandlerInterceptor : public HttpInterceptor,
                                public std::enable_shared_from_this<ErrorHandlerInterceptor>
{
public:
    // Lookups of shared services made when a failure needs them; either may answer null.
    struct Services
    {
        TokenRefresher::RepositoryLookup refreshTokenRepository;
        std::function<std::shared_ptr<ProfileCompletionGate>()> profileCompletionGate;
    };

    // The client is held weakly: it owns this interceptor.
    ErrorHandlerInterceptor(std::weak_ptr<HttpClient> client,
        std::shared_ptr<IAuthManager> authManager, Services services);

    QCoro::Task<std::optional<HttpResponse>> onError(TransportError error) override;

    const std::shared_ptr<TokenRefresher> &tokenRefresher() const { return m_refresher; }

    // Sign-in, sign-up, one-time-code and refresh calls: never refreshed, never signed out on
    // a revoked session.
    static bool isAuthCredentialPath(const QString &path);

    // Makes every API client built by HttpClientProvider from now on end with this interceptor.
    static void install(Services services);

private:
    std::shared_ptr<IAuthManager> m_authManager;
    Services m_services;
    std::shared_ptr<TokenRefresher> m_refresher;
};

} // namespace zuvo
