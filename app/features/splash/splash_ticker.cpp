/*
 * Repeating timer for the splash on top of QTimer, handed out through a replaceable factory held
 * in one function-local static.
 */
#include "features/splash/splash_ticker.h"

#include <QTimer>

namespace zuvo {

namespace {

class QtSplashTicker : public SplashTicker
{
public:
    QtSplashTicker() { m_timer.setTimerType(Qt::PreciseTimer); }

    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
    {
        m_timer.stop();
        // Without this, each restart would add another connection and one timeout would also run
        // the earlier callbacks.
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTick));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<SplashTicker> makeQtSplashTicker()
{
    return std::make_unique<QtSplashTicker>();
}

// Returns a reference, so assigning to it changes what later calls create; tickers already made
// stay as they are.
SplashTickerFactory &splashTickerFactory()
{
    static SplashTickerFactory factory = makeQtSplashTicker;
    return factory;
}

} // namespace zuvo
