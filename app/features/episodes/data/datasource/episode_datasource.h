#pragma once
#include "core/model/anime_episode_model.h"
#include "core/model/episode_watch_progress_model.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class CancelToken;
class HttpClient;
class IAuthManager;

class IEpisodeDatasource
{
public:
    virtual ~IEpisodeDatasource() = default;
    // GET "episodes?season=&lang=": one unpaged list; one bad element fails the whole list.
    virtual QCoro::Task<QList<AnimeEpisodeModel>> episodes(
        QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    // POST "episodes/{episodeId}/progress"; the answer is ignored. Throws on any failure.
    // `onSent` is called once the request is on its connection.
    virtual QCoro::Task<void> sendWatchProgress(
        QString episodeId, EpisodeProgressRequest request, std::function<void()> onSent = {})
        = 0;
};

class EpisodeDatasourceIMPL : public IEpisodeDatasource
{
public:
    EpisodeDatasourceIMPL(
        std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager);

    // Both calls send the bearer header only when a token is stored.
    QCoro::Task<QList<AnimeEpisodeModel>> episodes(
        QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<void> sendWatchProgress(QString episodeId, EpisodeProgressRequest request,
        std::function<void()> onSent = {}) override;

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
