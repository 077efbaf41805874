#pragma once
// Time for logic and screens: the clock and its timers come through this seam so tests can move
// time by hand.
#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace zuvo {

// A timer on the event loop; single-shot or periodic. Stopping or destroying it cancels it.
class ITimer
{
public:
    virtual ~ITimer() = default;
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class IClock
{
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never goes back.
    virtual qint64 monotonicMs() const = 0;
    virtual std::unique_ptr<ITimer> createTimer(bool periodic, std::function<void()> onTimeout) = 0;
};

// Wall time and QTimer.
class SystemClock : public IClock
{
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    std::unique_ptr<ITimer> createTimer(bool periodic, std::function<void()> onTimeout) override;

    // The process-wide one.
    static std::shared_ptr<IClock> instance();
};

// A clock moved by hand: advance() fires every timer that falls due, in order of due time (and
// of start for equal times), each at its own due time.
class ManualClock : public IClock
{
public:
    explicit ManualClock(
        QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsed; }
    std::unique_ptr<ITimer> createTimer(bool periodic, std::function<void()> onTimeout) override;

    void advance(std::chrono::milliseconds by);
    int activeTimers() const { return int(m_due.size()); }

private:
    class Timer;
    friend class Timer;
    struct Entry
    {
        qint64 due;
        quint64 sequence;
        bool operator<(const Entry &other) const
        {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };
    void schedule(Timer *timer, qint64 due);
    void unschedule(Timer *timer);

    QDateTime m_start;
    qint64 m_elapsed = 0;
    quint64 m_sequence = 0;
    std::map<Entry, Timer *> m_due;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zuvo
