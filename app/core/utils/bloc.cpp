/*
 * Ends a state holder once, however often close() is called, and lets a coroutine wait until a
 * condition on the holder's state is met.
 */
#include "core/utils/bloc.h"

#include "core/utils/async_primitives.h"

namespace zuvo {

void BlocBase::close()
{
    if (m_closed)
        return;
    cancelAll();
    m_closed = true;
    emit closed();
}

} // namespace zuvo

namespace zuvo {

QCoro::Task<void> waitForState(BlocBase *bloc, std::function<bool()> reached)
{
    if (!bloc || bloc->isClosed() || reached())
        co_return;
    AsyncEvent done;
    // Receiver of all three connections: it dies with the coroutine frame and so disconnects them,
    // leaving no signal to reach a finished wait.
    auto watcher = std::make_unique<QObject>();
    // Copies of the event share its state.
    const auto finish = [done] {
        AsyncEvent event = done;
        event.set();
    };
    QObject::connect(bloc, &BlocBase::changed, watcher.get(), [finish, reached] {
        if (reached())
            finish();
    });
    QObject::connect(bloc, &BlocBase::closed, watcher.get(), finish);
    QObject::connect(bloc, &QObject::destroyed, watcher.get(), finish);
    co_await done.wait();
}

} // namespace zuvo
