// The player's input: play and pause, relative seeks with their hint, hold-to-boost, speed with
// its badge, fit, fullscreen and the volume slider; and the player's time and speed texts.
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zuvo {

using std::chrono::milliseconds;

namespace {

void logFailure(const char *step, const QString &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + error;
}

QString twoDigits(qint64 value)
{
    // Pads without cutting: 7 gives 07, and 100 hours stay 100.
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Decimal text with at least one fraction digit: 2.0, 0.75.
QString rateText(double rate)
{
    QString text = QString::number(rate, 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// Hours appear only when there are some, and a negative duration counts as zero. 3725000 ms is
// 3725 s: h is 1, m is 62 - 60 = 2, s is 3725 - 3720 = 5, so the text is 01:02:05; 65000 ms gives
// 01:05.
QString fmt(milliseconds duration)
{
    const qint64 totalSeconds = std::max<qint64>(0, duration.count()) / 1000;
    const qint64 h = totalSeconds / 3600;
    const qint64 m = totalSeconds / 60 - 60 * h;
    const qint64 s = totalSeconds - 60 * (totalSeconds / 60);
    if (h == 0)
        return twoDigits(m) + QLatin1Char(':') + twoDigits(s);
    return twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

// Keeps a relative seek inside the file: 5 s with -10 gives 0, and 95 s with +10 in a 100 s file
// gives 100 s. A duration of zero means it isn't known yet, so only the lower bound applies.
milliseconds seekTarget(milliseconds base, int deltaSeconds, milliseconds duration)
{
    milliseconds target = base + std::chrono::seconds(deltaSeconds);
    if (target < milliseconds(0))
        return milliseconds(0);
    if (duration != milliseconds(0) && target > duration)
        return duration;
    return target;
}

QString speedLabel(double rate)
{
    return rate == 1.0 ? QStringLiteral("Normal") : rateText(rate) + QLatin1Char('x');
}

// Drops the fraction that rateText adds to whole rates: 2.0 becomes ×2, while 1.25 stays ×1.25.
QString speedBadgeText(double rate)
{
    QString text = rateText(rate);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return QStringLiteral("\u00d7") + text;
}

void DesktopVideoPlayerState::togglePlayPause(bool reveal)
{
    if (reveal)
        restartHideTimer();
    // Decides by the shown state, which isn't flipped here: it follows when the engine's playing
    // stream reports the change.
    if (m_playing)
        detach(pausePlayer(), "pause");
    else
        detach(playPlayer(), "play");
}

void DesktopVideoPlayerState::seekBySeconds(int seconds, bool reveal)
{
    if (!m_player)
        return;
    ms enginePosition { 0 };
    ms engineDuration { 0 };
    try {
        enginePosition = m_player->position();
        engineDuration = m_player->duration();
    } catch (const std::exception &error) {
        logFailure("Read seek position failed: ", QString::fromUtf8(error.what()));
        surfacePlaybackError(QString::fromUtf8(error.what()));
        return;
    }
    // Seeks pressed before the engine got to the last one add up from its target.
    const std::optional<ms> unreached = m_seekChase.unreachedManualSeek(enginePosition);
    // With the engine still at 60 s, a first +10 aims at 70 s and a second press adds to that
    // target, giving 80 s. With no seek outstanding, the later of the engine's position and the
    // shown one is the base, since either may lag.
    const ms base = unreached ? *unreached : std::max(enginePosition, m_position);
    const ms target = seekTarget(base, seconds, engineDuration);
    m_lastSeekDeltaSeconds = seconds;
    setSeekFeedbackTarget(target);
    seekByUser(target, "seek");
    showSeekFeedback();
    if (reveal)
        restartHideTimer();
}

void DesktopVideoPlayerState::showSeekFeedback()
{
    setSeekFeedbackVisible(true);
    QPointer<DesktopVideoPlayerState> self(this);
    // Each press puts a new timer in the member's place, so the hint's time is counted from the
    // latest seek.
    m_seekFeedbackTimer = m_deps.clock->createTimer(false, [self] {
        if (self && self->m_mounted)
            self->setSeekFeedbackVisible(false);
    });
    m_seekFeedbackTimer->start(milliseconds(kSeekHintMs));
}

void DesktopVideoPlayerState::startHoldBoost()
{
    if (m_holdBoostActive)
        return;
    // Raised before play is requested: onPlayingStream reads it and applies the boost rate again
    // once the engine reports playing.
    m_holdBoostActive = true;
    bool enginePlays = false;
    try {
        enginePlays = m_player && m_player->isPlaying();
    } catch (const std::exception &error) {
        logFailure("Read playing state failed: ", QString::fromUtf8(error.what()));
    }
    if (!enginePlays)
        detach(playPlayer(), "play for boost");
    // The chosen speed is remembered, not the engine's rate. setPlaybackRate leaves
    // m_playbackSpeed alone, so the choice survives the boost.
    m_rateBeforeBoost = m_playbackSpeed;
    setSpeedBadgeVisible(true);
    detach(setPlaybackRate(2.0), "boost rate");
}

void DesktopVideoPlayerState::endHoldBoost()
{
    if (!m_holdBoostActive)
        return;
    m_holdBoostActive = false;
    setSpeedBadgeVisible(false);
    detach(setPlaybackRate(m_rateBeforeBoost), "rate after boost");
}

void DesktopVideoPlayerState::setSpeed(double rate)
{
    setPlaybackSpeed(rate);
    detach(setPlaybackRate(rate), "playback speed");
    setSpeedBadgeVisible(true);
    // Each choice schedules its own hide.
    QPointer<DesktopVideoPlayerState> self(this);
    std::shared_ptr<ITimer> timer = m_deps.clock->createTimer(false, [self] {
        // During a hold the badge belongs to the boost, and endHoldBoost hides it.
        if (self && self->isLive() && !self->m_holdBoostActive)
            self->setSpeedBadgeVisible(false);
    });
    // Finished timers are cleared before the new one is added: it hasn't been started yet, so
    // pruning afterwards could drop it as inactive.
    m_speedBadgeTimers.erase(std::remove_if(m_speedBadgeTimers.begin(), m_speedBadgeTimers.end(),
                                 [](const auto &t) { return !t->isActive(); }),
        m_speedBadgeTimers.end());
    m_speedBadgeTimers << timer;
    timer->start(milliseconds(kSpeedBadgeMs));
}

void DesktopVideoPlayerState::changeFit()
{
    restartHideTimer();
    setVideoFit(m_videoFit == VideoFit::contain ? VideoFit::cover : VideoFit::contain);
    // Reads the fit just set: cover asks for full panscan, which fills the window by cropping, and
    // contain asks for none.
    if (m_player)
        detach(m_player->setPanscan(m_videoFit == VideoFit::cover ? 1.0 : 0.0), "video fit");
}

QCoro::Task<void> DesktopVideoPlayerState::toggleFullscreen(bool reveal)
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (reveal)
        restartHideTimer();
    // Fixed before the await, so the state takes the value that was requested even if it changes
    // in the meantime.
    const bool target = !m_fullscreen;
    if (!m_deps.setFullscreen)
        co_return;
    try {
        const bool done = co_await m_deps.setFullscreen(target);
        // Neither native fullscreen nor the window manager took it: the icon keeps telling the
        // truth.
        if (self && done)
            self->setFullscreen(target);
    } catch (const std::exception &error) {
        logFailure("Toggle fullscreen failed: ", QString::fromUtf8(error.what()));
    }
}

void DesktopVideoPlayerState::onVolumeSlider(double level)
{
    // The slider's level snaps to the nearest volume step, so dragging lands on the same levels as
    // stepping.
    m_volumeControl.setVolumeByStepIndex(PlayerVolumeControl::findNearestStepIndex(level));
    restartHideTimer();
}


} // namespace zuvo
