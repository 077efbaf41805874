#pragma once
#include "core/model/login_model.h"
#include "core/network/transport_error.h"
#include "core/resource/data_state.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace zuvo {

class IAuthManager;
class IRefreshTokenDatasource;

// The refresh's result: a DataState with the transport failure behind a failed one, which a
// bare DataState loses; whether the service refused the refresh or could not be reached decides
// between signing out and keeping the session.
struct RefreshTokenResult
{
    DataState<LoginModel> state;
    std::optional<TransportError> transportFailure;

    // The service answered the refresh with a 4xx status.
    bool refusedByService() const;
};

class IRefreshTokenRepository
{
public:
    virtual ~IRefreshTokenRepository() = default;
    // Never throws.
    virtual QCoro::Task<RefreshTokenResult> refreshToken(QString refresh) = 0;
};

class RefreshTokenRepositoryIMPL : public IRefreshTokenRepository
{
public:
    RefreshTokenRepositoryIMPL(std::shared_ptr<IRefreshTokenDatasource> datasource,
        std::shared_ptr<IAuthManager> authManager);

    // A new pair is stored through saveAuth before the result is returned.
    QCoro::Task<RefreshTokenResult> refreshToken(QString refresh) override;

private:
    std::shared_ptr<IRefreshTokenDatasource> m_datasource;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
