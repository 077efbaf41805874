#pragma once
// QCoro 0.8's waitFor never returns when the awaited task throws (its loop is left running), so
// tests that expect failures wait through this: the exception is caught inside and rethrown here.
#include <QCoroTask>
#include <exception>
#include <optional>

namespace zuvo::test {

namespace detail {

template <typename T> struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> out;
    try {
        out.value.emplace(co_await task);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

struct VoidOutcome
{
    std::exception_ptr error;
};

inline QCoro::Task<VoidOutcome> captureVoid(QCoro::Task<void> task)
{
    VoidOutcome out;
    try {
        co_await task;
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

} // namespace detail

template <typename T> T waitFor(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        if (auto out = QCoro::waitFor(detail::captureVoid(std::move(task))); out.error)
            std::rethrow_exception(out.error);
    } else {
        auto out = QCoro::waitFor(detail::capture<T>(std::move(task)));
        if (out.error)
            std::rethrow_exception(out.error);
        return std::move(*out.value);
    }
}

} // namespace zuvo::test
