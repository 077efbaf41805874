/*
 * Switches picture enhancement on and off, stores the choice and drives the reveal value that goes
 * with it. Switching on starts a repeating ticker whose ticks derive the value from the time
 * elapsed; switching off drops it to zero at once. Storing runs detached, so the switch does not
 * wait for it.
 */
#include "features/player/bloc/player_video_enhance.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

constexpr qint64 kEnhanceTickMs = 16;

} // namespace

PlayerVideoEnhance::PlayerVideoEnhance(DesktopVideoPlayerState &state, BoxStore *boxStore)
    : m_state(state)
    , m_boxStore(boxStore)
{
}

void PlayerVideoEnhance::initVideoEnhance()
{
    // A broken box must not keep the screen from opening: the reader gives off.
    const bool stored = SettingsReaders::playerVideoEnhance(m_boxStore);
    m_state.setVideoEnhanceEnabled(stored);
    if (stored) {
        // A stored "on" appears fully revealed, without the animation that a toggle plays.
        m_reveal = 1.0;
        emit m_state.enhanceRevealChanged();
    }
}

void PlayerVideoEnhance::toggleVideoEnhance()
{
    const bool on = !m_state.videoEnhanceEnabled();
    m_state.setVideoEnhanceEnabled(on);
    detach(persistVideoEnhance(on), "persist video enhance");
    // The old ticker goes first, so quick toggling leaves no earlier reveal running.
    m_ticker.reset();
    m_reveal = 0.0;
    if (on) {
        m_startedAt = m_state.clock().monotonicMs();
        QPointer<PlayerVideoEnhance> self(this);
        m_ticker = m_state.clock().createTimer(true, [self] {
            if (self)
                self->tickReveal();
        });
        m_ticker->start(std::chrono::milliseconds(kEnhanceTickMs));
    }
    emit m_state.enhanceRevealChanged();
}

void PlayerVideoEnhance::tickReveal()
{
    const qint64 elapsed = m_state.clock().monotonicMs() - m_startedAt;
    // Worked out from the clock, not from a tick count, so late ticks do not stretch it: 130 ms
    // gives 0.25.
    m_reveal = std::clamp(double(elapsed) / double(kEnhanceRevealMs), 0.0, 1.0);
    // Stopped, not destroyed, because this runs inside the ticker's own callback.
    if (m_reveal >= 1.0 && m_ticker)
        m_ticker->stop();
    emit m_state.enhanceRevealChanged();
}

QCoro::Task<void> PlayerVideoEnhance::persistVideoEnhance(bool value)
{
    try {
        HiveBoxes::playerVideoEnhance(m_boxStore).put(BoxKey(0u), value);
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromUtf8("Persist video enhance failed: ")
                + QString::fromUtf8(error.what()) + QLatin1Char('\n');
    }
    // Nothing is awaited above, and this is what makes the function a coroutine.
    co_return;
}

} // namespace zuvo
