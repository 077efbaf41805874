// The favourites tab through the real shell and route table against the fake service.
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "favorites/favorites_fixture.h"
#include "features/favorites/favorites_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"

namespace zuvo::test {

// Opens the real shell, switches it to the favourites tab and compares what the screen shows with
// the requests the service received. Anything that should shape the first load, such as a sign-in,
// a fault or a page size, has to be in place before openFavorites(), because showing the tab while
// signed in starts that load.
class FavoritesTab : public FavoritesFixture
{
protected:
    FavoritesScreen *openFavorites(const QString &language)
    {
        router = openApp(language);
        wait(router->go(AppRouters::mainWrapperRouter().path));
        MainWrapperScreen *shell = nullptr;
        // The predicate stores the widget it finds, so the pointer stays null when the wait runs
        // out.
        waitFor([&] { return (shell = host->findChild<MainWrapperScreen *>()) != nullptr; });
        if (!shell)
            return nullptr;
        // Switches tabs through the shell's own index value. The favourites screen is then looked
        // up with a wait, as it may not exist right away.
        shell->selectedIndex()->setValue(favoriteTabIndex);
        FavoritesScreen *screen = nullptr;
        waitFor([&] { return (screen = host->findChild<FavoritesScreen *>()) != nullptr; });
        return screen;
    }

    bool loaded(FavoritesScreen *screen, int count)
    {
        const FavoriteState &state = sl().get<FavoriteBloc>()->state();
        // Checks the holder and the grid together, since a finished request does not yet mean that
        // the entries are on screen. Further pages are covered by the count alone, as loadingMore
        // is not looked at.
        return !state.loading && !state.refreshing && screen->grid()->items().size() == count;
    }

    AppRouter *router = nullptr;
};

TEST_F(FavoritesTab, SignedOutShowsThePromptThenSigningInLoadsPageOne)
{
    FavoritesScreen *screen = openFavorites(QStringLiteral("en"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return screen->showsPrompt(); }));
    // There is no refresh button while the prompt is up. It appears with the list and is gone
    // again after signing out.
    EXPECT_FALSE(screen->refreshButton());
    auto *logIn = screen->findChild<ZuvoContainedButton *>("favoritesLogIn");
    ASSERT_TRUE(logIn);
    EXPECT_EQ(logIn->config().text, QStringLiteral("LogIn"));
    EXPECT_EQ(screen->appBar()->config().title, QStringLiteral("Favorite"));
    EXPECT_TRUE(favoriteRequests().isEmpty());

    // Signing in elsewhere: the tab loads without any action in it.
    signInWithFavorites(5);
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 5); }));
    EXPECT_FALSE(screen->showsPrompt());
    EXPECT_TRUE(screen->refreshButton());
    // Exactly one request: signing in must not start the load twice.
    EXPECT_EQ(favoriteTargets(), QStringList { "favorites?lang=en&page=1" });

    // Signing out returns to the prompt.
    wait(auth->logout());
    ASSERT_TRUE(waitFor([&] { return screen->showsPrompt(); }));
    EXPECT_FALSE(screen->refreshButton());
}

TEST_F(FavoritesTab, AnAnswerWithoutResultsShowsTheFullErrorView)
{
    signInWithFavorites(3);
    favorites->faults["list"].withoutResults = true;
    FavoritesScreen *screen = openFavorites(QStringLiteral("en"));
    ASSERT_TRUE(screen);
    // The list must report the first-page error and also show the full error widget, whose retry
    // button is used below.
    ASSERT_TRUE(waitFor([&] {
        return screen->list()->shown() == PaginationWidget::Shown::initialError
            && qobject_cast<ZuvoErrorState *>(screen->list()->stateView());
    }));
    // "Try Again" asks for page 1 again.
    favorites->faults.clear();
    auto *error = qobject_cast<ZuvoErrorState *>(screen->list()->stateView());
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 3); }));
    // The failed first load and the retry.
    EXPECT_EQ(favoriteRequests().size(), 2);
}

TEST_F(FavoritesTab, AnEmptyListShowsTheTagline)
{
    // Signing in is still needed with no favourites, or the tab would show the log-in prompt
    // instead of the empty view.
    signInWithFavorites(0);
    FavoritesScreen *screen = openFavorites(QStringLiteral("en"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(
        waitFor([&] { return screen->list()->shown() == PaginationWidget::Shown::initialEmpty; }));
    auto *text = qobject_cast<ZuvoText *>(screen->list()->stateView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Your favorites, always within reach"));
}

TEST_F(FavoritesTab, ALanguageChangeReloadsPageOne)
{
    signInWithFavorites(25);
    FavoritesScreen *screen = openFavorites(QStringLiteral("fa"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 20); }));
    ThemeController::of(host)->setLanguage(QStringLiteral("en"));
    // Page 1 has 20 entries in both languages, so the grid size cannot show the reload. The second
    // request does.
    ASSERT_TRUE(waitFor([&] { return favoriteRequests().size() == 2 && loaded(screen, 20); }));
    EXPECT_EQ(favoriteTargets(),
        (QStringList { "favorites?lang=fa&page=1", "favorites?lang=en&page=1" }));
    EXPECT_EQ(screen->appBar()->config().title, QStringLiteral("Favorite"));
}

TEST_F(FavoritesTab, AShortListLoadsPageTwoOnTheFirstScrollNotification)
{
    signInWithFavorites(3);
    // With pages of 2, the 3 favourites split into a page of 2 and a page of 1.
    favorites->pageSize = 2;
    FavoritesScreen *screen = openFavorites(QStringLiteral("en"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 2); }));
    // Emitted by hand, so the test does not depend on the list being tall enough to scroll.
    emit screen->list()->scrollView()->scrollNotification();
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 3); }));
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=en&page=2"));
    // Nothing further is announced: more notifications ask for nothing.
    emit screen->list()->scrollView()->scrollNotification();
    QCoreApplication::processEvents();
    // Page 1 and page 2; the second notification added no request.
    EXPECT_EQ(favoriteRequests().size(), 2);
}

TEST_F(FavoritesTab, TheRefreshIconReloadsPageOne)
{
    const QString token = signInWithFavorites(2);
    FavoritesScreen *screen = openFavorites(QStringLiteral("en"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 2); }));
    // Added on the service's side only, so the grid keeps its 2 entries until the refresh fetches
    // the list again.
    favorites->add(favorites->viewerOf(token), QStringLiteral("a7"));
    // The button can be null, so it is checked before the click is sent to it.
    ASSERT_TRUE(screen->refreshButton());
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loaded(screen, 3); }));
    // The newest favourite comes first, so a7 on top shows that the list was fetched anew and kept
    // the service's order.
    EXPECT_EQ(screen->grid()->items().first().id, QStringLiteral("a7"));
}

} // namespace zuvo::test
