/*
 * Answers an episode row's questions by passing each to its owner: the auth manager, the stored
 * settings or the download manager. No answer is kept here, so each call asks again.
 */
#include "share/playback/data/repository/episode_playback_access.h"

#include "core/db/settings_readers.h"
#include "core/session/auth_manager.h"
#include "share/download_manager/download_manager.h"

namespace zuvo {

// The store is a plain pointer that is not owned, so a store passed in must outlive this object.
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
    return m_downloadManager ? m_downloadManager->task(episodeId) : std::nullopt;
}

} // namespace zuvo
