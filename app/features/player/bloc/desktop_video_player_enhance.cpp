// The player state's picture-enhance switch: read once per screen, stored on every toggle, and
// revealed over 520 ms on the screen's clock.
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

constexpr qint64 kEnhanceTickMs = 16;

} // namespace

void DesktopVideoPlayerState::initVideoEnhance()
{
    bool stored = false;
    // A broken box must not keep the screen from opening: the switch reads as off.
    try {
        const QVariant value = HiveBoxes::playerVideoEnhance(m_deps.boxStore).get(BoxKey(0u));
        // Only a stored bool counts: a missing value, a number 1 or a text "true" all read as off.
        stored = value.metaType() == QMetaType::fromType<bool>() && value.toBool();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Read video enhance failed: ")
                + QString::fromUtf8(error.what());
    }
    setVideoEnhanceEnabled(stored);
    // A switch restored as on is shown fully revealed at once, with no ticker; only a toggle
    // animates.
    if (stored) {
        m_enhanceReveal = 1.0;
        emit enhanceRevealChanged();
    }
}

void DesktopVideoPlayerState::toggleVideoEnhance()
{
    const bool on = !m_videoEnhanceEnabled;
    setVideoEnhanceEnabled(on);
    detach(persistVideoEnhance(on), "persist video enhance");
    // Dropping the running ticker first makes a quick off and on start again from 0. Switching off
    // has no animation: the reveal falls straight to 0.
    m_enhanceTicker.reset();
    m_enhanceReveal = 0.0;
    if (on) {
        m_enhanceStartedAt = m_deps.clock->monotonicMs();
        // The timer callback holds a weak pointer, so a tick after the state is gone does nothing.
        QPointer<DesktopVideoPlayerState> self(this);
        m_enhanceTicker = m_deps.clock->createTimer(true, [self] {
            if (self)
                self->tickEnhanceReveal();
        });
        m_enhanceTicker->start(std::chrono::milliseconds(kEnhanceTickMs));
    }
    emit enhanceRevealChanged();
}

void DesktopVideoPlayerState::tickEnhanceReveal()
{
    // Progress comes from the clock, not from counting ticks, so late ticks don't lengthen the
    // reveal. At 260 of 520 ms it is 0.5; the 33rd tick, at about 528 ms, is clamped to 1.0.
    const qint64 elapsed = m_deps.clock->monotonicMs() - m_enhanceStartedAt;
    m_enhanceReveal = std::clamp(double(elapsed) / double(kEnhanceRevealMs), 0.0, 1.0);
    if (m_enhanceReveal >= 1.0 && m_enhanceTicker)
        m_enhanceTicker->stop();
    emit enhanceRevealChanged();
}

// Failures end here in the log, so the switch keeps its new state for this screen even when
// storing it fails.
QCoro::Task<void> DesktopVideoPlayerState::persistVideoEnhance(bool value)
{
    try {
        HiveBoxes::playerVideoEnhance(m_deps.boxStore).put(BoxKey(0u), value);
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromUtf8("Persist video enhance failed: ")
                + QString::fromUtf8(error.what()) + QLatin1Char('\n');
    }
    co_return;
}

} // namespace zuvo
