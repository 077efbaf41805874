// Clients composed one after the other in one process, as the tests make them.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "core/network/http_client.h"
#include "support/fake_service/fake_service.h"
#include "support/wait.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// The process keeps what the first client's session built; a sign-out the second client's
// service asks for reaches boxes the first client closed, and must leave the second running.
TEST(ComposedClients, ARevokedSessionAfterAnEarlierClientEndedLeavesTheNextOneRunning)
{
    {
        ComposedClient first;
        ASSERT_TRUE(first.start());
        signIn(first, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
        if (HasFatalFailure())
            return;
    }
    ComposedClient second;
    // The version check is never answered from the cache: every start asks the service.
    bool refused = false;
    second.service().route(
        "POST", QStringLiteral("/api/v1/version"), [&refused](const fake::FakeRequest &) {
            refused = true;
            return fake::FakeResponse::error(401, "Unauthorized",
                QJsonObject {
                    { "detail", "This session was revoked." }, { "code", "session_revoked" } });
        });
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(waitUntil([&] { return refused && !HttpClient::anyRequestRunning(); }));
    // The splash counts down to the offline library: the client runs on.
    EXPECT_TRUE(waitUntil([&] {
        return second.routeName() == QLatin1String("downloadLocalAnime");
    })) << second.location().toStdString();
    EXPECT_TRUE(second.window()->isVisible());
}

} // namespace
} // namespace zuvo::test
