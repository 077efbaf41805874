/*
 * Runs one token refresh and turns its outcome into a RefreshTokenResult. The datasource is
 * awaited first; what it throws becomes a failed DataState, with a copy of the error beside it
 * when that was a TransportError. On success the new pair goes to the auth manager before the
 * result is returned. refusedByService() later judges the refresh by the kept error.
 */
#include "share/refresh_token/data/repository/refresh_token_repository.h"

#include "core/session/auth_manager.h"
#include "share/refresh_token/data/datasource/refresh_token_datasource.h"

#include <QDebug>

namespace zuvo {

bool RefreshTokenResult::refusedByService() const
{
    // Without a kept error or a response there is no status to judge, so the answer is false; 401
    // gives true, 500 gives false.
    return transportFailure && transportFailure->response
        && transportFailure->response->statusCode >= 400
        && transportFailure->response->statusCode < 500;
}

RefreshTokenRepositoryIMPL::RefreshTokenRepositoryIMPL(
    std::shared_ptr<IRefreshTokenDatasource> datasource, std::shared_ptr<IAuthManager> authManager)
    : m_datasource(std::move(datasource))
    , m_authManager(std::move(authManager))
{ }

QCoro::Task<RefreshTokenResult> RefreshTokenRepositoryIMPL::refreshToken(QString refresh)
{
    std::shared_ptr<IRefreshTokenDatasource> datasource = m_datasource;
    std::shared_ptr<IAuthManager> authManager = m_authManager;
    std::optional<LoginModel> auth;
    std::exception_ptr failure;
    try {
        auth = co_await datasource->refreshToken(std::move(refresh));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::optional<TransportError> transport;
        // Rethrown only to learn its type: any other exception leaves transport empty and is
        // reported through the state alone.
        try {
            std::rethrow_exception(failure);
        } catch (const TransportError &error) {
            transport = error;
        } catch (...) { }
        co_return RefreshTokenResult { DataState<LoginModel>::failure(
                                           ZuvoException::toZuvoException(failure)),
            std::move(transport) };
    }
    // Stored before anyone retries: the retry reads the new access token from the store.
    try {
        // A std::exception from storing does not fail the refresh: the caller still receives the
        // new pair.
        co_await authManager->saveAuth(*auth);
    } catch (const std::exception &error) {
        qDebug() << "Token refresh: the new tokens could not be stored:" << error.what();
    }
    co_return RefreshTokenResult { DataState<LoginModel>::success(std::move(*auth)), std::nullopt };
}

} // namespace zuvo
