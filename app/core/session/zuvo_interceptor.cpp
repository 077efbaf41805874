/*
 * Decides what a failed request leads to, from its status, its reason phrase and the `code` in its
 * JSON body. onError tests the cases in order: a refused retry, an invalid token and a revoked
 * session are handed to the TokenRefresher and finish there, while the rest end in a mapped
 * rejection, some after a side effect. The only response it can return comes from a repeated
 * request. install supplies a factory, so each client gets its own interceptor and refresher.
 */
#include "core/session/zuvo_interceptor.h"

#include "core/auth/profile_completion_gate.h"
#include "core/network/http_client_provider.h"
#include "core/utils/detach.h"
#include "core/utils/failure_text.h"

#include <QDebug>

namespace zuvo {

namespace {

struct Classification
{
    std::optional<int> status;
    QString reason;
    QString code;

    // All three conditions must hold; without a response the status is empty and never equals 401.
    bool unauthorizedWith(QLatin1String codeText) const
    {
        return status == 401 && reason.contains(QLatin1String("Unauthorized"))
            && code.contains(codeText);
    }
};

Classification classify(const TransportError &failure)
{
    Classification result;
    if (!failure.response)
        return result;
    result.status = failure.response->statusCode;
    result.reason = QString::fromUtf8(failure.response->reasonPhrase);
    if (const Json *body = failure.response->declaredJsonObject()) {
        if (const Json *code = json::member(*body, "code"))
            result.code = json::toVariant(*code).toString();
    }
    return result;
}

} // namespace

// Members initialise in declaration order: authManager is copied before it is moved, and
// m_services is filled before its repository lookup is read.
ErrorHandlerInterceptor::ErrorHandlerInterceptor(
    std::weak_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager, Services services)
    : m_authManager(authManager)
    , m_services(std::move(services))
    , m_refresher(std::make_shared<TokenRefresher>(
          std::move(client), std::move(authManager), m_services.refreshTokenRepository))
{ }

bool ErrorHandlerInterceptor::isAuthCredentialPath(const QString &path)
{
    const QString lowered = path.toLower();
    for (const char *fragment : { "auth/login", "auth/register", "auth/otp", "token/refresh" }) {
        // Substring match on the lowered path: "/v1/Auth/Login/" counts through "auth/login".
        if (lowered.contains(QLatin1String(fragment)))
            return true;
    }
    return false;
}

void ErrorHandlerInterceptor::install(Services services)
{
    HttpClientProvider::setErrorInterceptorFactory(
        [services](std::shared_ptr<HttpClient> client,
            std::shared_ptr<IAuthManager> auth) -> std::shared_ptr<HttpInterceptor> {
            return std::make_shared<ErrorHandlerInterceptor>(client, std::move(auth), services);
        });
}

QCoro::Task<std::optional<HttpResponse>> ErrorHandlerInterceptor::onError(TransportError failure)
{
    auto self = shared_from_this();
    const Classification c = classify(failure);
    const bool credentialPath = isAuthCredentialPath(failure.request.path);
    const bool tokenInvalid = c.unauthorizedWith(QLatin1String("token_not_valid"));
    const bool userInactive = c.unauthorizedWith(QLatin1String("user_inactive"));
    const bool sessionRevoked = c.unauthorizedWith(QLatin1String("session_revoked"));

    // A fresh token refused again: refreshing once more would not help.
    if (TokenRefresher::isRetry(failure.request) && c.status == 401 && !credentialPath)
        co_return co_await m_refresher->logoutUser(failure.request);
    // Retries refused with 401 have left already, so a request is refreshed at most once; a
    // credential call falls through to the plain rejection.
    if (tokenInvalid && !credentialPath)
        co_return co_await m_refresher->handleTokenRefresh(std::move(failure));
    if (sessionRevoked && !credentialPath)
        co_return co_await m_refresher->logoutUser(failure.request);

    if (c.status == 403 && c.code == QLatin1String("profile_incomplete")) {
        try {
            if (m_services.profileCompletionGate) {
                if (const auto gate = m_services.profileCompletionGate())
                    gate->setValue(true);
            }
        } catch (...) {
            // A gate failure is only logged, so the caller still gets the rejection for its 403.
            qDebug().noquote() << "Session: the profile-completion gate could not be raised:"
                               << describeFailure(std::current_exception());
        }
    }

    const ZuvoException mapped = ZuvoException::fromTransportErrorType(failure);
    // Keeps the kind, request and response but carries the mapped text as its message; the
    // original message goes only to the log below.
    TransportError rejection(failure.kind, failure.request, failure.response, mapped.error);
    rejection.error = mapped;
    qDebug().noquote() << QString::fromLatin1("ORIGINAL ERROR => ") + failure.message;
    qDebug().noquote() << QString::fromLatin1("ORIGINAL TYPE => ")
            + transportErrorKindName(failure.kind);
    // Not awaited, so the rejection does not wait for the sign-out to finish; `refused` stays
    // false, which leaves no service-ended notice.
    if (userInactive)
        detach(m_refresher->signOutOnce(), "ErrorHandlerInterceptor: inactive user");
    throw rejection;
}

} // namespace zuvo
