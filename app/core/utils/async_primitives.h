#pragma once
// Small asynchronous primitives QCoro lacks: a pool of permits and a mutex whose acquisition is
// awaited, a one-shot event, a signal wait that resumes within the emission, and a shared task
// that many callers await while it runs once (single-flight).
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zuvo {

namespace detail {
class AsyncSignal : public QObject
{
    Q_OBJECT
signals:
    void fired();
};
} // namespace detail

// FIFO pool of permits for coroutines on one event loop. A released permit passes straight to
// the first waiter (the count of free permits does not rise), on the next turn of the loop, never
// inside release(), so the releasing code finishes first. The pool may go first: its permits then
// release nothing, and its waiters resume with a permit that is not held.
class PermitPool
{
    struct Core
    {
        int available;
        std::deque<std::shared_ptr<detail::AsyncSignal>> waiters;
    };

public:
    class Permit
    {
    public:
        Permit() = default;
        Permit(Permit &&other) noexcept
            : m_core(std::exchange(other.m_core, {}))
        { }
        Permit &operator=(Permit &&other) noexcept
        {
            if (this != &other) {
                release();
                m_core = std::exchange(other.m_core, {});
            }
            return *this;
        }
        Permit(const Permit &) = delete;
        Permit &operator=(const Permit &) = delete;
        ~Permit() { release(); }
        bool isHeld() const { return !m_core.expired(); }
        void release()
        {
            if (const std::shared_ptr<Core> core = std::exchange(m_core, {}).lock())
                PermitPool::release(*core);
        }

    private:
        friend class PermitPool;
        explicit Permit(std::weak_ptr<Core> core)
            : m_core(std::move(core))
        { }
        std::weak_ptr<Core> m_core;
    };

    explicit PermitPool(int permits)
        : m_core(std::make_shared<Core>(Core { permits, {} }))
    { }
    ~PermitPool();
    PermitPool(const PermitPool &) = delete;
    PermitPool &operator=(const PermitPool &) = delete;

    QCoro::Task<Permit> acquire();
    int available() const { return m_core->available; }
    int waiting() const { return int(m_core->waiters.size()); }

private:
    static void release(Core &core);
    std::shared_ptr<Core> m_core;
};

// FIFO mutex: a pool of one permit.
class AsyncMutex
{
public:
    using Guard = PermitPool::Permit;

    QCoro::Task<Guard> lock() { return m_pool.acquire(); }
    bool isLocked() const { return m_pool.available() == 0; }
    int waiting() const { return m_pool.waiting(); }

private:
    PermitPool m_pool { 1 };
};

// One-shot event: wait() completes once set() was called, at once when it already was. Waiters
// resume on a later turn of the loop.
class AsyncEvent
{
public:
    AsyncEvent()
        : m_signal(std::make_shared<detail::AsyncSignal>())
    { }

    void set();
    bool isSet() const { return *m_set; }
    QCoro::Task<void> wait() const;

private:
    std::shared_ptr<detail::AsyncSignal> m_signal;
    std::shared_ptr<bool> m_set = std::make_shared<bool>(false);
};

// Awaits the relay's next emission and resumes inside it, in the same turn of the loop. QCoro's
// signal wait resumes on a later turn, behind what that turn already holds: a window's pending
// paint, for one. Only for a relay that outlives the wait and is never emitted from a destructor.
class InTurnWait
{
public:
    explicit InTurnWait(detail::AsyncSignal *relay)
        : m_relay(relay)
    { }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(m_relay, &detail::AsyncSignal::fired, m_relay,
            [connection = &m_connection, waiting] {
                // The frame holding the connection may end in the resume.
                QObject::disconnect(*connection);
                waiting.resume();
            });
    }
    void await_resume() const noexcept { }

private:
    detail::AsyncSignal *m_relay;
    QMetaObject::Connection m_connection;
};

// Runs one task once; every get() awaits the same result or rethrows the same failure.
template <typename T> class SharedTask
{
    struct State
    {
        detail::AsyncSignal done;
        bool finished = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T> task)
        : m_state(std::make_shared<State>())
    {
        (void)run(m_state, std::move(task));
    }

    bool isValid() const { return bool(m_state); }
    bool isFinished() const { return m_state && m_state->finished; }

    QCoro::Task<T> get() const { return result(m_state, false); }

    // As get(), but a waiter resumes as the task ends, in the same turn of the loop.
    QCoro::Task<T> getInTurn() const { return result(m_state, true); }

private:
    static QCoro::Task<T> result(std::shared_ptr<State> state, bool inTurn)
    {
        if (!state->finished) {
            if (inTurn)
                co_await InTurnWait(&state->done);
            else
                co_await qCoro(&state->done, &detail::AsyncSignal::fired);
        }
        if (state->error)
            std::rethrow_exception(state->error);
        // A named copy: QCoro's return_value(U&&) would move out of the shared value when
        // handed the lvalue, leaving later awaiters an empty one.
        T value = *state->value;
        co_return value;
    }

    static QCoro::Task<void> run(std::shared_ptr<State> state, QCoro::Task<T> task)
    {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        emit state->done.fired();
    }

    std::shared_ptr<State> m_state;
};

namespace detail {
template <typename... Values> struct SignalWait
{
    AsyncSignal relay;
    QTimer timer;
    std::optional<std::tuple<Values...>> result;
    bool settled = false;

    // Lambdas stay out of the coroutine body below.
    template <typename Sender, typename Signal>
    void arm(Sender *sender, Signal signal, std::chrono::milliseconds timeout)
    {
        QObject::connect(sender, signal, &relay, [this](const Values &...values) {
            if (std::exchange(settled, true))
                return;
            result.emplace(values...);
            emit relay.fired();
        });
        const auto giveUp = [this] {
            if (!std::exchange(settled, true))
                emit relay.fired();
        };
        QObject::connect(&timer, &QTimer::timeout, &relay, giveUp);
        QObject::connect(sender, &QObject::destroyed, &relay, giveUp);
        timer.setSingleShot(true);
        if (timeout.count() >= 0)
            timer.start(timeout);
    }
};
} // namespace detail

// The next emission of the sender's signal, or nothing when the time (if any) runs out or the
// sender goes away first. QCoro's own signal wait still hears emissions queued before it ended
// (a second emission, or the signal beside its time-out in one turn of the loop) and resumes
// through the finished wait; here the first of them settles it, and the relay that hears the
// rest goes with the wait.
template <typename Sender, typename Owner, typename... Args>
QCoro::Task<std::optional<std::tuple<std::remove_cvref_t<Args>...>>> nextSignal(Sender *sender,
    void (Owner::*signal)(Args...),
    std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
{
    static_assert(std::is_base_of_v<Owner, Sender>);
    auto wait = std::make_unique<detail::SignalWait<std::remove_cvref_t<Args>...>>();
    wait->arm(sender, signal, timeout);
    co_await qCoro(&wait->relay, &detail::AsyncSignal::fired);
    auto result = std::move(wait->result);
    co_return result;
}

} // namespace zuvo
