#pragma once
// The splash's timers behind one seam, so that tests drive the slideshow and the countdown
// tick by tick instead of waiting for them.
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace zuvo {

class SplashTicker
{
public:
    virtual ~SplashTicker() = default;
    // Calls onTick every interval until stopped; a new start replaces the running one.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using SplashTickerFactory = std::function<std::unique_ptr<SplashTicker>()>;

// The factory splash screens take their timers from: precise Qt timers unless replaced.
SplashTickerFactory &splashTickerFactory();
std::unique_ptr<SplashTicker> makeQtSplashTicker();

} // namespace zuvo
