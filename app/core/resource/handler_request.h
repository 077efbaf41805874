#pragma once
// The request step of a state holder's handler: the call gets a cancel token the handler's
// emitter cancels, the handler resumes as soon as it is cancelled even when the call cannot be
// aborted, and a thrown failure comes back as a failed state. Handlers then only look at the
// state, after checking `emitter->isDone()`.
#include "core/network/http_types.h"
#include "core/resource/data_state.h"
#include "core/utils/bloc.h"
#include "core/utils/detach.h"

#include <QTimer>
#include <concepts>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace zuvo {

namespace detail {
// Ends once: with the answer, which resumes the handler inside the answer's own turn (as a
// plain co_await of the request would), or with the cancel, which resumes it on a later turn
// (the cancel may come from the holder's destructor).
template<typename T>
struct HandlerRequestOutcome
{
    std::optional<DataState<T>> result;
    bool ended = false;
    std::coroutine_handle<> waiter;

    void answer(DataState<T> value)
    {
        if (ended)
            return;
        ended = true;
        result = std::move(value);
        if (const std::coroutine_handle<> handle = std::exchange(waiter, {}))
            handle.resume();
    }
    void cancel()
    {
        if (ended)
            return;
        ended = true;
        if (const std::coroutine_handle<> handle = std::exchange(waiter, {}))
            QTimer::singleShot(0, [handle] { handle.resume(); });
    }

    struct Awaiter
    {
        HandlerRequestOutcome *outcome;
        bool await_ready() const noexcept { return outcome->ended; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
        void await_resume() const noexcept { }
    };
    Awaiter wait() { return Awaiter { this }; }
};

template<typename Call>
auto startHandlerRequest(Call &call, const std::shared_ptr<CancelToken> &token)
{
    if constexpr (std::invocable<Call &, std::shared_ptr<CancelToken>>)
        return call(token);
    else
        return call();
}

// Holds the call (and what it captured) until the request ends, however long the handler
// stayed.
template<typename T, typename Call>
QCoro::Task<void> deliverHandlerRequest(std::shared_ptr<HandlerRequestOutcome<T>> outcome,
    Call call, std::shared_ptr<CancelToken> token)
{
    std::optional<DataState<T>> result;
    try {
        QCoro::Task<DataState<T>> pending = startHandlerRequest(call, token);
        result = co_await std::move(pending);
    } catch (...) {
        result = DataState<T>::failure(ZuvoException::toZuvoException(std::current_exception()));
    }
    outcome->answer(std::move(*result));
}
} // namespace detail

// `call` is invoked with the token, or with nothing when it does not take one; it may outlive the
// handler and its holder, so it captures what it uses (the repository's shared pointer), never
// the holder. On a cancel the answer is a failure whose error `isCancelled`.
template<typename T, typename Call>
QCoro::Task<DataState<T>> handlerRequest(std::shared_ptr<Emitter> emitter, Call call)
{
    if (emitter->isDone())
        co_return DataState<T>::failure(ZuvoException::requestCancelled());
    auto outcome = std::make_shared<detail::HandlerRequestOutcome<T>>();
    auto token = std::make_shared<CancelToken>();
    emitter->onCancel([token, outcome] {
        // Ended first: an abort that answers at once finds the outcome settled.
        outcome->cancel();
        token->cancel();
    });
    detach(detail::deliverHandlerRequest<T>(outcome, std::move(call), token), "handler request");
    // An answer already in hand (a cached or local one) goes on without suspending.
    co_await outcome->wait();
    if (!outcome->result)
        co_return DataState<T>::failure(ZuvoException::requestCancelled());
    // A named copy: the outcome is shared with the delivering task.
    DataState<T> answer = *outcome->result;
    co_return answer;
}

} // namespace zuvo
