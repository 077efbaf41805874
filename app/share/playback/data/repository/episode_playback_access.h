#pragma once
// What an episode row asks before it opens the player or the download page: whether someone is
// signed in, the stored premium flag and the episode's download task. The row gets it from its
// list's state holder instead of reading the registry and the boxes itself.
#include "core/model/download_task_model.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo {

class BoxStore;
class IAuthManager;
class IDownloadManager;

class EpisodePlaybackAccess
{
public:
    // No download manager: no episode has a task. `store` null: the process-wide box store.
    EpisodePlaybackAccess(std::shared_ptr<IAuthManager> authManager,
        std::shared_ptr<IDownloadManager> downloadManager, BoxStore *store = nullptr);

    QCoro::Task<bool> hasLogin();
    // The stored premium flag, false when absent or unreadable.
    bool isPremium() const;
    // The episode's task as the download manager knows it now, or none.
    std::optional<DownloadTaskModel> downloadTask(const QString &episodeId) const;

private:
    std::shared_ptr<IAuthManager> m_authManager;
    std::shared_ptr<IDownloadManager> m_downloadManager;
    BoxStore *m_store;
};

} // namespace zuvo
