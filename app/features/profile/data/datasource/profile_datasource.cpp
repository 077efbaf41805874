/*
 * Fetches the user's profile over HTTP with the stored access token and parses the JSON body into
 * a UserModel.
 */
#include "features/profile/data/datasource/profile_datasource.h"

#include "core/network/http_client.h"
#include "core/session/auth_manager.h"

namespace zuvo {

ProfileDatasourceIMPL::ProfileDatasourceIMPL(
    std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_authManager(std::move(authManager))
{ }

QCoro::Task<UserModel> ProfileDatasourceIMPL::getProfile()
{
    // Local copies keep both objects alive while the coroutine is suspended, even if the
    // datasource is destroyed meanwhile.
    std::shared_ptr<HttpClient> client = m_client;
    std::shared_ptr<IAuthManager> authManager = m_authManager;
    const std::optional<QString> token = co_await authManager->getAccessToken();
    RequestOptions options;
    options.headers.set(
        "Authorization", "Bearer " + (token ? token->toUtf8() : QByteArray("null")));
    const HttpResponse response = co_await client->get(QString::fromLatin1("profile"), options);
    co_return UserModel::fromJson(json::parse(response.rawBody));
}

} // namespace zuvo
