#pragma once
#include "core/model/user_response_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class HttpClient;
class IAuthManager;

class IProfileDatasource
{
public:
    virtual ~IProfileDatasource() = default;
    // GET "profile"; throws TransportError or JsonReadError.
    virtual QCoro::Task<UserModel> getProfile() = 0;
};

class ProfileDatasourceIMPL : public IProfileDatasource
{
public:
    ProfileDatasourceIMPL(
        std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager);

    // Always sends the bearer header, "Bearer null" when no token is stored.
    QCoro::Task<UserModel> getProfile() override;

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
