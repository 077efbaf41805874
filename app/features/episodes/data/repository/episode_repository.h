#pragma once
#include "core/model/anime_episode_model.h"
#include "core/resource/data_state.h"
#include "share/playback/data/repository/watch_progress_repository.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class CancelToken;
class IEpisodeDatasource;

// The episode lists, and the progress reports the player's sync sends.
class IEpisodeRepository : public IWatchProgressRepository
{
public:
    // Thumbnails on mirror 3's host are moved to the image mirror's. Never throws.
    virtual QCoro::Task<DataState<QList<AnimeEpisodeModel>>> episodes(
        QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
};

class EpisodeRepositoryIMPL : public IEpisodeRepository
{
public:
    explicit EpisodeRepositoryIMPL(std::shared_ptr<IEpisodeDatasource> datasource);

    QCoro::Task<DataState<QList<AnimeEpisodeModel>>> episodes(
        QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<bool> sendWatchProgress(QString episodeId, EpisodeProgressRequest request) override;
    QCoro::Task<WatchProgressDelivery> deliverWatchProgress(QString episodeId,
        EpisodeProgressRequest request, std::function<void()> onSent = {}) override;

private:
    std::shared_ptr<IEpisodeDatasource> m_datasource;
};

} // namespace zuvo
