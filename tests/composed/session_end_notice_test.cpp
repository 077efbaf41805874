// A session the service ends is told to the user once, on the page they are on; one the user
// ends is not.
#include "composed/composed_client.h"
#include "composed/profile_tab_steps.h"
#include "core/model/login_model.h"
#include "core/navigation/main_nav.h"
#include "core/security/credential_store.h"
#include "core/session/auth_manager.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/profile/profile_screen.h"
#include "support/fake_service/session_routes.h"
#include "support/snack_recorder.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

const QString kSessionEndedFa
    = QString::fromUtf8("نشست کاربری منقضی شده یا نامعتبر است. لطفا دوباره وارد شوید.");

// The notices shown, and the page on top when each appeared.
class SessionNoticeRecorder : public SnackRecorder
{
public:
    qsizetype sessionEnded() const { return messages.count(kSessionEndedFa); }

    QStringList shownOver;
    std::function<QString()> shownPage;

    SessionNoticeRecorder()
    {
        onShown = [this](const QString &) { shownOver << (shownPage ? shownPage() : QString()); };
    }
};

// The route on top, and the tab when it is the profile tab.
QString shownPageOf(ComposedClient &client)
{
    return client.routeName() + (shownProfileTab(client) ? QStringLiteral("/profile") : QString());
}

// Home and back: a notice already told is not told again.
void leaveAndReturnToProfileTab(ComposedClient &client)
{
    openSideTab(client, 0);
    openSideTab(client, profileTabIndex);
    ASSERT_TRUE(waitUntil([&] { return shownProfileTab(client) && quiet(); }));
    QCoreApplication::processEvents();
}

// How the service ends the session the profile's reload then meets. One client per test: the
// process keeps the first client's API client.
struct SessionEnding
{
    const char *name;
    void (*end)(fake::SessionFakeState &);
};

void PrintTo(const SessionEnding &ending, std::ostream *out)
{
    *out << ending.name;
}

class SessionEndNotice : public ::testing::TestWithParam<SessionEnding>
{
};

TEST_P(SessionEndNotice, AnEndedSessionIsToldOnceOnThePageInUse)
{
    ComposedClient client;
    SessionNoticeRecorder notices;
    notices.shownPage = [&client] { return shownPageOf(client); };
    signInToProfileTab(client);
    if (HasFatalFailure())
        return;
    const auto session = fake::sessionStateOf(client.service());
    ASSERT_NE(session, nullptr);
    GetParam().end(*session);

    ASSERT_NO_FATAL_FAILURE(
        clickOnProfileTabUntilSignedOut(client, QStringLiteral("profileRefresh")));
    ASSERT_TRUE(waitUntil([&] { return notices.sessionEnded() == 1; }))
        << notices.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(notices.shownOver.at(notices.messages.indexOf(kSessionEndedFa)),
        QStringLiteral("mainWrapper/profile"));

    leaveAndReturnToProfileTab(client);
    EXPECT_EQ(notices.sessionEnded(), 1);
}

INSTANTIATE_TEST_SUITE_P(ByTheService, SessionEndNotice,
    ::testing::Values(SessionEnding { "RefreshRefused",
                          [](fake::SessionFakeState &s) {
                              s.expireAccess();
                              s.currentRefresh.clear();
                          } },
        SessionEnding { "SessionRevoked", [](fake::SessionFakeState &s) { s.revoked = true; } }),
    [](const ::testing::TestParamInfo<SessionEnding> &info) {
        return std::string(info.param.name);
    });

TEST(SessionEndByUser, ASignOutTheUserAskedForIsNotTold)
{
    ComposedClient client;
    SessionNoticeRecorder notices;
    signInToProfileTab(client);
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(
        clickOnProfileTabUntilSignedOut(client, QStringLiteral("profileLogOut")));
    leaveAndReturnToProfileTab(client);
    EXPECT_EQ(notices.sessionEnded(), 0) << notices.messages.join(QLatin1Char('|')).toStdString();
}

// The stored session is refused while the client starts, before any page of the shell shows:
// the profile tab tells it.
TEST(SessionEndAtStart, ASessionRefusedAtStartIsToldOnTheProfileTab)
{
    ComposedClient client;
    SessionNoticeRecorder notices;
    notices.shownPage = [&client] { return shownPageOf(client); };
    LoginModel stale;
    stale.access = QStringLiteral("access-of-an-earlier-run");
    stale.refresh = QStringLiteral("refresh-the-service-no-longer-knows");
    AuthManagerIMPL::defaultCredentialStore()->write(QLatin1String(AuthManagerIMPL::kUserAuthKey),
        QString::fromStdString(stale.toJson().dump()));

    ASSERT_TRUE(client.start());
    ASSERT_TRUE(waitUntil([&] {
        return client.routeName() == QLatin1String("mainWrapper")
            && client.service().count("POST", QStringLiteral("/api/v1/token/refresh")) == 1
            && quiet();
    })) << client.location().toStdString();
    openSideTab(client, profileTabIndex);
    ASSERT_TRUE(waitUntil([&] {
        ProfileScreen *profile = shownProfileTab(client);
        return profile && !profile->signedInForm() && notices.sessionEnded() == 1;
    })) << notices.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(notices.shownOver.at(notices.messages.indexOf(kSessionEndedFa)),
        QStringLiteral("mainWrapper/profile"));

    leaveAndReturnToProfileTab(client);
    EXPECT_EQ(notices.sessionEnded(), 1);
}

} // namespace
} // namespace zuvo::test
