#include "features/episodes/data/repository/episode_repository.h"

#include "features/episodes/data/datasource/episode_datasource.h"

namespace zuvo {

EpisodeRepositoryIMPL::EpisodeRepositoryIMPL(std::shared_ptr<IEpisodeDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<bool> EpisodeRepositoryIMPL::sendWatchProgress(
    QString episodeId, EpisodeProgressRequest request)
{
    std::shared_ptr<IEpisodeDatasource> datasource = m_datasource;
    try {
        co_await datasource->sendWatchProgress(std::move(episodeId), request);
    } catch (...) {
        // The caller keeps the report in its outbox and tries again later.
        co_return false;
    }
    co_return true;
}

} // namespace zuvo
