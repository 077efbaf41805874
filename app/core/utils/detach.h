#pragma once
#include <QCoroTask>
#include <QDebug>
#include <exception>

namespace zuvo {

namespace detail {
inline QCoro::Task<void> runDetached(QCoro::Task<void> task, const char *where)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qWarning().noquote() << "unhandled failure in" << where << ":" << error.what();
    } catch (...) {
        qWarning().noquote() << "unhandled failure in" << where;
    }
}
} // namespace detail

// Runs an eager task without awaiting it. A detached task would otherwise swallow its exception
// silently: this logs it with the place that started the task.
inline void detach(QCoro::Task<void> task, const char *where)
{
    (void)detail::runDetached(std::move(task), where);
}

} // namespace zuvo
