/*
 * Recovers requests whose access token was refused, and ends the session when the refresh is
 * refused or no refresh token is stored. handleTokenRefresh lets concurrent failures share one
 * runRefresh through m_refresh; each waiter then reads the stored token and repeats its own
 * request through retryRequest. logoutUser and a refused refresh both go through signOutOnce,
 * which m_isLoggingOut keeps to one run at a time. These guards are plain members, so the code
 * relies on its coroutines sharing one thread and on nothing suspending between a check and the
 * write that follows it.
 */
#include "core/session/token_refresher.h"

#include "core/network/http_client.h"
#include "core/session/auth_manager.h"
#include "core/utils/failure_text.h"
#include "l10n/app_localizations.h"
#include "share/refresh_token/data/repository/refresh_token_repository.h"

#include <QDebug>

namespace zuvo {

const QString TokenRefresher::kRetriedKey = QStringLiteral("zuvo.auth.retried");

TokenRefresher::TokenRefresher(std::weak_ptr<HttpClient> client,
    std::shared_ptr<IAuthManager> authManager, RepositoryLookup refreshRepository)
    : m_client(std::move(client))
    , m_authManager(std::move(authManager))
    , m_refreshRepository(std::move(refreshRepository))
{ }

bool TokenRefresher::isRetry(const RequestOptions &options)
{
    return options.extra.value(kRetriedKey).toBool();
}

std::optional<QString> TokenRefresher::bearerToken(const RequestOptions &options)
{
    const std::optional<QByteArray> header = options.headers.value("Authorization");
    if (!header || !header->startsWith("Bearer "))
        return std::nullopt;
    // Seven is the length of "Bearer ": "Bearer abc" yields "abc", and a bare "Bearer " yields an
    // empty string rather than none.
    return QString::fromUtf8(header->mid(7));
}

TransportError TokenRefresher::sessionExpired(const RequestOptions &options)
{
    const ZuvoException error = ZuvoException::logout();
    TransportError rejection(TransportErrorKind::cancel, options, std::nullopt, error.error);
    rejection.error = error;
    return rejection;
}

QCoro::Task<void> TokenRefresher::signOutOnce(bool refused)
{
    // Keeps the object alive across the suspensions below, since members are used after them; the
    // refresher must therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    if (m_isLoggingOut)
        co_return;
    m_isLoggingOut = true;
    try {
        // Only a session the user still had can be said to have ended.
        bool signedIn = false;
        // Asked before the sign-out, which would make the answer false.
        if (refused)
            signedIn = co_await m_authManager->hasLogin();
        const bool done = co_await m_authManager->logoutRefusedSession();
        if (!done)
            qDebug() << "Session: the sign-out was incomplete";
        else if (signedIn)
            m_authManager->loginNotifier()->noteEndedByService();
    } catch (...) {
        // A failure stops here, so callers still go on to their own rejection and the flag below
        // is cleared on this path too.
        qDebug().noquote() << "Session: the sign-out failed:"
                           << describeFailure(std::current_exception());
    }
    m_isLoggingOut = false;
}

QCoro::Task<HttpResponse> TokenRefresher::logoutUser(RequestOptions options)
{
    auto self = shared_from_this();
    if (!m_isLoggingOut) {
        // A late failure of a session that already ended (or was replaced by a new sign-in)
        // must not end the current one.
        const std::optional<QString> requestToken = bearerToken(options);
        const std::optional<QString> stored = co_await m_authManager->getAccessToken();
        // Token "A" on the request with "B" stored leaves the session alone; a request without a
        // bearer token counts as one of the current session.
        if (stored && (!requestToken || *requestToken == *stored))
            co_await signOutOnce(true);
    }
    throw sessionExpired(options);
}

QCoro::Task<HttpResponse> TokenRefresher::retryRequest(RequestOptions options, QString accessToken)
{
    auto self = shared_from_this();
    std::shared_ptr<HttpClient> client = m_client.lock();
    if (!client)
        throw TransportError(TransportErrorKind::cancel, options, std::nullopt,
            QString::fromLatin1("The client was destroyed"));
    options.headers.set("Authorization", "Bearer " + accessToken.toUtf8());
    // The marker travels with the request, so a 401 on this attempt goes to logoutUser in onError
    // instead of a second refresh.
    options.extra.insert(kRetriedKey, true);
    co_return co_await client->fetch(std::move(options));
}

QCoro::Task<TokenRefresher::RefreshOutcome> TokenRefresher::runRefresh(
    std::optional<QString> requestToken)
{
    auto self = shared_from_this();
    // Starts as failed with an unknown kind, so the failure paths below only fill in what they
    // know.
    RefreshOutcome outcome;
    const std::optional<QString> refresh = co_await m_authManager->getRefreshToken();
    if (!refresh || refresh->isEmpty()) {
        qDebug() << "Token refresh: No refresh token";
        // Recorded for failures that arrive once this refresh has finished; a request without a
        // token clears it.
        m_endedAccess = requestToken;
        co_await signOutOnce(true);
        outcome.kind = RefreshOutcome::Kind::signedOut;
        co_return outcome;
    }
    std::shared_ptr<IRefreshTokenRepository> repository
        = m_refreshRepository ? m_refreshRepository() : nullptr;
    if (!repository) {
        qDebug() << "Token refresh: Refresh failed, no refresh repository";
        outcome.error = ZuvoException::fromTexts(&AppLocalizations::errorRefreshFailed);
        co_return outcome;
    }
    // No token is taken from the result: on success the waiters read the new one from the auth
    // manager, so it must be stored before this returns.
    const RefreshTokenResult result = co_await repository->refreshToken(*refresh);
    if (result.state.isSuccess()) {
        outcome.kind = RefreshOutcome::Kind::refreshed;
        co_return outcome;
    }
    if (result.refusedByService()) {
        qDebug() << "Token refresh: Refresh failed, the service refused it";
        m_endedAccess = requestToken;
        co_await signOutOnce(true);
        outcome.kind = RefreshOutcome::Kind::signedOut;
        co_return outcome;
    }
    qDebug().noquote() << QString::fromLatin1(
                              "Token refresh: Refresh failed, the session is kept: ")
            + result.state.error().error;
    if (result.transportFailure)
        outcome.failureKind = result.transportFailure->kind;
    outcome.error = result.state.error();
    co_return outcome;
}

QCoro::Task<HttpResponse> TokenRefresher::handleTokenRefresh(TransportError failure)
{
    auto self = shared_from_this();
    RequestOptions options = failure.request;
    // A refresh request is never refreshed.
    if (options.path.toLower().contains(QLatin1String("token/refresh")))
        co_return co_await logoutUser(std::move(options));
    // A request of the session that was just given up, whose refusal arrives after the refresh
    // ended: the sign-out is done, so it must not start another.
    const std::optional<QString> requestToken = bearerToken(options);
    if (!isRefreshing() && requestToken && requestToken == m_endedAccess)
        throw sessionExpired(options);

    if (!isRefreshing()) {
        // This await may suspend, so another failure can start a refresh meanwhile; hence the
        // second check, with nothing suspending between it and the emplace.
        const std::optional<QString> stored = co_await m_authManager->getAccessToken();
        if (!isRefreshing()) {
            // The request went out before the last refresh finished: its token is already
            // replaced, so it only needs the new one.
            if (stored && !stored->isEmpty() && stored != bearerToken(options))
                co_return co_await retryRequest(std::move(options), *stored);
            m_refresh.emplace(runRefresh(requestToken));
        }
    }

    // A copy shares the running task's state, so it stays valid when a later failure replaces
    // m_refresh while this one waits.
    const SharedTask<RefreshOutcome> refresh = *m_refresh;
    const RefreshOutcome outcome = co_await refresh.get();
    switch (outcome.kind) {
    case RefreshOutcome::Kind::signedOut:
        throw sessionExpired(options);
    case RefreshOutcome::Kind::failed: {
        TransportError rejection(outcome.failureKind, options, std::nullopt,
            outcome.error ? outcome.error->error : QString());
        rejection.error = outcome.error;
        throw rejection;
    }
    case RefreshOutcome::Kind::refreshed:
        break;
    }
    const std::optional<QString> access = co_await m_authManager->getAccessToken();
    // A sign-out during the wait can leave nothing stored; logoutUser then ends in the
    // session-expired rejection.
    if (!access || access->isEmpty())
        co_return co_await logoutUser(std::move(options));
    co_return co_await retryRequest(std::move(options), *access);
}

} // namespace zuvo
