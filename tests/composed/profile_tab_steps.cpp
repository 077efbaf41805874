/*
 * Drives the shell and its profile tab by clicks, each followed by a wait for the state it leads
 * to. The lookups return null while their screen is not on top, so the waits can poll them through
 * a route change. A failed assertion ends only the step it stands in, so callers check for fatal
 * failures themselves.
 */
#include "composed/profile_tab_steps.h"

#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/navigation/main_nav.h"
#include "core/network/http_client.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zuvo::test {

MainWrapperScreen *shownShell(ComposedClient &client)
{
    RoutePage *page = client.router() ? client.router()->currentPage() : nullptr;
    return page ? qobject_cast<MainWrapperScreen *>(page->screen()) : nullptr;
}

ProfileScreen *shownProfileTab(ComposedClient &client)
{
    MainWrapperScreen *shell = shownShell(client);
    // The index is compared first, so a profile page kept in the stack behind another tab does not
    // count as shown.
    if (!shell || shell->selectedIndex()->value() != profileTabIndex)
        return nullptr;
    auto *profile = qobject_cast<ProfileScreen *>(shell->pagesStack()->page(profileTabIndex));
    return profile && profile->isVisible() ? profile : nullptr;
}

bool quiet()
{
    return !HttpClient::anyRequestRunning();
}

void openSideTab(ComposedClient &client, int tab)
{
    MainWrapperScreen *shell = shownShell(client);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(clickAtCentre(shell->sideNav()->items().at(tab)));
    ASSERT_TRUE(waitUntil([&] { return shell->selectedIndex()->value() == tab; }));
}

void signInToProfileTab(ComposedClient &client, const QString &user, const QString &password)
{
    ASSERT_TRUE(client.start());
    signIn(client, user, password);
    // A fatal failure inside signIn returns only from signIn; without this check the steps would
    // go on signed out.
    if (::testing::Test::HasFatalFailure())
        return;
    openSideTab(client, profileTabIndex);
    ASSERT_TRUE(waitUntil([&] {
        ProfileScreen *profile = shownProfileTab(client);
        return profile && profile->signedInForm()
            && profile->cardArea() == ProfileScreen::CardArea::card && quiet();
    }));
}

void clickOnProfileTabUntilSignedOut(ComposedClient &client, const QString &element)
{
    // The profile tab must already be shown, as signInToProfileTab leaves it.
    QWidget *control = shownProfileTab(client)->element(element);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(clickAtCentre(control));
    ASSERT_TRUE(waitUntil([&] {
        // Looked up anew on each poll, since signing out may replace the shell and the old pointer
        // with it.
        ProfileScreen *profile = shownProfileTab(client);
        return profile && !profile->signedInForm() && quiet();
    }));
}

} // namespace zuvo::test
