#pragma once
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "support/fake_service/fake_service.h"

#include <QCoroTask>
#include <gtest/gtest.h>
#include <optional>

namespace zuvo::testing {

// Runs a request to completion: the answer, or the transport error it ended with.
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

// QCoro 0.8's waitFor never returns when the awaited task throws: catch inside a coroutine.
inline Outcome run(QCoro::Task<HttpResponse> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

// A fake service on loopback, reached through the service-origin seam: requests address the
// configured base domain and its mirror hosts.
class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        setServiceOriginOverride(service.origin());
    }
    void TearDown() override { setServiceOriginOverride(std::nullopt); }

    static HttpClientOptions clientOptions(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.connectTimeout = timeout;
        options.sendTimeout = timeout;
        options.receiveTimeout = timeout;
        return options;
    }

    fake::FakeService service;
};

} // namespace zuvo::testing
