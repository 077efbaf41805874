#pragma once
#include "core/model/anime_detail_dl_model.h"
#include "core/model/anime_detail_model.h"
#include "core/network/cache/cache_options.h"
#include "features/anime_detail/data/model/user_rating_status_model.h"
#include "share/favorites/data/model/favorite_status_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class BoxStore;
class CancelToken;
class HttpClient;
class IAuthManager;

// The detail page's service calls; each throws on any failure.
class IAnimeDetailDatasource
{
public:
    virtual ~IAnimeDetailDatasource() = default;
    virtual QCoro::Task<AnimeDetailModel> animeDetail(
        QString id, QString lang, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<FavoriteStatusModel> getFavoriteStatus(QString animeId) = 0;
    virtual QCoro::Task<FavoriteStatusModel> addToFavorite(QString animeId) = 0;
    virtual QCoro::Task<void> removeFromFavorite(qint64 favoriteId) = 0;
    virtual QCoro::Task<UserRatingStatusModel> getUserRating(QString animeId) = 0;
    virtual QCoro::Task<UserRatingStatusModel> submitUserRating(QString animeId, double score) = 0;
    virtual QCoro::Task<UserRatingStatusModel> removeUserRating(QString animeId) = 0;
    virtual QCoro::Task<bool> animeDetailDLSaveInDb(AnimeDetailDlModel record) = 0;
};

class AnimeDetailDatasourceIMPL : public IAnimeDetailDatasource
{
public:
    // `boxes` is the process-wide store when null.
    AnimeDetailDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions,
        std::shared_ptr<IAuthManager> authManager, BoxStore *boxes = nullptr);

    // GET anime/{id}?lang=..: signed out through the response cache (two days stale), signed in
    // past it with the token.
    QCoro::Task<AnimeDetailModel> animeDetail(
        QString id, QString lang, std::shared_ptr<CancelToken> cancel = nullptr) override;
    // GET favorites/status/{animeId}.
    QCoro::Task<FavoriteStatusModel> getFavoriteStatus(QString animeId) override;
    // POST favorites {"anime_id": ..}.
    QCoro::Task<FavoriteStatusModel> addToFavorite(QString animeId) override;
    // DELETE favorites/{favoriteId}.
    QCoro::Task<void> removeFromFavorite(qint64 favoriteId) override;
    // GET anime/{animeId}/my_rating.
    QCoro::Task<UserRatingStatusModel> getUserRating(QString animeId) override;
    // POST anime/{animeId}/rate {"score": ..}.
    QCoro::Task<UserRatingStatusModel> submitUserRating(QString animeId, double score) override;
    // DELETE anime/{animeId}/remove_rating; a body that is no object reads as not rated.
    QCoro::Task<UserRatingStatusModel> removeUserRating(QString animeId) override;
    // Stores the offline copy under its id.
    QCoro::Task<bool> animeDetailDLSaveInDb(AnimeDetailDlModel record) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
    std::shared_ptr<IAuthManager> m_authManager;
    BoxStore *m_boxes;
};

} // namespace zuvo
