// The session's end: the window floor held while the player is open, the exit, the engine's
// release and the disposal. Their own file: each runs once, in a fixed order, and must survive
// the screen going away between its steps.
#include "core/desktop/wake_lock.h"
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/bloc/zuvo_player_bloc.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

void exitLogFailure(const char *step, const QString &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + error;
}

QString exitTextOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

// Raises the window's minimum size for the player. A failed call is only logged and the flag still
// goes up, so the release later puts the app's own minimum back either way. Without the callback
// the flag stays down and the release has nothing to do.
QCoro::Task<void> DesktopVideoPlayerState::applyPlaybackWindow()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (!m_deps.setWindowMinimumSize)
        co_return;
    try {
        co_await m_deps.setWindowMinimumSize(kPlayerMinWidth, kMinHeight);
    } catch (const std::exception &error) {
        exitLogFailure("Apply player window floor failed: ", exitTextOf(error));
    }
    if (!self)
        co_return;
    if (m_closing) {
        // Left while the floor went up: it comes down at once.
        m_windowFloorApplied = true;
        // The flag must be up before this call, or the release would return at its own guard and
        // leave the player's floor in place.
        co_await releasePlaybackWindow();
        co_return;
    }
    m_windowFloorApplied = true;
}

QCoro::Task<void> DesktopVideoPlayerState::releasePlaybackWindow()
{
    if (!m_windowFloorApplied || !m_deps.setWindowMinimumSize)
        co_return;
    // Dropped before the await, so a second call arriving meanwhile returns at the guard instead
    // of restoring twice.
    m_windowFloorApplied = false;
    // The local copy lives in the coroutine frame, so the call can finish even if the state is
    // destroyed while it is suspended.
    auto setMinimum = m_deps.setWindowMinimumSize;
    try {
        co_await setMinimum(kAppMinWidth, kMinHeight);
    } catch (const std::exception &error) {
        exitLogFailure("Restore player window floor failed: ", exitTextOf(error));
    }
}

// Leaves in a fixed order: fullscreen off, view detached, progress tracker closed, route left,
// engine released. A failed step is logged and the next one still runs; after each await the state
// may be gone, which ends the sequence.
QCoro::Task<void> DesktopVideoPlayerState::exitPlayer()
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (m_exiting)
        co_return;
    m_exiting = true;
    // An open still suspended holds an older number, so it stops when it resumes.
    ++m_openGeneration;
    m_closing = true;
    if (m_fullscreen) {
        if (m_deps.leaveFullscreen) {
            try {
                co_await m_deps.leaveFullscreen();
            } catch (const std::exception &error) {
                exitLogFailure("Exit fullscreen on leave failed: ", exitTextOf(error));
            }
            if (!self)
                co_return;
        }
        setFullscreen(false);
    }
    // The view has to let go of the video before the engine is released, hence the signal first
    // and then the wait for a frame.
    if (m_mounted) {
        m_videoController = false;
        emit videoControllerChanged();
        if (m_deps.awaitFrame) {
            try {
                co_await m_deps.awaitFrame();
            } catch (const std::exception &error) {
                exitLogFailure("Wait for video detach failed: ", exitTextOf(error));
            }
            if (!self)
                co_return;
        }
    }
    if (auto progress = m_deps.watchProgress) {
        try {
            co_await progress->closeWatchProgressTracker();
        } catch (const std::exception &error) {
            exitLogFailure("Close watch progress on leave failed: ", exitTextOf(error));
        }
        if (!self)
            co_return;
    }
    if (m_mounted && m_deps.leaveRoute) {
        try {
            m_deps.leaveRoute();
        } catch (const std::exception &error) {
            exitLogFailure("Pop player failed: ", exitTextOf(error));
        }
    }
    // Leaving the route can destroy the state, so it is checked again before a member is touched.
    if (self)
        detach(self->releaseEngine(), "release engine");
}

// Reached from both the exit and the disposal: the first call does the work, later ones return at
// the flag.
QCoro::Task<void> DesktopVideoPlayerState::releaseEngine()
{
    if (m_engineReleaseStarted)
        co_return;
    m_engineReleaseStarted = true;
    m_closing = true;
    m_positionPollTimer.reset();
    // The member list is emptied before the loop, so a cancel that touches it can't disturb the
    // iteration.
    const QList<EngineSubscription> subscriptions = std::exchange(m_engineSubscriptions, {});
    for (const EngineSubscription &cancel : subscriptions) {
        try {
            cancel();
        } catch (const std::exception &error) {
            exitLogFailure("Cancel player stream failed: ", exitTextOf(error));
        }
    }
    // The engine leaves the state now; this task owns it until it is gone.
    std::shared_ptr<IPlaybackEngine> player(std::move(m_player));
    // The destructor looks here for an engine whose release is still suspended.
    m_releasing = player;
    QPointer<DesktopVideoPlayerState> self(this);
    const bool hadView = m_videoController;
    m_videoController = false;
    if (hadView)
        emit videoControllerChanged();
    if (!player)
        co_return;
    // Pause, stop and dispose are guarded one by one, so a failed pause doesn't keep the engine
    // from being disposed.
    try {
        co_await player->pause();
    } catch (const std::exception &error) {
        exitLogFailure("Pause before leave failed: ", exitTextOf(error));
    }
    try {
        co_await player->stop();
    } catch (const std::exception &error) {
        exitLogFailure("Stop before leave failed: ", exitTextOf(error));
    }
    try {
        co_await player->dispose();
    } catch (const std::exception &error) {
        exitLogFailure("Dispose player failed: ", exitTextOf(error));
    }
    if (self)
        self->m_releasing.reset();
}

void DesktopVideoPlayerState::dispose()
{
    if (!m_mounted)
        return;
    if (m_deps.watchProgress) {
        m_deps.watchProgress->persistDownloadWatchPosition(true);
        m_deps.watchProgress->shownPosition = m_position;
        detach(m_deps.watchProgress->closeWatchProgressTracker(), "Watch progress close failed: ");
    }
    // Set before the floor comes down: an applyPlaybackWindow still waiting sees it on resuming
    // and restores the minimum itself.
    m_closing = true;
    detach(releasePlaybackWindow(), "player window floor");
    detach(releaseEngine(), "release engine");
    m_mounted = false;
    m_skip.cancelGoToNextAutoTimer();
    m_enhance.stop();
    m_chrome.stop();
    m_seekFeedbackTimer.reset();
    m_speedBadgeTimers.clear();
    m_positionPollTimer.reset();
    safeWakelock(false);
    if (m_deps.loader)
        disconnect(m_deps.loader.get(), nullptr, this, nullptr);
}

} // namespace zuvo
