#pragma once
// Runs self-contained work (its own copies of what it reads, no objects of the calling thread) on
// Qt's pool, so the event loop keeps turning while it runs. The awaiting coroutine resumes on its
// own thread with the work's value, or with what the work threw, rethrown as it was thrown.
//
// GCC 12 destroys a lambda with captures twice when it is a temporary of a co_await expression:
// name the task first (`auto reading = offThread([copy] {...}); co_await std::move(reading);`).
#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <memory>
#include <sanitizer/tsan_interface.h>
#endif

namespace zuvo {

template <typename Work> QCoro::Task<std::invoke_result_t<Work &>> offThread(Work work)
{
    using Value = std::invoke_result_t<Work &>;
    struct Outcome
    {
        std::optional<Value> value;
        std::exception_ptr error;
    };
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer does not see the lock inside Qt's pool that hands the work over, so what
    // this thread holds when it starts the work (a document another pool thread decoded) would
    // look unguarded when the work reads it: the hand-over is told to it.
    auto handOver = std::make_shared<char>();
    __tsan_release(handOver.get());
    auto takeOver = [handOver] { __tsan_acquire(handOver.get()); };
#else
    auto takeOver = [] { };
#endif
    // QtConcurrent would wrap any exception that is not a QException; the pointer keeps its type.
    // The future is named for the reason above.
    QFuture<Outcome> running = QtConcurrent::run([work = std::move(work), takeOver]() mutable {
        takeOver();
        Outcome ended;
        try {
            ended.value.emplace(work());
        } catch (...) {
            ended.error = std::current_exception();
        }
        return ended;
    });
    Outcome outcome = co_await running;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

} // namespace zuvo
