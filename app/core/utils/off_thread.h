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

namespace zuvo {

template <typename Work> QCoro::Task<std::invoke_result_t<Work &>> offThread(Work work)
{
    using Value = std::invoke_result_t<Work &>;
    struct Outcome
    {
        std::optional<Value> value;
        std::exception_ptr error;
    };
    // QtConcurrent would wrap any exception that is not a QException; the pointer keeps its type.
    // The future is named for the reason above.
    QFuture<Outcome> running = QtConcurrent::run([work = std::move(work)]() mutable {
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
