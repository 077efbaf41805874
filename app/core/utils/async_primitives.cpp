#include "core/utils/async_primitives.h"

#include <QTimer>

namespace zuvo {

QCoro::Task<PermitPool::Permit> PermitPool::acquire()
{
    if (m_available > 0) {
        --m_available;
        co_return Permit(this);
    }
    auto waiter = std::make_shared<detail::AsyncSignal>();
    m_waiters.push_back(waiter);
    co_await qCoro(waiter.get(), &detail::AsyncSignal::fired);
    // release() handed its permit over without returning it to the pool.
    co_return Permit(this);
}

void PermitPool::release()
{
    if (m_waiters.empty()) {
        ++m_available;
        return;
    }
    std::shared_ptr<detail::AsyncSignal> next = m_waiters.front();
    m_waiters.pop_front();
    QTimer::singleShot(0, next.get(), [next] { emit next->fired(); });
}

void AsyncEvent::set()
{
    if (*m_set)
        return;
    *m_set = true;
    std::shared_ptr<detail::AsyncSignal> signal = m_signal;
    QTimer::singleShot(0, signal.get(), [signal] { emit signal->fired(); });
}

QCoro::Task<void> AsyncEvent::wait() const
{
    // Copies: the event may be destroyed while a waiter is suspended.
    std::shared_ptr<bool> set = m_set;
    std::shared_ptr<detail::AsyncSignal> signal = m_signal;
    if (*set)
        co_return;
    co_await qCoro(signal.get(), &detail::AsyncSignal::fired);
}

} // namespace zuvo
