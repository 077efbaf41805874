#pragma once
// The player's side of watch progress: the tracker of the playing episode and the last watched
// second kept on the episode's download task.
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zuvo {

class EpisodeWatchProgressTracker;
class IAuthManager;
class IDownloadManager;
class WatchProgressSync;

class PlayerWatchProgress : public QObject
{
    Q_OBJECT
public:
    // Storing the position again waits this long unless it jumped further than kJumpSeconds.
    static constexpr qint64 kSpacingMs = 10000;
    static constexpr qint64 kJumpSeconds = 14;

    PlayerWatchProgress(std::shared_ptr<WatchProgressSync> sync,
        std::shared_ptr<IAuthManager> authManager, std::shared_ptr<IDownloadManager> downloads,
        std::shared_ptr<IClock> clock, QObject *parent = nullptr);
    ~PlayerWatchProgress() override;

    // The screen's playback state, as it last published it.
    QString episodeId;
    std::chrono::milliseconds shownPosition { 0 };
    bool playing = false;
    bool buffering = true;

    // Only for an episode while signed in; also starts a flush of the outbox.
    QCoro::Task<void> initWatchProgressTracker();
    // Hands the screen's playing and buffering flags to the tracker.
    void syncWatchProgressState();
    // A published position: into the tracker, and (unforced) onto the download task.
    void publishPosition(std::chrono::milliseconds position);
    // Sends the counted seconds without waiting (the engine stopped, the episode ended).
    void flushWithoutWaiting();
    void persistDownloadWatchPosition(bool forced);
    // Stores the position forcibly, then closes the tracker with its final report.
    QCoro::Task<void> closeWatchProgressTracker();
    // The same, completing once the final report is on its way: the service's answer is left to
    // the close, which ends by itself.
    QCoro::Task<void> sendOffWatchProgressTracker();
    // The move to the next episode starts the spacing afresh.
    void resetDownloadPosition();

    EpisodeWatchProgressTracker *progressTracker() const { return m_tracker.get(); }

private:
    // The tracker, now the caller's, at the position shown; that position stored first.
    std::unique_ptr<EpisodeWatchProgressTracker> takeTrackerForClose();

    std::shared_ptr<WatchProgressSync> m_sync;
    std::shared_ptr<IAuthManager> m_authManager;
    std::shared_ptr<IDownloadManager> m_downloads;
    std::shared_ptr<IClock> m_clock;
    std::unique_ptr<EpisodeWatchProgressTracker> m_tracker;
    std::optional<QDateTime> m_savedAt;
    std::optional<qint64> m_savedSeconds;
};

} // namespace zuvo
