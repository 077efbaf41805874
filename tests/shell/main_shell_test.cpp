/*
 * Tests the main shell in two ways. The layout and tab tests put a MainWrapperScreen straight into
 * a navigator through openShell, with a fixed sign-in answer, and so skip splash and router. The
 * startup test opens the whole app instead and follows the update sheet, the greeting and the jump
 * to the profile in sequence. Both leave their root widget in `host`, which the base fixture
 * deletes.
 */
#include "shell/shell_fixture.h"

#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_details_screen.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/app_update/widgets/app_update_content.h"

using namespace zuvo;
using namespace zuvo::test;
using Fixture = fake::VersionFakeState::Fixture;

namespace {

// Wraps a plain value in a task, the form that the shell's hasLogin service must return.
QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

class MainShell : public ShellFixture
{
protected:
    // Builds the shell in the dark theme at a height of 700. The page number is passed on
    // unresolved, so the shell itself maps it to a tab.
    MainWrapperScreen *openShell(
        std::optional<int> page, const QString &language, int width, bool signedIn = false)
    {
        host = new QWidget;
        host->resize(width, 700);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new AppNavigator(host);
        layout->addWidget(navigator);
        ThemeController::install(host)->set(true, language);
        MainWrapperServices services;
        // The sign-in state comes from the argument and not from the session manager, so a test
        // can claim a login without storing tokens.
        services.hasLogin = [signedIn] { return answer(signedIn); };
        auto *shell = new MainWrapperScreen(page, std::nullopt, services);
        navigator->push(shell);
        host->show();
        // One turn of the event loop lets the pending show and layout events run before a test
        // measures anything.
        QTest::qWait(0);
        return shell;
    }

    // The height stays the same, so a changed layout can only come from the width. Events are
    // processed here so that the caller sees the new layout at once.
    void resizeHost(int width)
    {
        host->resize(width, 700);
        QCoreApplication::processEvents();
    }
};

TEST(MainNav, RequestedPageToTab)
{
    // Page numbers and tab indexes differ: page 3 falls back to tab 0, while 4, 5 and 9 lead to
    // tab 3. A missing or negative page gives tab 0.
    const std::pair<std::optional<int>, int> cases[] = { { std::nullopt, 0 }, { 0, 0 }, { 1, 1 },
        { 2, 2 }, { 3, 0 }, { 4, 3 }, { 5, 3 }, { 9, 3 }, { -1, 0 } };
    for (const auto &[page, tab] : cases)
        EXPECT_EQ(resolveMainTabIndex(page), tab) << (page ? *page : -100);
    EXPECT_EQ(mainNavDestinations().size(), 4);
    EXPECT_EQ(mainNavDestinations().at(profileTabIndex).iconAsset, "assets/icons/user.svg");
    EXPECT_TRUE(isExternalDownloadOnlyPlatform);
}

TEST_F(MainShell, OnlyTheSelectedPageIsBuiltAndKept)
{
    MainWrapperScreen *shell = openShell(2, "en", 1200);
    // page(n) is null until tab n has first been selected, which is how the test tells a page that
    // was not built from one that is merely hidden.
    LazyTickerIndexedStack *stack = shell->pagesStack();
    EXPECT_EQ(shell->selectedIndex()->value(), 2);
    QWidget *favorite = stack->page(2);
    ASSERT_NE(favorite, nullptr);
    for (int tab : { 0, 1, 3 })
        EXPECT_EQ(stack->page(tab), nullptr) << tab;
    EXPECT_TRUE(favorite->isVisible());

    shell->sideNav()->items().at(1)->setFocus();
    QTest::mouseClick(shell->sideNav()->items().at(1), Qt::LeftButton);
    EXPECT_EQ(shell->selectedIndex()->value(), 1);
    QWidget *search = stack->page(1);
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(favorite->isVisible());
    // Selecting through the value instead of a click must lead back to the same widget, so the
    // pointers taken earlier are compared.
    shell->selectedIndex()->setValue(2);
    EXPECT_EQ(stack->page(2), favorite);
    EXPECT_EQ(stack->page(1), search);
    EXPECT_TRUE(favorite->isVisible());
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(stack->page(0), nullptr);
}

TEST_F(MainShell, SideNavigationFromNineHundredPixelsBottomBarBelow)
{
    MainWrapperScreen *shell = openShell(std::nullopt, "en", 900);
    EXPECT_TRUE(shell->sideNav()->isVisible());
    EXPECT_FALSE(shell->navBar()->isVisible());
    EXPECT_EQ(shell->sideNav()->width(), SideNav::kWidth);
    // The limit is inclusive: 900 still shows the side navigation and 899 is the first width with
    // the bottom bar. Going back to 900 shows that the switch works in both directions.
    resizeHost(899);
    EXPECT_FALSE(shell->sideNav()->isVisible());
    EXPECT_TRUE(shell->navBar()->isVisible());
    resizeHost(900);
    EXPECT_TRUE(shell->sideNav()->isVisible());
}

TEST_F(MainShell, InPersianTheIndicatorSitsOverTheRightmostSlotForHome)
{
    MainWrapperScreen *shell = openShell(std::nullopt, "fa", 600);
    NavBar *bar = shell->navBar();
    ASSERT_TRUE(bar->isVisible());
    // For a bar 600 wide a slot is 150. Home then sits in slot 3 with the indicator's left edge at
    // 450 + 75 - 17.5 = 507.5, and Profile in slot 0 has it at 57.5.
    const qreal slot = bar->width() / 4.0;
    EXPECT_EQ(bar->slotOf(0), 3);
    EXPECT_DOUBLE_EQ(bar->slotRect(0).right(), bar->width());
    EXPECT_DOUBLE_EQ(bar->indicatorTargetLeft(), 3 * slot + slot / 2 - 17.5);
    // A tap on the leftmost slot selects Profile.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(int(slot / 2), 30));
    EXPECT_EQ(shell->selectedIndex()->value(), 3);
    EXPECT_DOUBLE_EQ(bar->indicatorTargetLeft(), slot / 2 - 17.5);
}

TEST_F(MainShell, TheUpdateSheetComesFirstThenTheGreetingWhoseActionSelectsProfile)
{
    version->fixture = Fixture::flexible;
    signIn();
    // The birth date takes today's month and day so that the greeting is due whenever the test
    // runs. 1996 is a leap year, so the date stays valid on 29 February too.
    const QDate today = QDate::currentDate();
    session->user = QJsonObject { { "id", 5 }, { "username", "sara" },
        { "date_of_birth", QDate(1996, today.month(), today.day()).toString(Qt::ISODate) },
        { "birthday_gift", QJsonObject { { "can_claim", true }, { "show_button", true } } },
        { "requires_profile_completion", false } };
    // The shared fixture does not register this bloc. It has to be in the registry before openApp
    // builds the pages.
    sl().registerSingleton<ProfileBloc>(
        std::make_shared<ProfileBloc>(sl().get<IProfileRepository>(), auth->loginNotifier()));
    AppRouter *router = openApp(QStringLiteral("en"));
    ASSERT_TRUE(QTest::qWaitFor([router] { return screenOf<MainWrapperScreen>(router); }, 30000));
    MainWrapperScreen *shell = screenOf<MainWrapperScreen>(router);
    AppNavigator *navigator = router->navigator();
    ASSERT_TRUE(QTest::qWaitFor(
        [navigator] { return navigator->findChild<AppUpdateContent *>() != nullptr; }, 30000));
    // While the update sheet is open the greeting waits and is not yet recorded.
    EXPECT_EQ(navigator->findChild<QWidget *>("birthdayGreetingCard"), nullptr);
    EXPECT_TRUE(HiveBoxes::birthdayGreetingYear().isEmpty());
    // Calls the button's handler directly, so the step does not depend on where the sheet is at
    // that moment.
    navigator->findChild<AppUpdateContent *>()->closeButton()->config().onPressed();
    ASSERT_TRUE(QTest::qWaitFor(
        [navigator] { return navigator->findChild<QWidget *>("birthdayGreetingCard"); }, 30000));
    // Closing the sheet stores the dismissed version, and the year is stored by the time the card
    // is there. Both values lie under key 0 of their boxes.
    EXPECT_EQ(HiveBoxes::dismissedFlexibleUpdateVersion().get(BoxKey(0u)).toString(), "1.2.0");
    EXPECT_EQ(HiveBoxes::birthdayGreetingYear().get(BoxKey(0u)).toLongLong(), today.year());

    auto *go = navigator->findChild<ZuvoContainedButton *>("goToProfile");
    ASSERT_NE(go, nullptr);
    go->config().onPressed();
    ASSERT_TRUE(QTest::qWaitFor(
        [router] { return router->currentPage()->state().name == "profileDetails"; }, 30000));
    EXPECT_EQ(shell->selectedIndex()->value(), profileTabIndex);
    // The real details page, opened with the greeted user.
    auto *details = screenOf<ProfileDetailsScreen>(router);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->shownUser().username, "sara");
    EXPECT_EQ(details->shownUser().id, 5);
    EXPECT_TRUE(shell->startupModalsDone());
}

TEST_F(MainShell, NoCachedUserNoGreeting)
{
    MainWrapperScreen *shell = openShell(std::nullopt, "en", 1200, true);
    // Waiting for the startup sequence to end gives the checks below their meaning: earlier, a
    // sheet could be absent simply because it had not opened yet.
    ASSERT_TRUE(QTest::qWaitFor([shell] { return shell->startupModalsDone(); }, 30000));
    EXPECT_EQ(host->findChild<ZuvoBottomSheet *>(), nullptr);
    EXPECT_TRUE(HiveBoxes::birthdayGreetingYear().isEmpty());
}

} // namespace
