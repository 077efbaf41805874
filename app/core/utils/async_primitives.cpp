#include "core/utils/async_primitives.h"

#include <QTimer>

namespace zuvo {

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock()
{
    if (!m_locked) {
        m_locked = true;
        co_return Guard(this);
    }
    auto waiter = std::make_shared<detail::AsyncSignal>();
    m_waiters.push_back(waiter);
    co_await qCoro(waiter.get(), &detail::AsyncSignal::fired);
    // Ownership was handed over by unlock(): the mutex stayed locked.
    co_return Guard(this);
}

void AsyncMutex::unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    std::shared_ptr<detail::AsyncSignal> next = m_waiters.front();
    m_waiters.pop_front();
    QTimer::singleShot(0, next.get(), [next] { emit next->fired(); });
}

} // namespace zuvo
