#pragma once
// The player's volume in sixteen steps: it drives the operating system's master volume when
// that can be read, and the engine's own volume otherwise, and follows the system's level when
// something else changes it. Its own piece: the step bookkeeping and the echo guards between the
// shown level and the system's change together and nothing else writes them.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace zuvo {

class DesktopVideoPlayerState;

// The operating system's master volume, levels 0 to 1.
class ISystemVolume
{
public:
    virtual ~ISystemVolume() = default;
    virtual QCoro::Task<double> read() = 0;
    virtual QCoro::Task<void> set(double level) = 0;
    // Delivers the current level first, then every change; false when it cannot listen.
    virtual bool subscribe(std::function<void(double)> onLevel) = 0;
};

class PlayerVolumeControl : public QObject
{
    Q_OBJECT
public:
    PlayerVolumeControl(DesktopVideoPlayerState &state, std::shared_ptr<ISystemVolume> systemVolume);

    const QList<int> &volumeSteps() const { return m_volumeSteps; }
    int volumeStepIndex() const { return m_volumeStepIndex; }
    // The system volume could be read: the engine plays at full and the system's level rules.
    bool systemVolumeAvailable() const { return m_systemVolumeAvailable; }

    static int findNearestStepIndex(double level);
    void setVolumeByStepIndex(int index);
    void nudgeVolume(int delta);
    void toggleMute();
    QCoro::Task<void> initSound();
    void onSystemVolume(double level);

private:
    void attachLevelListener();
    QCoro::Task<void> applyLevel(double level);

    DesktopVideoPlayerState &m_state;
    std::shared_ptr<ISystemVolume> m_systemVolume;
    const QList<int> m_volumeSteps { 0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100 };
    int m_volumeStepIndex = 8;
    int m_appliedVolumeStepIndex = -1;
    double m_lastAudibleVolume = 0.5;
    bool m_systemVolumeAvailable = false;
    bool m_applyingSystemVolume = false;
    bool m_receivingSystemVolume = false;
    bool m_levelListenerAttached = false;
};

} // namespace zuvo
