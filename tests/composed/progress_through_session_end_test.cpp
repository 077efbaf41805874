// Watch progress that could not be delivered outlives a session the service ended: it goes out
// when the same user signs in again and is dropped when another user does. The user's own Log
// Out takes it with the session.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/profile_tab_steps.h"
#include "core/db/hive_boxes.h"
#include "core/db/stored_user.h"
#include "core/di/service_locator.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "support/fake_service/session_routes.h"
#include "support/wait.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace zuvo::test {

// Who signs in after the service ended demo's session, and whether demo's progress then goes out.
struct NextSignIn
{
    const char *name;
    const char *user;
    const char *password;
    bool sent;
};

// Outside the file's own namespace: the notice tests print their parameters by the same name.
void PrintTo(const NextSignIn &next, std::ostream *out)
{
    *out << next.name;
}

namespace {

const QString kWatchedEpisode = QStringLiteral("a1-s1-e2");
const QString kWatchedEpisodeProgress = QStringLiteral("/api/v1/episodes/a1-s1-e2/progress");

std::optional<PendingWatchProgress> keptProgress()
{
    return WatchProgressOutbox().get(kWatchedEpisode);
}

QList<QJsonObject> progressReports(const fake::FakeService &service)
{
    QList<QJsonObject> reports;
    for (const fake::FakeRequest &request : service.requests())
        if (request.method == "POST" && request.path == kWatchedEpisodeProgress)
            reports << request.jsonBody();
    return reports;
}

// Signed in as demo, on the profile tab: 45 seconds watched up to 05:00 are reported while the
// service cannot be reached, so they wait in the outbox. Gives demo's user id.
qint64 watchWhileUnreachable(ComposedClient &client)
{
    signInToProfileTab(client);
    if (::testing::Test::HasFatalFailure())
        return 0;
    EXPECT_TRUE(waitUntil([] { return storedUser().has_value(); }));
    const qint64 demo = storedUser() ? storedUser()->id : 0;
    fake::FakeService &service = client.service();
    const quint16 port = service.port();
    service.stop();
    EXPECT_TRUE(wait(sl().get<WatchProgressSync>()->sendOrEnqueue(
        EpisodeProgressRequest { 45, 300 }, kWatchedEpisode)));
    EXPECT_TRUE(service.start(port));
    const PendingWatchProgress kept { demo, kWatchedEpisode, 45, 300 };
    EXPECT_EQ(keptProgress(), kept);
    return demo;
}

class ProgressThroughSessionEnd : public ::testing::TestWithParam<NextSignIn>
{
};

TEST_P(ProgressThroughSessionEnd, ARefusedRefreshKeepsTheOutboxForTheSameUser)
{
    ComposedClient client;
    const qint64 demo = watchWhileUnreachable(client);
    if (HasFatalFailure())
        return;
    const auto session = fake::sessionStateOf(client.service());
    ASSERT_NE(session, nullptr);
    session->expireAccess();
    session->currentRefresh.clear();

    ASSERT_NO_FATAL_FAILURE(
        clickOnProfileTabUntilSignedOut(client, QStringLiteral("profileRefresh")));
    const PendingWatchProgress kept { demo, kWatchedEpisode, 45, 300 };
    EXPECT_EQ(keptProgress(), kept) << "kept through the refused refresh";

    client.service().clearRequests();
    const NextSignIn &next = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        signIn(client, QString::fromLatin1(next.user), QString::fromLatin1(next.password)));
    ASSERT_TRUE(waitUntil([] { return !keptProgress() && quiet(); }));
    const QList<QJsonObject> expected = next.sent
        ? QList<QJsonObject> { QJsonObject {
            { "watch_delta_seconds", 45 }, { "position_seconds", 300 } } }
        : QList<QJsonObject> {};
    EXPECT_EQ(progressReports(client.service()), expected);
}

INSTANTIATE_TEST_SUITE_P(NextSignIn, ProgressThroughSessionEnd,
    ::testing::Values(NextSignIn { "SameUser", "demo", "Demo1234!", true },
        NextSignIn { "AnotherUser", "freeview", "FreeView1!", false }),
    [](const ::testing::TestParamInfo<NextSignIn> &info) { return std::string(info.param.name); });

TEST(ProgressThroughLogOut, TheUsersOwnLogOutEmptiesTheOutbox)
{
    ComposedClient client;
    watchWhileUnreachable(client);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(
        clickOnProfileTabUntilSignedOut(client, QStringLiteral("profileLogOut")));
    EXPECT_EQ(keptProgress(), std::nullopt);
    EXPECT_TRUE(HiveBoxes::watchProgressOutbox().keys().isEmpty());
}

} // namespace
} // namespace zuvo::test
