#pragma once
#include "core/network/cache/cache_options.h"
#include "share/favorites/data/model/favorite_response_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class CancelToken;
class HttpClient;
class IAuthManager;

class IFavoriteDatasource
{
public:
    virtual ~IFavoriteDatasource() = default;
    // One page of the viewer's favourites; throws on any failure. The token, when given, aborts
    // the request.
    virtual QCoro::Task<FavoriteResponseModel> favorites(
        QString language, qint64 page, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
};

class FavoriteDatasourceIMPL : public IFavoriteDatasource
{
public:
    FavoriteDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions,
        std::shared_ptr<IAuthManager> authManager);

    // GET favorites?lang=..&page=.., always asking the service and storing the answer.
    QCoro::Task<FavoriteResponseModel> favorites(
        QString language, qint64 page, std::shared_ptr<CancelToken> cancel = nullptr) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
