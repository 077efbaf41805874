// The shared favourites holder against the fake service: sign-in, paging, failures, and
// overlapping requests and refreshes.
#include "favorites/favorites_fixture.h"

namespace zuvo::test {

// Tests add events to the shared FavoriteBloc, wait until its state settles, and then check both
// that state and the requests the fake service has logged. Faults set on `favorites` shape the
// service's answers, so they are set or cleared just before the event they are meant for.
class FavoriteBlocTest : public FavoritesFixture
{
protected:
    // The holder is registered as a lazy singleton: the first call builds it and later calls
    // return the same object, so state carries over from one step of a test to the next.
    std::shared_ptr<FavoriteBloc> bloc() { return sl().get<FavoriteBloc>(); }

    // This is also true before a load has begun. Callers therefore pair it with a second
    // condition, such as a list size, an error or a request count, unless they have already seen a
    // flag go up.
    bool settled()
    {
        const FavoriteState &s = bloc()->state();
        return !s.loading && !s.loadingMore && !s.refreshing;
    }

    // Loads page 1 and waits for its end.
    void loadFirstPage(const QString &language = QStringLiteral("en"))
    {
        // Needs at least one favourite, because the wait below ends only on a non-empty list. On
        // failure ASSERT_TRUE leaves just this helper, and the calling test continues.
        bloc()->add(FavoriteHasLoginEvent { language });
        ASSERT_TRUE(waitFor([&] { return settled() && !bloc()->state().anime.isEmpty(); }));
    }
};

TEST_F(FavoriteBlocTest, SignedOutTheHolderSendsNoRequest)
{
    bloc()->add(FavoriteHasLoginEvent { QStringLiteral("en") });
    QCoreApplication::processEvents();
    // Gives pending events and a login query time to finish, so that the empty request log is not
    // merely a request still to come.
    wait(auth->hasLogin());
    EXPECT_FALSE(bloc()->state().hasLogin);
    EXPECT_FALSE(bloc()->state().loading);
    EXPECT_TRUE(favoriteRequests().isEmpty());
}

TEST_F(FavoriteBlocTest, SignedInItLoadsPageByPageWithTheToken)
{
    // The 25 titles exceed one page: page 1 brings 20 and page 2 the remaining 5.
    const QString token = signInWithFavorites(25);
    loadFirstPage(QStringLiteral("fa"));
    // A copy, so the checks look at one moment. It has to be taken again once page 2 has landed.
    FavoriteState state = bloc()->state();
    EXPECT_TRUE(state.hasLogin);
    EXPECT_EQ(state.lang, QStringLiteral("fa"));
    EXPECT_EQ(state.anime.size(), 20);
    // The titles were added from a25 down to a1 and the service lists the newest first, which puts
    // a1 on top.
    EXPECT_EQ(state.anime.first().anime.id, QStringLiteral("a1"));
    EXPECT_TRUE(state.hasNextPage);
    EXPECT_FALSE(state.error);
    ASSERT_EQ(favoriteTargets(), QStringList { "favorites?lang=fa&page=1" });
    EXPECT_EQ(favoriteRequests().first().header("Authorization"), "Bearer " + token.toUtf8());

    bloc()->add(FavoriteNextPageEvent {});
    // The flag is already up when add() returns. That is why the next wait can rely on settled()
    // alone without passing on the state from before the load.
    EXPECT_TRUE(bloc()->state().loadingMore);
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    state = bloc()->state();
    EXPECT_EQ(state.anime.size(), 25);
    EXPECT_FALSE(state.hasNextPage);
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=fa&page=2"));

    // After the last page a next page sends nothing.
    bloc()->add(FavoriteNextPageEvent {});
    QCoreApplication::processEvents();
    EXPECT_EQ(favoriteRequests().size(), 2);
}

TEST_F(FavoriteBlocTest, APageWithoutResultsFailsTheLoad)
{
    signInWithFavorites(3);
    // The answer arrives but lacks its results, and this must count as a failure, not as an empty
    // list.
    favorites->faults["list"].withoutResults = true;
    bloc()->add(FavoriteHasLoginEvent { QStringLiteral("en") });
    // The wait leaves out settled(), so the check below demands that loading is already down when
    // the error appears.
    ASSERT_TRUE(waitFor([&] { return bloc()->state().error.has_value(); }));
    const FavoriteState &state = bloc()->state();
    EXPECT_FALSE(state.loading);
    EXPECT_TRUE(state.anime.isEmpty());
    EXPECT_FALSE(state.hasNextPage);
}

TEST_F(FavoriteBlocTest, AFailedRefreshKeepsTheList)
{
    signInWithFavorites(3);
    loadFirstPage();
    // Set only after page 1 is in, otherwise the first load would fail and there would be no list
    // to keep.
    favorites->faults["list"].errorStatus = 500;
    bloc()->add(FavoriteRefreshEvent { QStringLiteral("en") });
    // The state is settled before the refresh starts as well, so the error is what shows that the
    // refresh has ended.
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().error.has_value(); }));
    EXPECT_EQ(bloc()->state().anime.size(), 3);
}

// Two favourite changes on the detail page in quick succession: the second refresh stops the
// first, whose answer never lands, and the list is the service's last answer.
TEST_F(FavoriteBlocTest, TwoQuickRefreshesEndWithTheNewestListAndNoFlagSet)
{
    const QString token = signInWithFavorites(3);
    loadFirstPage();
    favorites->faults["list"].stall = true;
    bloc()->add(FavoriteRefreshEvent { QStringLiteral("en") });
    // The first refresh must have reached the service before the second is added, or there would
    // be no running request to stop.
    ASSERT_TRUE(waitFor([&] { return service.openStalledConnections() == 1; }));
    EXPECT_TRUE(bloc()->state().refreshing);

    favorites->faults.clear();
    // The extra title tells the answers apart: the list had 3 entries, so a size of 4 can only
    // come from the second refresh.
    favorites->add(favorites->viewerOf(token), QStringLiteral("a9"));
    bloc()->add(FavoriteRefreshEvent { QStringLiteral("en") });
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().anime.size() == 4; }));
    const FavoriteState &state = bloc()->state();
    EXPECT_EQ(animeIds(state.anime), (QStringList { "a9", "a1", "a2", "a3" }));
    EXPECT_FALSE(state.error);
    // The stopped request was aborted, not left to run into its time-out.
    EXPECT_TRUE(waitFor([&] { return service.openStalledConnections() == 0; }));
    // Page 1, the stopped refresh and the second refresh. The stopped one counts because the
    // service had received it.
    EXPECT_EQ(favoriteRequests().size(), 3);
}

TEST_F(FavoriteBlocTest, TwoQuickRequestsEndWithTheNewerLanguage)
{
    signInWithFavorites(3);
    // No page has been loaded here, so the overlap is between two first loads rather than two
    // refreshes.
    favorites->faults["list"].stall = true;
    bloc()->add(FavoriteRequestEvent { QStringLiteral("fa") });
    ASSERT_TRUE(waitFor([&] { return service.openStalledConnections() == 1; }));
    favorites->faults.clear();
    bloc()->add(FavoriteRequestEvent { QStringLiteral("en") });
    // The list starts empty, so 3 entries mean that the newer request has been answered.
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().anime.size() == 3; }));
    EXPECT_EQ(bloc()->state().lang, QStringLiteral("en"));
    EXPECT_FALSE(bloc()->state().error);
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=en&page=1"));
}

// A refresh while a further page loads: the page stops without an error and the refresh loads
// page 1 itself instead of answering with what was gathered.
TEST_F(FavoriteBlocTest, ARefreshStopsARunningNextPageWithoutError)
{
    signInWithFavorites(25);
    loadFirstPage();
    favorites->faults["list"].stall = true;
    bloc()->add(FavoriteNextPageEvent {});
    ASSERT_TRUE(waitFor([&] { return service.openStalledConnections() == 1; }));
    favorites->faults.clear();
    bloc()->add(FavoriteRefreshEvent { QStringLiteral("en") });
    // The list holds 20 entries before and after the refresh, so its size proves nothing. The
    // third request does: page 1, the stalled page 2, then the refresh.
    ASSERT_TRUE(waitFor([&] { return settled() && favoriteRequests().size() == 3; }));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    const FavoriteState &state = bloc()->state();
    EXPECT_FALSE(state.error);
    EXPECT_EQ(state.anime.size(), 20);
    EXPECT_TRUE(state.hasNextPage);
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=en&page=1"));

    // The page counter was left where it was: the next page is page 2 again.
    bloc()->add(FavoriteNextPageEvent {});
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().anime.size() == 25; }));
    // Had the stopped load moved the counter on, this request would ask for page 3 and the 5
    // remaining titles would be skipped.
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=en&page=2"));
}

TEST_F(FavoriteBlocTest, RetryAsksForTheNextPageOrPageOne)
{
    signInWithFavorites(25);
    loadFirstPage();
    favorites->faults["list"].errorStatus = 500;
    bloc()->add(FavoriteNextPageEvent {});
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().error.has_value(); }));
    // A failed further page leaves the entries already gathered in place.
    EXPECT_EQ(bloc()->state().anime.size(), 20);
    favorites->faults.clear();
    // With true the retry repeats the next page, so the 5 missing entries join the 20 on hand.
    bloc()->add(FavoriteRetryEvent { QStringLiteral("en"), true });
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().anime.size() == 25; }));
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=en&page=2"));

    // With false the retry starts over at page 1 in the given language. The list shrinks from 25
    // to 20 entries, which shows that it is replaced and not added to.
    bloc()->add(FavoriteRetryEvent { QStringLiteral("fa"), false });
    ASSERT_TRUE(waitFor([&] { return settled() && bloc()->state().anime.size() == 20; }));
    EXPECT_EQ(favoriteTargets().last(), QStringLiteral("favorites?lang=fa&page=1"));
}

TEST(FavoriteStateTest, CopyKeepsUnnamedFieldsAndClearErrorWins)
{
    FavoriteState state;
    // One default entry is enough to tell a kept list from one reset to empty.
    state.anime = { FavoriteModel {} };
    state.lang = QStringLiteral("fa");
    state.error = ZuvoException::custom(QStringLiteral("e"), QStringLiteral("f"));
    FavoriteState::Changes changes;
    changes.loading = true;
    changes.error = ZuvoException::custom(QStringLiteral("x"), QStringLiteral("y"));
    // The old state has an error and the changes bring another. With clearError set neither may
    // survive, whatever the error field holds.
    changes.clearError = true;
    const FavoriteState next = state.copyWith(changes);
    EXPECT_TRUE(next.loading);
    EXPECT_FALSE(next.error);
    EXPECT_EQ(next.anime.size(), 1);
    EXPECT_EQ(next.lang, QStringLiteral("fa"));
}

} // namespace zuvo::test
