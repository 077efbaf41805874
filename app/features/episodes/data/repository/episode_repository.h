#pragma once
#include "core/model/anime_episode_model.h"
#include "core/model/episode_watch_progress_model.h"
#include "core/resource/data_state.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class CancelToken;
class IEpisodeDatasource;

// How the service took a report: a refusal will not change on a resend, a failure may.
enum class WatchProgressDelivery { delivered, refused, failed };

class IEpisodeRepository
{
public:
    virtual ~IEpisodeRepository() = default;
    // Thumbnails on mirror 3's host are moved to the image mirror's. Never throws.
    virtual QCoro::Task<DataState<QList<AnimeEpisodeModel>>> episodes(
        QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    // True when the report was accepted, false on any failure; never throws. A flag, not a
    // DataState: the progress sync keeps an undelivered report whatever the failure was.
    virtual QCoro::Task<bool> sendWatchProgress(QString episodeId, EpisodeProgressRequest request)
        = 0;
    // Refused: a 4xx answer other than 401, 408 and 429. Never throws.
    virtual QCoro::Task<WatchProgressDelivery> deliverWatchProgress(
        QString episodeId, EpisodeProgressRequest request)
        = 0;
};

class EpisodeRepositoryIMPL : public IEpisodeRepository
{
public:
    explicit EpisodeRepositoryIMPL(std::shared_ptr<IEpisodeDatasource> datasource);

    QCoro::Task<DataState<QList<AnimeEpisodeModel>>> episodes(
        QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<bool> sendWatchProgress(QString episodeId, EpisodeProgressRequest request) override;
    QCoro::Task<WatchProgressDelivery> deliverWatchProgress(
        QString episodeId, EpisodeProgressRequest request) override;

private:
    std::shared_ptr<IEpisodeDatasource> m_datasource;
};

} // namespace zuvo
