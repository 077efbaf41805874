// The player's input: chrome hover and scrubbing, play and pause, relative seeks, hold-to-boost,
// speed, fit, fullscreen and the sixteen-step volume.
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

QString speedBadgeText(double rate)
{
    QString text = rateText(rate);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return QStringLiteral("\u00d7") + text;
}

void DesktopVideoPlayerState::hideChromeIfPlaying()
{
    try {
        if (m_player && m_player->isPlaying())
            setControlsVisible(false);
    } catch (const std::exception &error) {
        logFailure("Read playing state failed: ", QString::fromUtf8(error.what()));
    }
}

void DesktopVideoPlayerState::onPlayerChromeEnter()
{
    m_chromeExitTimer.reset();
    ++chromeHoverDepth;
    restartHideTimer();
}

void DesktopVideoPlayerState::onPlayerChromeHover()
{
    m_chromeExitTimer.reset();
    restartHideTimer();
}

void DesktopVideoPlayerState::onPlayerChromeExit()
{
    chromeHoverDepth = std::max(0, chromeHoverDepth - 1);
    if (chromeHoverDepth >= 1 || scrubbing)
        return;
    QPointer<DesktopVideoPlayerState> self(this);
    m_chromeExitTimer = m_deps.clock->createTimer(false, [self] {
        if (!self || !self->m_mounted || self->chromeHoverDepth >= 1 || self->scrubbing)
            return;
        self->m_hideTimer.reset();
        self->hideChromeIfPlaying();
    });
    m_chromeExitTimer->start(milliseconds(kChromeExitGraceMs));
}

void DesktopVideoPlayerState::onScrub(double positionMs)
{
    scrubbing = true;
    dropPendingSeek();
    setPosition(ms { static_cast<qint64>(positionMs) });
    restartHideTimer();
}

void DesktopVideoPlayerState::onScrubEnd()
{
    // One seek per drag, to where the thumb was let go: a seek per pointer move would keep the
    // engine reloading the stream.
    const bool scrubbed = std::exchange(scrubbing, false);
    if (scrubbed)
        detach(seekPlayer(m_position), "scrub seek");
    restartHideTimer();
}

void DesktopVideoPlayerState::togglePlayPause(bool reveal)
{
    if (reveal)
        restartHideTimer();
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
    dropPendingSeek();
    const ms target = seekTarget(std::max(enginePosition, m_position), seconds, engineDuration);
    lastSeekDeltaSeconds = seconds;
    setSeekFeedbackTarget(target);
    setPosition(target);
    detach(seekPlayer(target), "seek");
    showSeekFeedback();
    if (reveal)
        restartHideTimer();
}

void DesktopVideoPlayerState::showSeekFeedback()
{
    setSeekFeedbackVisible(true);
    QPointer<DesktopVideoPlayerState> self(this);
    m_seekFeedbackTimer = m_deps.clock->createTimer(false, [self] {
        if (self && self->m_mounted)
            self->setSeekFeedbackVisible(false);
    });
    m_seekFeedbackTimer->start(milliseconds(kSeekHintMs));
}

void DesktopVideoPlayerState::startHoldBoost()
{
    if (holdBoostActive)
        return;
    holdBoostActive = true;
    bool enginePlays = false;
    try {
        enginePlays = m_player && m_player->isPlaying();
    } catch (const std::exception &error) {
        logFailure("Read playing state failed: ", QString::fromUtf8(error.what()));
    }
    if (!enginePlays)
        detach(playPlayer(), "play for boost");
    rateBeforeBoost = m_playbackSpeed;
    setSpeedBadgeVisible(true);
    detach(setPlaybackRate(2.0), "boost rate");
}

void DesktopVideoPlayerState::endHoldBoost()
{
    if (!holdBoostActive)
        return;
    holdBoostActive = false;
    setSpeedBadgeVisible(false);
    detach(setPlaybackRate(rateBeforeBoost), "rate after boost");
}

void DesktopVideoPlayerState::setSpeed(double rate)
{
    setPlaybackSpeed(rate);
    detach(setPlaybackRate(rate), "playback speed");
    setSpeedBadgeVisible(true);
    // Each choice schedules its own hide.
    QPointer<DesktopVideoPlayerState> self(this);
    std::shared_ptr<ITimer> timer = m_deps.clock->createTimer(false, [self] {
        if (self && self->isLive() && !self->holdBoostActive)
            self->setSpeedBadgeVisible(false);
    });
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
    if (m_player)
        detach(m_player->setPanscan(m_videoFit == VideoFit::cover ? 1.0 : 0.0), "video fit");
}

QCoro::Task<void> DesktopVideoPlayerState::toggleFullscreen(bool reveal)
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (reveal)
        restartHideTimer();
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

int DesktopVideoPlayerState::findNearestStepIndex(double level)
{
    static const int steps[] = { 0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100 };
    const long p = std::lround(level * 100.0);
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        if (std::abs(steps[i] - p) < std::abs(steps[best] - p))
            best = i;
    }
    return best;
}

void DesktopVideoPlayerState::setVolumeByStepIndex(int index)
{
    const int c = std::clamp(index, 0, int(volumeSteps.size()) - 1);
    const double x = volumeSteps[c] / 100.0;
    if (c == appliedVolumeStepIndex) {
        setVolume(x);
        return;
    }
    volumeStepIndex = appliedVolumeStepIndex = c;
    if (x > 0)
        lastAudibleVolume = x;
    setVolume(x);
}

void DesktopVideoPlayerState::nudgeVolume(int delta)
{
    setVolumeByStepIndex(volumeStepIndex + delta);
}

void DesktopVideoPlayerState::toggleMute()
{
    if (m_volume > 0) {
        lastAudibleVolume = m_volume;
        setVolumeByStepIndex(0);
        return;
    }
    const double audible = lastAudibleVolume > 0 ? lastAudibleVolume : 0.5;
    int i = findNearestStepIndex(audible);
    if (i == 0)
        i = 8;
    setVolumeByStepIndex(i);
}

void DesktopVideoPlayerState::onVolumeSlider(double level)
{
    setVolumeByStepIndex(findNearestStepIndex(level));
    restartHideTimer();
}

void DesktopVideoPlayerState::attachLevelListener()
{
    if (m_levelListenerAttached)
        return;
    m_levelListenerAttached = true;
    connect(this, &DesktopVideoPlayerState::volumeChanged, this,
        [this](double level) { detach(applyLevel(level), "apply volume"); });
}

QCoro::Task<void> DesktopVideoPlayerState::applyLevel(double level)
{
    QPointer<DesktopVideoPlayerState> self(this);
    if (receivingSystemVolume)
        co_return;
    if (systemVolumeAvailable && m_deps.systemVolume) {
        std::shared_ptr<ISystemVolume> system = m_deps.systemVolume;
        applyingSystemVolume = true;
        try {
            co_await system->set(level);
        } catch (const std::exception &error) {
            logFailure("Set volume failed: ", QString::fromUtf8(error.what()));
        }
        if (self)
            self->applyingSystemVolume = false;
        co_return;
    }
    if (!m_player)
        co_return;
    try {
        co_await m_player->setVolume(std::clamp(level * 100.0, 0.0, 100.0));
    } catch (const std::exception &error) {
        logFailure("Set player volume failed: ", QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> DesktopVideoPlayerState::initSound()
{
    QPointer<DesktopVideoPlayerState> self(this);
    bool failed = false;
    try {
        std::shared_ptr<ISystemVolume> system = m_deps.systemVolume;
        if (!system)
            throw std::runtime_error("no system volume");
        const double level = co_await system->read();
        if (!self)
            co_return;
        const int i = findNearestStepIndex(level);
        volumeStepIndex = appliedVolumeStepIndex = i;
        setVolume(volumeSteps[i] / 100.0);
        lastAudibleVolume = m_volume > 0 ? m_volume : 0.5;
        systemVolumeAvailable = true;
        attachLevelListener();
        // An open that finished before this ran left the engine at the shown level; the system
        // volume rules from here, so the engine plays at full.
        if (m_player)
            detach(m_player->setVolume(100.0), "engine volume");
        if (!system->subscribe([self](double v) {
                if (self)
                    self->onSystemVolume(v);
            }))
            logFailure("Volume listener failed: ", QString::fromLatin1("not listening"));
    } catch (const std::exception &error) {
        logFailure("Init volume failed: ", QString::fromUtf8(error.what()));
        failed = true;
    }
    if (!failed || !self)
        co_return;
    systemVolumeAvailable = false;
    attachLevelListener();
    setVolume(1.0);
}

void DesktopVideoPlayerState::onSystemVolume(double level)
{
    if (applyingSystemVolume)
        return;
    receivingSystemVolume = true;
    const int i = findNearestStepIndex(level);
    volumeStepIndex = appliedVolumeStepIndex = i;
    setVolume(volumeSteps[i] / 100.0);
    receivingSystemVolume = false;
}

} // namespace zuvo
