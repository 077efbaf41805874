#include "share/playback/data/repository/episode_playback_access.h"

#include "core/db/settings_readers.h"
#include "core/session/auth_manager.h"
#include "share/download_manager/download_manager.h"

namespace zuvo {

EpisodePlaybackAccess::EpisodePlaybackAccess(std::shared_ptr<IAuthManager> authManager,
    std::shared_ptr<IDownloadManager> downloadManager, BoxStore *store)
    : m_authManager(std::move(authManager))
    , m_downloadManager(std::move(downloadManager))
    , m_store(store)
{ }

QCoro::Task<bool> EpisodePlaybackAccess::hasLogin()
{
    return m_authManager->hasLogin();
}

bool EpisodePlaybackAccess::isPremium() const
{
    return SettingsReaders::premiumStatus(m_store);
}

std::optional<DownloadTaskModel> EpisodePlaybackAccess::downloadTask(const QString &episodeId) const
{
    if (!m_downloadManager)
        return std::nullopt;
    // The watch answers the task now at once; only that first value is wanted.
    std::optional<DownloadTaskModel> first;
    QObject scope;
    const QMetaObject::Connection watch = m_downloadManager->watchTask(
        episodeId, &scope, [&first](const std::optional<DownloadTaskModel> &task) {
            if (!first)
                first = task;
        });
    QObject::disconnect(watch);
    return first;
}

} // namespace zuvo
