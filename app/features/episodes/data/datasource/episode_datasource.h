#pragma once
#include "core/model/episode_watch_progress_model.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class HttpClient;
class IAuthManager;

class IEpisodeDatasource
{
public:
    virtual ~IEpisodeDatasource() = default;
    // POST "episodes/{episodeId}/progress"; the answer is ignored. Throws on any failure.
    virtual QCoro::Task<void> sendWatchProgress(QString episodeId, EpisodeProgressRequest request)
        = 0;
};

class EpisodeDatasourceIMPL : public IEpisodeDatasource
{
public:
    EpisodeDatasourceIMPL(
        std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager);

    // Sends the bearer header only when a token is stored.
    QCoro::Task<void> sendWatchProgress(QString episodeId, EpisodeProgressRequest request) override;

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
