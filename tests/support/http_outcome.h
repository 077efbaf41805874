#pragma once
// Runs a request to completion: the answer, or the transport error it ended with.
#include "core/network/http_client.h"

#include <QCoroTask>
#include <optional>

namespace zuvo::testing {

struct Outcome
{
    std::optional<HttpResponse> response;
    std::optional<TransportError> error;
};

inline QCoro::Task<Outcome> capture(QCoro::Task<HttpResponse> task)
{
    Outcome outcome;
    try {
        outcome.response = co_await std::move(task);
    } catch (const TransportError &e) {
        outcome.error = e;
    }
    co_return outcome;
}

// QCoro 0.8's waitFor never returns when the awaited task throws: the failure is captured first.
inline Outcome run(QCoro::Task<HttpResponse> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

} // namespace zuvo::testing
