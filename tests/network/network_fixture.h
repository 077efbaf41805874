#pragma once
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "support/fake_service/fake_service.h"
#include "support/http_outcome.h"

#include <QCoroTask>
#include <gtest/gtest.h>
#include <optional>

namespace zuvo::testing {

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
