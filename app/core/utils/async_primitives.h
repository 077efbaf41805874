#pragma once
// Small asynchronous primitives QCoro lacks: a mutex whose lock is awaited, and a shared task
// that many callers await while it runs once (single-flight).
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace zuvo {

namespace detail {
class AsyncSignal : public QObject
{
    Q_OBJECT
signals:
    void fired();
};
} // namespace detail

// FIFO mutex for coroutines on one event loop. A released lock passes to the next waiter on the
// next turn of the loop, never inside unlock(), so the releasing code finishes first.
class AsyncMutex
{
public:
    class Guard
    {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex *mutex) : m_mutex(mutex) { }
        Guard(Guard &&other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) { }
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                release();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { release(); }
        void release()
        {
            if (auto *mutex = std::exchange(m_mutex, nullptr))
                mutex->unlock();
        }

    private:
        AsyncMutex *m_mutex = nullptr;
    };

    QCoro::Task<Guard> lock();
    bool isLocked() const { return m_locked; }
    int waiting() const { return int(m_waiters.size()); }

private:
    void unlock();
    bool m_locked = false;
    std::deque<std::shared_ptr<detail::AsyncSignal>> m_waiters;
};

// Runs one task once; every get() awaits the same result or rethrows the same failure.
template<typename T>
class SharedTask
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
    explicit SharedTask(QCoro::Task<T> task) : m_state(std::make_shared<State>())
    {
        (void)run(m_state, std::move(task));
    }

    bool isValid() const { return bool(m_state); }
    bool isFinished() const { return m_state && m_state->finished; }

    QCoro::Task<T> get() const
    {
        std::shared_ptr<State> state = m_state;
        if (!state->finished)
            co_await qCoro(&state->done, &detail::AsyncSignal::fired);
        if (state->error)
            std::rethrow_exception(state->error);
        // A named copy: QCoro's return_value(U&&) would move out of the shared value when
        // handed the lvalue, leaving later awaiters an empty one.
        T result = *state->value;
        co_return result;
    }

private:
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

} // namespace zuvo
