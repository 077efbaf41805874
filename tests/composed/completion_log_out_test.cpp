// Log Out on the profile-completion step leaves a user who wants to browse signed out able to:
// the shell as a guest, its sign-in one click away.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "features/profile_completion/profile_completion_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/click_in_window.h"
#include "support/wait.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Null covers a missing router, no current page, a screen of another type and a hidden screen
// alike, so it can be polled while one page gives way to another.
template <typename T> T *shownScreenOf(ComposedClient &client)
{
    RoutePage *page = client.router() ? client.router()->currentPage() : nullptr;
    auto *screen = page ? qobject_cast<T *>(page->screen()) : nullptr;
    return screen && screen->isVisible() ? screen : nullptr;
}

TEST(CompletionLogOut, LeavesTheUserOnTheProfileTabSignedOutWithSignInOneClickAway)
{
    ComposedClient client;
    ASSERT_TRUE(client.start());
    // The last argument replaces the default landing route, because this account is sent to the
    // completion step and not to the shell. The macro ends the test when signIn fails fatally.
    ASSERT_NO_FATAL_FAILURE(signIn(client, QStringLiteral("newcomer"), QStringLiteral("Welcome1!"),
        QStringLiteral("profileCompletion")));
    ProfileCompletionScreen *completion = nullptr;
    // The button must also receive a click at its centre: while something covers it, the click
    // below would land on the covering widget.
    ASSERT_TRUE(waitUntil([&] {
        completion = shownScreenOf<ProfileCompletionScreen>(client);
        return completion && !completion->isLoading()
            && receivesClicksAtCentre(completion->logoutButton());
    }));
    ASSERT_TRUE(clickAtCentre(completion->logoutButton()));

    MainWrapperScreen *shell = nullptr;
    // A depth of 1 shows that the shell replaced the completion step; pushed on top of it, the
    // shell would give 2 or more.
    ASSERT_TRUE(waitUntil([&] {
        shell = shownScreenOf<MainWrapperScreen>(client);
        return shell && client.navigator()->depth() == 1;
    })) << client.location().toStdString();
    // Asks the session itself, since a guest's shell on the screen does not prove that the login
    // was dropped.
    EXPECT_FALSE(wait(sl().get<IAuthManager>()->hasLogin()));
    EXPECT_EQ(shell->selectedIndex()->value(), profileTabIndex);
    auto *profile = qobject_cast<ProfileScreen *>(shell->pagesStack()->page(profileTabIndex));
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isVisible());

    // Sign-in is one click away, and has the way back.
    const QStringList signInLabels { QStringLiteral("LogIn"), QString::fromUtf8("ورود") };
    QWidget *signInButton = nullptr;
    // Either label is accepted, so the search does not depend on which of the two languages the
    // button is shown in.
    ASSERT_TRUE(waitUntil([&] {
        signInButton = pressableLabelled(client, signInLabels);
        return signInButton != nullptr;
    }));
    ASSERT_TRUE(clickAtCentre(signInButton));
    ASSERT_TRUE(waitUntil([&] { return shownScreenOf<LoginScreen>(client) != nullptr; }))
        << client.location().toStdString();
    // The shell and the sign-in page on top of it make 2, so going back has a page to return to.
    EXPECT_EQ(client.navigator()->depth(), 2);
    auto *back
        = shownScreenOf<LoginScreen>(client)->findChild<QWidget *>(QStringLiteral("loginBack"));
    ASSERT_NE(back, nullptr);
    // findChild finds hidden widgets too, so being found does not yet mean that the user can see
    // the button.
    EXPECT_TRUE(waitUntil([&] { return back->isVisible(); }));
}

} // namespace
} // namespace zuvo::test
