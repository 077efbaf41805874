#pragma once
// QCoro 0.8's waitFor never returns when the awaited task ends with an exception (its helper
// coroutine skips the loop's quit). waitForTask runs the task the same way and rethrows instead.
#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

namespace zuvo::testing {

namespace detail {

inline QCoro::Task<> guarded(QCoro::Task<> task, std::exception_ptr *error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
}

template <typename T>
QCoro::Task<std::optional<T>> guardedValue(QCoro::Task<T> task, std::exception_ptr *error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

} // namespace detail

template <typename T> T waitForTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(detail::guarded(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result = QCoro::waitFor(detail::guardedValue(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace zuvo::testing
