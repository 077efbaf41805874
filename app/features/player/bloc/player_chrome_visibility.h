#pragma once
// When the player's chrome (title bar and control deck) shows: any activity reveals it for three
// seconds, a pointer on a bar keeps it, leaving the bars hides it after a short grace, and a
// seek-bar drag holds it and the shown position until the thumb is let go. Its own piece: the
// timers and the hover count change together and nothing else writes them.
#include "core/utils/clock.h"

#include <QObject>
#include <memory>

namespace zuvo {

class DesktopVideoPlayerState;

class PlayerChromeVisibility : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kHideMs = 3000;
    static constexpr qint64 kChromeExitGraceMs = 180;

    explicit PlayerChromeVisibility(DesktopVideoPlayerState &state);

    int chromeHoverDepth() const { return m_chromeHoverDepth; }
    bool scrubbing() const { return m_scrubbing; }
    bool chromeExitPending() const { return m_chromeExitTimer && m_chromeExitTimer->isActive(); }

    void restartHideTimer();
    void cancelHideTimer() { m_hideTimer.reset(); }
    void onPlayerChromeEnter();
    void onPlayerChromeHover();
    void onPlayerChromeExit();
    // Bars replaced without a pointer exit: the new ones count their own entries.
    void forgetChromeHover() { m_chromeHoverDepth = 0; }
    void onScrub(double positionMs);
    void onScrubEnd();
    // The screen leaves: no timer fires any more.
    void stop();

private:
    void hideChromeIfPlaying();

    DesktopVideoPlayerState &m_state;
    std::unique_ptr<ITimer> m_hideTimer;
    std::unique_ptr<ITimer> m_chromeExitTimer;
    int m_chromeHoverDepth = 0;
    bool m_scrubbing = false;
};

} // namespace zuvo
