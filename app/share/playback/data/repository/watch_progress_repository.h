#pragma once
// The watch-progress half of the episode repository: the player's progress sync reports through
// it and needs nothing of the episode lists.
#include "core/model/episode_watch_progress_model.h"

#include <QCoroTask>
#include <QString>
#include <functional>

namespace zuvo {

// How the service took a report: a refusal will not change on a resend, a failure may.
enum class WatchProgressDelivery { delivered, refused, failed };

class IWatchProgressRepository
{
public:
    virtual ~IWatchProgressRepository() = default;
    // True when the report was accepted, false on any failure; never throws. A flag, not a
    // DataState: the progress sync keeps an undelivered report whatever the failure was.
    virtual QCoro::Task<bool> sendWatchProgress(QString episodeId, EpisodeProgressRequest request)
        = 0;
    // Refused: a 4xx answer other than 401, 408 and 429. Never throws. `onSent` is called once
    // the report is on its connection.
    virtual QCoro::Task<WatchProgressDelivery> deliverWatchProgress(
        QString episodeId, EpisodeProgressRequest request, std::function<void()> onSent = {})
        = 0;
};

} // namespace zuvo
