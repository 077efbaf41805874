#include "core/utils/async_primitives.h"

#include <QTimer>

namespace zuvo {

PermitPool::~PermitPool()
{
    // Waiters resume with a permit that is not held rather than never.
    for (const std::shared_ptr<detail::AsyncSignal> &waiter : std::exchange(m_core->waiters, {}))
        QTimer::singleShot(0, waiter.get(), [waiter] { emit waiter->fired(); });
}

QCoro::Task<PermitPool::Permit> PermitPool::acquire()
{
    if (m_core->available > 0) {
        --m_core->available;
        co_return Permit(m_core);
    }
    // The frame keeps no pool alive: one that goes leaves this waiter a permit of nothing.
    const std::weak_ptr<Core> core = m_core;
    auto waiter = std::make_shared<detail::AsyncSignal>();
    m_core->waiters.push_back(waiter);
    co_await qCoro(waiter.get(), &detail::AsyncSignal::fired);
    // release() handed its permit over without returning it to the pool.
    co_return Permit(core);
}

void PermitPool::release(Core &core)
{
    if (core.waiters.empty()) {
        ++core.available;
        return;
    }
    std::shared_ptr<detail::AsyncSignal> next = core.waiters.front();
    core.waiters.pop_front();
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
