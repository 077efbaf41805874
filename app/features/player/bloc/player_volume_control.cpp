/*
 * Maps the shown volume to fixed steps and carries it to the system's volume or, failing that, to
 * the engine's. Steps, mute and system reports all end in the state's setVolume, whose change
 * signal leads to applyLevel, the one place that writes the level out. Two flags break the loop
 * between the two sides: one ignores system reports during a write of ours, the other skips the
 * write while a report is being shown. initSound chooses the side and attaches the listener, so
 * before it has run a change is only shown.
 */
#include "features/player/bloc/player_volume_control.h"

#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace zuvo {

namespace {

void volumeLogFailure(const char *step, const QString &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + error;
}

} // namespace

PlayerVolumeControl::PlayerVolumeControl(
    DesktopVideoPlayerState &state, std::shared_ptr<ISystemVolume> systemVolume)
    : m_state(state)
    , m_systemVolume(std::move(systemVolume))
{
}

int PlayerVolumeControl::findNearestStepIndex(double level)
{
    // The index found here is used on m_volumeSteps, so both lists must keep the same values in
    // the same order.
    static const int steps[] = { 0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100 };
    const long p = std::lround(level * 100.0);
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        // A tie keeps the lower step: a level of 0.10 is as far from 7 as from 13 and gives index
        // 1.
        if (std::abs(steps[i] - p) < std::abs(steps[best] - p))
            best = i;
    }
    return best;
}

void PlayerVolumeControl::setVolumeByStepIndex(int index)
{
    const int c = std::clamp(index, 0, int(m_volumeSteps.size()) - 1);
    const double x = m_volumeSteps[c] / 100.0;
    // The applied index starts at -1, so the first call never stops here.
    if (c == m_appliedVolumeStepIndex) {
        m_state.setVolume(x);
        return;
    }
    m_volumeStepIndex = m_appliedVolumeStepIndex = c;
    // Step 0 leaves the remembered level alone, so unmuting has something to return to.
    if (x > 0)
        m_lastAudibleVolume = x;
    m_state.setVolume(x);
}

void PlayerVolumeControl::nudgeVolume(int delta)
{
    setVolumeByStepIndex(m_volumeStepIndex + delta);
}

void PlayerVolumeControl::toggleMute()
{
    if (m_state.volume() > 0) {
        m_lastAudibleVolume = m_state.volume();
        setVolumeByStepIndex(0);
        return;
    }
    const double audible = m_lastAudibleVolume > 0 ? m_lastAudibleVolume : 0.5;
    int i = findNearestStepIndex(audible);
    // A remembered level such as 0.03 rounds to step 0 and would stay silent; index 8 is 53
    // percent.
    if (i == 0)
        i = 8;
    setVolumeByStepIndex(i);
}

void PlayerVolumeControl::attachLevelListener()
{
    // initSound can come here twice when it fails late, and a second connection would write each
    // change twice.
    if (m_levelListenerAttached)
        return;
    m_levelListenerAttached = true;
    connect(&m_state, &DesktopVideoPlayerState::volumeChanged, this,
        [this](double level) { detach(applyLevel(level), "apply volume"); });
}

QCoro::Task<void> PlayerVolumeControl::applyLevel(double level)
{
    QPointer<PlayerVolumeControl> self(this);
    // Read before the first suspension, while the signal is still being delivered, so
    // onSystemVolume can clear the flag right after setVolume.
    if (m_receivingSystemVolume)
        co_return;
    if (m_systemVolumeAvailable && m_systemVolume) {
        // The local copy keeps the volume object alive if this control is destroyed during the
        // wait.
        std::shared_ptr<ISystemVolume> system = m_systemVolume;
        m_applyingSystemVolume = true;
        try {
            co_await system->set(level);
        } catch (const std::exception &error) {
            volumeLogFailure("Set volume failed: ", QString::fromUtf8(error.what()));
        }
        if (self)
            self->m_applyingSystemVolume = false;
        co_return;
    }
    IPlaybackEngine *engine = m_state.player();
    if (!engine)
        co_return;
    try {
        co_await engine->setVolume(std::clamp(level * 100.0, 0.0, 100.0));
    } catch (const std::exception &error) {
        volumeLogFailure("Set player volume failed: ", QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> PlayerVolumeControl::initSound()
{
    QPointer<PlayerVolumeControl> self(this);
    bool failed = false;
    try {
        std::shared_ptr<ISystemVolume> system = m_systemVolume;
        // Thrown inside the try so that a missing system volume takes the same fallback as a
        // failed read.
        if (!system)
            throw std::runtime_error("no system volume");
        const double level = co_await system->read();
        if (!self)
            co_return;
        const int i = findNearestStepIndex(level);
        m_volumeStepIndex = m_appliedVolumeStepIndex = i;
        m_state.setVolume(m_volumeSteps[i] / 100.0);
        m_lastAudibleVolume = m_state.volume() > 0 ? m_state.volume() : 0.5;
        m_systemVolumeAvailable = true;
        // Attached only after the level read has been shown; earlier, that rounded level would be
        // written back to the system.
        attachLevelListener();
        // An open that finished before this ran left the engine at the shown level; the system
        // volume rules from here, so the engine plays at full.
        if (IPlaybackEngine *engine = m_state.player())
            detach(engine->setVolume(100.0), "engine volume");
        if (!system->subscribe([self](double v) {
                if (self)
                    self->onSystemVolume(v);
            }))
            volumeLogFailure("Volume listener failed: ", QString::fromLatin1("not listening"));
    } catch (const std::exception &error) {
        volumeLogFailure("Init volume failed: ", QString::fromUtf8(error.what()));
        failed = true;
    }
    if (!failed || !self)
        co_return;
    // The failure may have come after this was set to true.
    m_systemVolumeAvailable = false;
    // Here the listener comes before the level, so that the full volume set below reaches the
    // engine.
    attachLevelListener();
    // The engine's own volume at full, on the step that shows it: the next step up or down moves
    // from there.
    setVolumeByStepIndex(findNearestStepIndex(1.0));
}

void PlayerVolumeControl::onSystemVolume(double level)
{
    if (m_applyingSystemVolume)
        return;
    m_receivingSystemVolume = true;
    // Only the display is rounded: a system level of 0.45 shows as 0.47 and the system keeps 0.45.
    const int i = findNearestStepIndex(level);
    m_volumeStepIndex = m_appliedVolumeStepIndex = i;
    m_state.setVolume(m_volumeSteps[i] / 100.0);
    m_receivingSystemVolume = false;
}

} // namespace zuvo
