#pragma once
#include "core/model/anime_detail_dl_model.h"
#include "core/model/anime_detail_model.h"
#include "core/resource/data_state.h"
#include "features/anime_detail/data/model/user_rating_status_model.h"
#include "share/favorites/data/model/favorite_status_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class CancelToken;
class IAnimeDetailDatasource;

// The detail page's calls as results; nothing here throws.
class IAnimeDetailRepository
{
public:
    virtual ~IAnimeDetailRepository() = default;
    virtual QCoro::Task<DataState<AnimeDetailModel>> animeDetail(
        QString id, QString lang, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<DataState<FavoriteStatusModel>> getFavoriteStatus(QString animeId) = 0;
    virtual QCoro::Task<DataState<FavoriteStatusModel>> addToFavorite(QString animeId) = 0;
    virtual QCoro::Task<DataState<bool>> removeFromFavoriteByAnimeId(QString animeId) = 0;
    virtual QCoro::Task<DataState<UserRatingStatusModel>> getUserRating(QString animeId) = 0;
    virtual QCoro::Task<DataState<UserRatingStatusModel>> submitUserRating(
        QString animeId, double score)
        = 0;
    virtual QCoro::Task<DataState<UserRatingStatusModel>> removeUserRating(QString animeId) = 0;
    // Both languages' details as the offline copy, stored without waiting.
    virtual QCoro::Task<DataState<AnimeDetailDlModel>> animeDetailCatch(QString id) = 0;
};

class AnimeDetailRepositoryIMPL : public IAnimeDetailRepository
{
public:
    explicit AnimeDetailRepositoryIMPL(std::shared_ptr<IAnimeDetailDatasource> datasource);

    QCoro::Task<DataState<AnimeDetailModel>> animeDetail(
        QString id, QString lang, std::shared_ptr<CancelToken> cancel = nullptr) override;
    QCoro::Task<DataState<FavoriteStatusModel>> getFavoriteStatus(QString animeId) override;
    // Fails unless the answer says the anime is a favourite now.
    QCoro::Task<DataState<FavoriteStatusModel>> addToFavorite(QString animeId) override;
    // Reads the status first; without a favourite entry nothing is deleted.
    QCoro::Task<DataState<bool>> removeFromFavoriteByAnimeId(QString animeId) override;
    QCoro::Task<DataState<UserRatingStatusModel>> getUserRating(QString animeId) override;
    // Fails unless the answer carries the user's score.
    QCoro::Task<DataState<UserRatingStatusModel>> submitUserRating(
        QString animeId, double score) override;
    QCoro::Task<DataState<UserRatingStatusModel>> removeUserRating(QString animeId) override;
    QCoro::Task<DataState<AnimeDetailDlModel>> animeDetailCatch(QString id) override;

private:
    std::shared_ptr<IAnimeDetailDatasource> m_datasource;
};

} // namespace zuvo
