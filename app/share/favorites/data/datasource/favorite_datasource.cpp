/*
 * Fetches one page of the favourites list over HTTP and decodes it. A call builds the request
 * options, waits for an access token, sends the GET and parses the JSON body; nothing is caught
 * here, so an exception from any step reaches the caller.
 */
#include "share/favorites/data/datasource/favorite_datasource.h"

#include "core/network/http_client.h"
#include "core/session/auth_manager.h"

namespace zuvo {

FavoriteDatasourceIMPL::FavoriteDatasourceIMPL(std::shared_ptr<HttpClient> client,
    CacheOptions cacheOptions, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
    , m_authManager(std::move(authManager))
{ }

QCoro::Task<FavoriteResponseModel> FavoriteDatasourceIMPL::favorites(
    QString language, qint64 page, std::shared_ptr<CancelToken> cancel)
{
    // Local copies keep both objects alive across the awaits: after the first suspension the
    // coroutine no longer touches a member, so it does not depend on this datasource still
    // existing.
    const std::shared_ptr<HttpClient> client = m_client;
    const std::shared_ptr<IAuthManager> authManager = m_authManager;
    RequestOptions options;
    // 7200 seconds is two hours.
    options.cacheOptions
        = m_cacheOptions.copyWith(CachePolicy::alwaysFetchAndStore, std::chrono::seconds(7200));
    options.query = { { QString::fromLatin1("lang"), language },
        { QString::fromLatin1("page"), QString::number(page) } };
    options.cancelToken = std::move(cancel);
    const std::optional<QString> token = co_await authManager->getAccessToken();
    // The list is only asked for when signed in; a token gone meanwhile is refused by the service.
    options.headers.set(
        "Authorization", "Bearer " + token.value_or(QString::fromLatin1("null")).toUtf8());
    const HttpResponse response = co_await client->get(QString::fromLatin1("favorites"), options);
    co_return FavoriteResponseModel::fromJson(response.json());
}

} // namespace zuvo
