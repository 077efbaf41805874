// The sign-in page opened over another page can be left by the mouse.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/utils/detach.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Reaches the sign-in page of a composed client in two ways, laid over the shell and as the only
// page, and checks the control named loginBack in each case. One helper reads the page on top from
// the router, the other looks up the control on it; both give null until the thing is visible, so
// waits can poll them. The first test clicks its way there and back, the second expects no
// control.
LoginScreen *signInPageOf(ComposedClient &client)
{
    RoutePage *page = client.router() ? client.router()->currentPage() : nullptr;
    auto *login = page ? qobject_cast<LoginScreen *>(page->screen()) : nullptr;
    return login && login->isVisible() ? login : nullptr;
}

// Takes null, so what signInPageOf gives can be passed on; findChild also finds hidden widgets,
// hence the check of visibility.
QWidget *shownBackControl(LoginScreen *login)
{
    auto *back = login ? login->findChild<QWidget *>(QStringLiteral("loginBack")) : nullptr;
    return back && back->isVisible() ? back : nullptr;
}

TEST(SignInBack, TheBackControlLeadsBackToTheProfileTab)
{
    ComposedClient client;
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    auto *shell = client.window()->findChild<MainWrapperScreen *>();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(clickAtCentre(shell->sideNav()->items().at(profileTabIndex)));
    // Either language's label will do, so the step does not hang on the language the client starts
    // in.
    const QStringList signInLabels { QStringLiteral("LogIn"), QString::fromUtf8("ورود") };
    ASSERT_TRUE(waitUntil([&] { return pressableLabelled(client, signInLabels) != nullptr; }));
    ASSERT_TRUE(clickAtCentre(pressableLabelled(client, signInLabels)));
    ASSERT_TRUE(waitUntil([&] { return signInPageOf(client) != nullptr; }));
    LoginScreen *login = signInPageOf(client);
    ASSERT_EQ(client.navigator()->depth(), 2);

    ASSERT_TRUE(waitUntil([&] { return shownBackControl(login) != nullptr; }));
    QWidget *back = shownBackControl(login);
    // Persian reads right to left: the control sits at the start, the right-hand edge.
    const QRect onWindow(back->mapTo(back->window(), QPoint()), back->size());
    EXPECT_GT(onWindow.center().x(), back->window()->width() / 2);
    // The gap to the right edge must stay under two control widths: in a window 1000 wide, a
    // control 40 wide must have its right edge beyond 920.
    EXPECT_LT(back->window()->width() - onWindow.right(), onWindow.width() * 2);

    ASSERT_TRUE(clickAtCentre(back));
    ASSERT_TRUE(waitUntil([&] {
        return client.routeName() == QLatin1String("mainWrapper")
            && client.navigator()->depth() == 1;
    })) << client.location().toStdString();
    // The shell found before sign-in opened is used again: it has to outlive the page laid over
    // it.
    auto *profile = qobject_cast<ProfileScreen *>(shell->pagesStack()->page(profileTabIndex));
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isVisible());
    EXPECT_EQ(shell->selectedIndex()->value(), profileTabIndex);
}

// Reached with nothing beneath it, the page has nowhere to go back to.
TEST(SignInBack, TheOnlyPageHasNoBackControl)
{
    ComposedClient client;
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    detach(client.router()->go(QStringLiteral("/login")), "test: sign-in with nothing beneath");
    ASSERT_TRUE(waitUntil(
        [&] { return signInPageOf(client) != nullptr && client.navigator()->depth() == 1; }));
    // Queued events could still show the control, so they are delivered before its absence is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownBackControl(signInPageOf(client)), nullptr);
}

} // namespace
} // namespace zuvo::test
