/*
 * Two timers and a count of entered bars decide when the chrome hides. Activity goes through
 * restartHideTimer, which shows the bars and starts the long wait; leaving the last bar starts the
 * short one. Both waits end in hideChromeIfPlaying, so a paused picture keeps its controls. While
 * a drag lasts neither wait is started anew, and onScrubEnd turns the shown position into one
 * seek.
 */
#include "features/player/bloc/player_chrome_visibility.h"

#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QDebug>
#include <QPointer>
#include <utility>

namespace zuvo {

using std::chrono::milliseconds;

PlayerChromeVisibility::PlayerChromeVisibility(DesktopVideoPlayerState &state)
    : m_state(state)
{
}

void PlayerChromeVisibility::hideChromeIfPlaying()
{
    try {
        IPlaybackEngine *engine = m_state.player();
        if (engine && engine->isPlaying())
            m_state.setControlsVisible(false);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Read playing state failed: ")
                + QString::fromUtf8(error.what());
    }
}

void PlayerChromeVisibility::restartHideTimer()
{
    if (m_scrubbing)
        return;
    m_hideTimer.reset();
    m_state.setControlsVisible(true);
    QPointer<PlayerChromeVisibility> self(this);
    m_hideTimer = m_state.clock().createTimer(false, [self] {
        if (self && self->m_state.isMounted())
            self->hideChromeIfPlaying();
    });
    m_hideTimer->start(milliseconds(kHideMs));
}

void PlayerChromeVisibility::onPlayerChromeEnter()
{
    m_chromeExitTimer.reset();
    ++m_chromeHoverDepth;
    restartHideTimer();
}

void PlayerChromeVisibility::onPlayerChromeHover()
{
    m_chromeExitTimer.reset();
    restartHideTimer();
}

void PlayerChromeVisibility::onPlayerChromeExit()
{
    // Bars that overlap go 2 to 1 and start no grace. The floor at 0 absorbs an exit that arrives
    // after forgetChromeHover, which would otherwise leave -1 and miscount the next entry.
    m_chromeHoverDepth = std::max(0, m_chromeHoverDepth - 1);
    if (m_chromeHoverDepth >= 1 || m_scrubbing)
        return;
    QPointer<PlayerChromeVisibility> self(this);
    m_chromeExitTimer = m_state.clock().createTimer(false, [self] {
        // Checked again on firing: onScrub does not cancel this timer, so a drag begun within the
        // 180 ms is caught here.
        if (!self || !self->m_state.isMounted() || self->m_chromeHoverDepth >= 1
            || self->m_scrubbing)
            return;
        self->m_hideTimer.reset();
        self->hideChromeIfPlaying();
    });
    m_chromeExitTimer->start(milliseconds(kChromeExitGraceMs));
}

void PlayerChromeVisibility::onScrub(double positionMs)
{
    m_scrubbing = true;
    m_state.dropPendingSeek();
    m_state.setPosition(milliseconds { static_cast<qint64>(positionMs) });
    restartHideTimer();
}

void PlayerChromeVisibility::onScrubEnd()
{
    // One seek per drag, to where the thumb was let go: a seek per pointer move would keep the
    // engine reloading the stream.
    const bool scrubbed = std::exchange(m_scrubbing, false);
    if (scrubbed)
        detach(m_state.seekPlayer(m_state.position()), "scrub seek");
    // Has an effect only because the drag flag is already cleared above; restartHideTimer returns
    // at once while it is set.
    restartHideTimer();
}

void PlayerChromeVisibility::stop()
{
    m_hideTimer.reset();
    m_chromeExitTimer.reset();
}

} // namespace zuvo
