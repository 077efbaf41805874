#pragma once
// The picture-enhance switch: read once per screen, stored on every toggle, and revealed over
// 520 ms on the screen's clock (0 to 1, linear in time). Its own piece: the stored switch and the
// reveal ticker have nothing to do with playback.
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QObject>
#include <memory>

namespace zuvo {

class BoxStore;
class DesktopVideoPlayerState;

class PlayerVideoEnhance : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kEnhanceRevealMs = 520;

    // `boxStore`: null for the process-wide store.
    PlayerVideoEnhance(DesktopVideoPlayerState &state, BoxStore *boxStore);

    double revealValue() const { return m_reveal; }
    bool revealRunning() const { return m_ticker && m_ticker->isActive(); }

    void initVideoEnhance();
    void toggleVideoEnhance();
    QCoro::Task<void> persistVideoEnhance(bool value);
    void stop() { m_ticker.reset(); }

private:
    void tickReveal();

    DesktopVideoPlayerState &m_state;
    BoxStore *m_boxStore;
    std::unique_ptr<ITimer> m_ticker;
    qint64 m_startedAt = 0;
    double m_reveal = 0;
};

} // namespace zuvo
