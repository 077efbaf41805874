/*
 * Supplies MirrorChoice with the steps it needs to find a working mirror: fetching the list,
 * pinging, probing a file's size and naming the failure. The choice itself is made there, and its
 * task is returned directly.
 */
#include "features/player/data/repository/zuvo_player_repository.h"

#include "features/player/data/datasource/zuvo_player_datasource.h"
#include "share/download_manager/download_manager.h"
#include "share/playback/data/mirror_choice.h"

namespace zuvo {

ZuvoPlayerRepositoryIMPL::ZuvoPlayerRepositoryIMPL(
    std::shared_ptr<IZuvoPlayerDatasource> datasource, std::shared_ptr<IPingRepository> ping,
    std::shared_ptr<IDownloadManager> downloadManager)
    : m_datasource(std::move(datasource))
    , m_ping(std::move(ping))
    , m_downloadManager(std::move(downloadManager))
{ }

QCoro::Task<DataState<HardsubPlayerModel>> ZuvoPlayerRepositoryIMPL::hardsub(
    QString jsonPlayer, std::shared_ptr<CancelToken> cancel)
{
    MirrorChoice::Stages stages;
    std::shared_ptr<IZuvoPlayerDatasource> datasource = m_datasource;
    std::shared_ptr<IDownloadManager> downloadManager = m_downloadManager;
    // The lambdas hold shared copies instead of this, so they stay valid if the repository goes
    // first. cancel is copied here and may be moved only afterwards, into stages.cancel.
    stages.fetch = [datasource, cancel](
                       QString address) { return datasource->hardsub(std::move(address), cancel); };
    stages.ping = m_ping;
    stages.probeSize
        = [downloadManager](QString url) { return downloadManager->getFileSize(std::move(url)); };
    stages.failure = MirrorChoice::streamingLinkFailure();
    stages.cancel = std::move(cancel);
    return MirrorChoice::run(std::move(stages), std::move(jsonPlayer));
}

} // namespace zuvo
