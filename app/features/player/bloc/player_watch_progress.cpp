/*
 * Reports how far an episode has been watched along two paths: a tracker that exists only for a
 * signed-in user, and the position stored with the download. publishPosition feeds both, with the
 * download's writes thinned out by time and distance. Closing takes the tracker out of the object
 * first, so its last report can finish on its own, and stores the download position one final
 * time. The episode id must still be the old one when that happens.
 */
#include "features/player/bloc/player_watch_progress.h"

#include "core/session/auth_manager.h"
#include "core/utils/async_primitives.h"
#include "core/utils/detach.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "share/download_manager/download_manager.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

qint64 progressWholeSeconds(std::chrono::milliseconds position)
{
    return std::chrono::duration_cast<std::chrono::seconds>(position).count();
}

// The arguments are taken by value because the task runs detached and may outlast the object that
// started it.
QCoro::Task<void> storeWatchPosition(
    std::shared_ptr<IDownloadManager> downloads, QString episodeId, qint64 seconds)
{
    try {
        co_await downloads->updateWatchPosition(std::move(episodeId), seconds);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Persist download watch position failed:" << error.what();
    }
}

// The coroutine owns the tracker, which therefore lives until its close has finished or failed.
QCoro::Task<void> closeTracker(std::unique_ptr<EpisodeWatchProgressTracker> tracker,
    std::shared_ptr<AsyncEvent> onItsWay = nullptr)
{
    try {
        co_await tracker->close(std::move(onItsWay));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Watch progress close failed:" << error.what();
    }
}

} // namespace

PlayerWatchProgress::PlayerWatchProgress(std::shared_ptr<WatchProgressSync> sync,
    std::shared_ptr<IAuthManager> authManager, std::shared_ptr<IDownloadManager> downloads,
    std::shared_ptr<IClock> clock, QObject *parent)
    : QObject(parent)
    , m_sync(std::move(sync))
    , m_authManager(std::move(authManager))
    , m_downloads(std::move(downloads))
    , m_clock(std::move(clock))
{ }

PlayerWatchProgress::~PlayerWatchProgress()
{
    // Disposal: the last report goes out without anyone waiting for it.
    if (m_tracker)
        detach(closeTracker(std::move(m_tracker)), "player watch-progress disposal");
}

QCoro::Task<void> PlayerWatchProgress::initWatchProgressTracker()
{
    QPointer<PlayerWatchProgress> self(this);
    try {
        if (episodeId.isEmpty())
            co_return;
        // A local copy keeps the manager alive across the wait, even if this object goes away.
        std::shared_ptr<IAuthManager> authManager = m_authManager;
        const bool signedIn = co_await authManager->hasLogin();
        // The wait may have outlasted this object or the episode, so both are checked again before
        // any member is used.
        if (!self || !signedIn || episodeId.isEmpty())
            co_return;
        m_tracker = std::make_unique<EpisodeWatchProgressTracker>(episodeId, m_sync, m_clock);
        // The new tracker missed all earlier updates, so it is given the current playback state
        // and position here.
        syncWatchProgressState();
        m_tracker->position = shownPosition;
        detach(m_sync->flush(), "player watch-progress outbox flush");
    } catch (const std::exception &error) {
        qDebug().noquote() << "Init watch progress failed:" << error.what();
    }
}

void PlayerWatchProgress::syncWatchProgressState()
{
    if (m_tracker)
        m_tracker->updatePlaybackState(buffering, playing);
}

void PlayerWatchProgress::publishPosition(std::chrono::milliseconds position)
{
    // Stored first, because persistDownloadWatchPosition reads it from here.
    shownPosition = position;
    if (m_tracker)
        m_tracker->position = position;
    persistDownloadWatchPosition(false);
}

void PlayerWatchProgress::flushWithoutWaiting()
{
    if (m_tracker)
        detach(m_tracker->flush(), "player watch-progress flush");
}

void PlayerWatchProgress::persistDownloadWatchPosition(bool forced)
{
    if (episodeId.isEmpty())
        return;
    const qint64 seconds = progressWholeSeconds(shownPosition);
    // Applies to forced writes too: a position in the first second never replaces one stored
    // earlier.
    if (seconds < 1)
        return;
    const QDateTime now = m_clock->now();
    if (!forced) {
        if (m_savedSeconds == seconds)
            return;
        // A small move waits until the spacing has passed since the last write; a jump of more
        // than kJumpSeconds, forward or back, is written at once.
        if (m_savedSeconds && std::abs(seconds - *m_savedSeconds) <= kJumpSeconds && m_savedAt
            && m_savedAt->msecsTo(now) < kSpacingMs)
            return;
    }
    // Noted before the write has finished, so a failed write is not repeated until the next one is
    // due.
    m_savedAt = now;
    m_savedSeconds = seconds;
    detach(storeWatchPosition(m_downloads, episodeId, seconds), "download watch position");
}

std::unique_ptr<EpisodeWatchProgressTracker> PlayerWatchProgress::takeTrackerForClose()
{
    std::unique_ptr<EpisodeWatchProgressTracker> tracker = std::move(m_tracker);
    // Runs with or without a tracker, since the download's position does not depend on a login.
    persistDownloadWatchPosition(true);
    if (tracker)
        tracker->position = shownPosition;
    return tracker;
}

QCoro::Task<void> PlayerWatchProgress::closeWatchProgressTracker()
{
    std::unique_ptr<EpisodeWatchProgressTracker> tracker = takeTrackerForClose();
    if (tracker)
        co_await closeTracker(std::move(tracker));
}

// Waits for the tracker's event only, not for the whole close as closeWatchProgressTracker does.
QCoro::Task<void> PlayerWatchProgress::sendOffWatchProgressTracker()
{
    std::unique_ptr<EpisodeWatchProgressTracker> tracker = takeTrackerForClose();
    if (!tracker)
        co_return;
    // Shared, because the detached close may still hold the event after this coroutine has ended.
    const auto onItsWay = std::make_shared<AsyncEvent>();
    detach(closeTracker(std::move(tracker), onItsWay), "player watch-progress close");
    co_await onItsWay->wait();
}

void PlayerWatchProgress::resetDownloadPosition()
{
    // Without this, an episode opened at second 95 just after another was saved at 95 would count
    // as already stored.
    m_savedAt.reset();
    m_savedSeconds.reset();
}

} // namespace zuvo
