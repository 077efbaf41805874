/*
 * Supplies time from two sources behind one interface: the system's clock with QTimer, and a
 * manual clock that moves only in advance(). The manual clock keeps its running timers in a map
 * sorted by due time, then by start order, and fires them from the front. Its timers point back to
 * the clock and share a flag with it that tells them when it is gone, so either side may be
 * destroyed first.
 */
#include "core/utils/clock.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QTimer>

namespace zuvo {

namespace {

class QtTimer : public ITimer
{
public:
    QtTimer(bool periodic, std::function<void()> onTimeout)
    {
        m_timer.setSingleShot(!periodic);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
    }
    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Starts on the first call, so monotonicMs() counts from its first use and only differences
// between readings carry meaning.
QElapsedTimer &processTimer()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    return processTimer().elapsed();
}

std::unique_ptr<ITimer> SystemClock::createTimer(bool periodic, std::function<void()> onTimeout)
{
    return std::make_unique<QtTimer>(periodic, std::move(onTimeout));
}

std::shared_ptr<IClock> SystemClock::instance()
{
    static const std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
    return clock;
}

class ManualClock::Timer : public ITimer
{
public:
    Timer(ManualClock *clock, bool periodic, std::function<void()> onTimeout)
        : m_clock(clock)
        , m_alive(clock->m_alive)
        , m_periodic(periodic)
        , m_onTimeout(std::move(onTimeout))
    { }
    // The clock's map holds raw pointers, so a timer must take itself out before it dies.
    ~Timer() override { stop(); }

    void start(std::chrono::milliseconds interval) override
    {
        if (!*m_alive)
            return;
        m_interval = std::max<qint64>(interval.count(), 0);
        m_clock->schedule(this, m_clock->m_elapsed + m_interval);
    }
    void stop() override
    {
        // m_clock may dangle once the flag is false, so the flag is tested before the pointer is
        // used.
        if (*m_alive)
            m_clock->unschedule(this);
        m_active = false;
    }
    bool isActive() const override { return m_active; }

    ManualClock *m_clock;
    std::shared_ptr<bool> m_alive;
    bool m_periodic;
    std::function<void()> m_onTimeout;
    qint64 m_interval = 0;
    bool m_active = false;
};

ManualClock::ManualClock(QDateTime start)
    : m_start(std::move(start))
{ }

ManualClock::~ManualClock()
{
    *m_alive = false;
    for (auto &[entry, timer] : m_due)
        timer->m_active = false;
}

QDateTime ManualClock::now() const
{
    return m_start.addMSecs(m_elapsed);
}

std::unique_ptr<ITimer> ManualClock::createTimer(bool periodic, std::function<void()> onTimeout)
{
    return std::make_unique<Timer>(this, periodic, std::move(onTimeout));
}

void ManualClock::schedule(Timer *timer, qint64 due)
{
    // Drops the earlier entry, so a timer has at most one. A restart also takes a new sequence
    // number and falls behind timers already due at the same time.
    unschedule(timer);
    m_due.emplace(Entry { due, m_sequence++ }, timer);
    timer->m_active = true;
}

void ManualClock::unschedule(Timer *timer)
{
    for (auto it = m_due.begin(); it != m_due.end(); ++it) {
        if (it->second == timer) {
            m_due.erase(it);
            break;
        }
    }
    timer->m_active = false;
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_elapsed + std::max<qint64>(by.count(), 0);
    // The front is read afresh each round because a callback may start or stop timers. With a
    // periodic 10 ms timer started at 0, advance(25) fires at 10 and 20, leaves the next due time
    // at 30 and ends at 25.
    while (!m_due.empty() && m_due.begin()->first.due <= target) {
        auto it = m_due.begin();
        Timer *timer = it->second;
        m_elapsed = std::max(m_elapsed, it->first.due);
        m_due.erase(it);
        // A periodic timer goes back at least 1 ms later: with an interval of 0 it would stay due
        // and this loop would never end.
        timer->m_active = false;
        // Rescheduled before the callback, which may stop or restart the timer.
        if (timer->m_periodic)
            schedule(timer, m_elapsed + std::max<qint64>(timer->m_interval, 1));
        // A copy, since the callback may destroy the timer and with it the function being run.
        auto callback = timer->m_onTimeout;
        callback();
    }
    m_elapsed = target;
}

} // namespace zuvo
