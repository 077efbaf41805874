/*
 * Posts the refresh token under the key "refresh" and reads the answer as a LoginModel; what the
 * post or the parsing throws passes to the awaiting caller.
 */
#include "share/refresh_token/data/datasource/refresh_token_datasource.h"

#include "core/network/http_client.h"

namespace zuvo {

RefreshTokenDatasourceIMPL::RefreshTokenDatasourceIMPL(
    std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

namespace {

QVariant refreshBody(const QString &refresh)
{
    return QVariantMap { { QStringLiteral("refresh"), refresh } };
}

} // namespace

QCoro::Task<LoginModel> RefreshTokenDatasourceIMPL::refreshToken(QString refresh)
{
    // The coroutine holds its own reference, so the client outlives the wait even if this
    // datasource does not.
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    options.cacheOptions = m_cacheOptions.copyWith(CachePolicy::noStore);
    const HttpResponse response
        = co_await client->post(QString::fromLatin1(kPath), refreshBody(refresh), options);
    co_return LoginModel::fromJson(response.json());
}

} // namespace zuvo
