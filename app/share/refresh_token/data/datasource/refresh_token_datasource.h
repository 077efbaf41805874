/*
 * Declares the exchange of a refresh token for a new LoginModel as an interface with an HTTP
 * implementation, so that callers can depend on the interface alone.
 */
#pragma once
#include "core/model/login_model.h"
#include "core/network/cache/cache_options.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class HttpClient;

class IRefreshTokenDatasource
{
public:
    virtual ~IRefreshTokenDatasource() = default;
    // The new token pair; throws TransportError (or JsonReadError for a malformed answer).
    virtual QCoro::Task<LoginModel> refreshToken(QString refresh) = 0;
};

class RefreshTokenDatasourceIMPL : public IRefreshTokenDatasource
{
public:
    static constexpr auto kPath = "token/refresh";

    RefreshTokenDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);

    // The token is taken by value: the coroutine's own copy stays valid after the caller's string
    // is gone.
    QCoro::Task<LoginModel> refreshToken(QString refresh) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
