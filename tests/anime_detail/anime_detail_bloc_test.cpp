// The detail page's holder against the fake service: the open sequence, the offline copy on the
// manual clock, language switches, superseded loads, favourites and ratings.
#include "anime_detail/anime_detail_fixture.h"

#include <QSignalSpy>

namespace zuvo::test {

// Records each state the bloc announces. The state it starts with is not in the list, since
// nothing was connected when it was set.
class AnimeDetailBlocTest : public AnimeDetailFixture
{
protected:
    void SetUp() override
    {
        AnimeDetailFixture::SetUp();
        bloc = sl().get<AnimeDetailBloc>();
        QObject::connect(bloc.get(), &BlocBase::changed, [this] { states << bloc->state(); });
    }
    void TearDown() override
    {
        // Closed and released before the base fixture's own teardown, the reverse of SetUp.
        bloc->close();
        bloc.reset();
        AnimeDetailFixture::TearDown();
    }

    // A detail can be in the state while the favourite and rating checks still run, so the tests
    // wait for both before they count requests.
    bool idle() const
    {
        const AnimeDetailState &s = bloc->state();
        return !s.loadingUp && !s.loadingFavorite && !s.loadingRating;
    }

    std::shared_ptr<AnimeDetailBloc> bloc;
    QList<AnimeDetailState> states;
};

TEST_F(AnimeDetailBlocTest, OpeningLoadsChecksAndStoresTheOfflineCopyLater)
{
    // Signed in, so the detail skips the response cache and every request reaches the service.
    signIn();
    // Loading is the starting state, so no extra state announces it: the first one recorded
    // already holds the detail.
    EXPECT_TRUE(bloc->state().loadingUp);
    bloc->add(AnimeDetailRequestEvent { "en", "a3" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));
    ASSERT_GE(states.size(), 3);
    EXPECT_FALSE(states.first().loadingUp);
    EXPECT_EQ(states.first().animeDetailUp->id, QStringLiteral("a3"));
    EXPECT_TRUE(states.at(1).loadingFavorite);
    EXPECT_EQ(requestsTo("favorites/status/a3").size(), 1);
    EXPECT_EQ(requestsTo("anime/a3/my_rating").size(), 1);
    EXPECT_TRUE(bloc->state().animeDetailUp->coverImage.contains(u"//m1."));

    const qsizetype before = states.size();
    // Emptied so that the list below holds just the requests made for the offline copy.
    detail->detailIds.clear();
    // The copy is due 600 ms after the load: nothing at 599, and one more millisecond starts it.
    clock->advance(std::chrono::milliseconds(599));
    EXPECT_TRUE(detail->detailIds.isEmpty());
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitFor([] { return HiveBoxes::animeDetailDl().containsKey("a3"); }));
    EXPECT_EQ(detail->detailIds, (QStringList { "a3", "a3" }));
    QStringList languages;
    // The question mark keeps anime/a3/my_rating out of the matches.
    for (const fake::FakeRequest &request : requestsTo("anime/a3?"))
        languages << request.query.queryItemValue("lang");
    // The page asked once in English; the copy then asked for English and Persian.
    EXPECT_EQ(languages, (QStringList { "en", "en", "fa" }));
    const auto copy = HiveBoxes::animeDetailDl().get("a3").value<AnimeDetailDlModel>();
    EXPECT_TRUE(copy.cover.contains(u"//m1."));
    EXPECT_EQ(states.size(), before);
}

TEST_F(AnimeDetailBlocTest, ClosingWithinTheDelayStoresNothing)
{
    bloc->add(AnimeDetailRequestEvent { "fa", "a4" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));
    // The checks run signed out too, and fail silently.
    EXPECT_EQ(requestsTo("favorites/status/a4").size(), 1);
    EXPECT_EQ(requestsTo("anime/a4/my_rating").size(), 1);
    EXPECT_FALSE(bloc->state().favorite);
    EXPECT_FALSE(bloc->state().errorFavorite);
    EXPECT_FALSE(bloc->state().errorRating);
    // 300 and 600 make 900 ms, past the 600 ms delay, so a timer that survived close would have
    // fired.
    clock->advance(std::chrono::milliseconds(300));
    bloc->close();
    clock->advance(std::chrono::milliseconds(600));
    // Gives a request started by mistake the chance to show up before the checks for absence.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("anime/a4?").size(), 1);
    EXPECT_FALSE(HiveBoxes::animeDetailDl().containsKey("a4"));
}

TEST_F(AnimeDetailBlocTest, ALanguageSwitchReplacesTheDetailWithoutLoading)
{
    bloc->add(AnimeDetailRequestEvent { "fa", "a5" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));
    const QString persian = bloc->state().animeDetailUp->title;
    // From here the list holds the states of the second load alone.
    states.clear();
    bloc->add(AnimeDetailRequestEvent { "en", "a5" });
    // The detail is read without a null check: the old one must stay in the state until the new
    // one replaces it.
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp->title != persian && idle(); }));
    for (const AnimeDetailState &state : states)
        EXPECT_FALSE(state.loadingUp);
    // One check for each of the two loads.
    EXPECT_EQ(requestsTo("favorites/status/a5").size(), 2);
}

// After a language switch a late answer of the older load must not bring the old language back.
TEST_F(AnimeDetailBlocTest, ASupersededLoadNeverReachesTheState)
{
    signIn();
    // Stalls the Persian answer, so the first load is still open when the English one starts.
    detail->faults["detail/fa"].stall = true;
    bloc->add(AnimeDetailRequestEvent { "fa", "a7" });
    // Waits until the service holds the request; otherwise the second load could replace the first
    // before it was sent.
    ASSERT_TRUE(waitFor([&] { return service.openStalledConnections() == 1; }));
    bloc->add(AnimeDetailRequestEvent { "en", "a7" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));
    // No open stall means the old request was cut off, not just ignored when it answered.
    EXPECT_TRUE(waitFor([&] { return service.openStalledConnections() == 0; }));
    EXPECT_FALSE(bloc->state().errorUp);
    // One round of checks and one offline copy: the stopped load added none.
    EXPECT_EQ(requestsTo("favorites/status/a7").size(), 1);
    // The offline copy asks for Persian too and would hang on the stall.
    detail->faults.clear();
    clock->advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(waitFor([] { return HiveBoxes::animeDetailDl().containsKey("a7"); }));
    // The stalled Persian request, the English one, and one of each for the copy.
    EXPECT_EQ(requestsTo("anime/a7?").size(), 4);
}

TEST_F(AnimeDetailBlocTest, AddingAndRemovingAFavouriteTellsTheFavouritesList)
{
    signIn();
    auto favoritesBloc = sl().get<FavoriteBloc>();
    bloc->add(AnimeDetailRequestEvent { "en", "a9" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));

    // The tab has not seen a signed-in user: the add makes it look.
    bloc->add(AnimeAddToFavoriteEvent { "a9", "en" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().favorite && idle(); }));
    EXPECT_TRUE(bloc->state().favoriteId);
    // The list loads on its own, so its state is waited for separately.
    ASSERT_TRUE(waitFor([&] {
        return favoritesBloc->state().hasLogin && !favoritesBloc->state().loading
            && favoritesBloc->state().anime.size() == 1;
    }));

    bloc->add(AnimeRemoveFromFavoriteEvent { "a9", "en" });
    ASSERT_TRUE(waitFor([&] { return !bloc->state().favorite && idle(); }));
    EXPECT_FALSE(bloc->state().favoriteId);
    ASSERT_TRUE(waitFor([&] {
        return !favoritesBloc->state().refreshing && favoritesBloc->state().anime.isEmpty();
    }));
    EXPECT_EQ(favoriteRequests().size(), 3) << "the add and two list pages";
}

TEST_F(AnimeDetailBlocTest, ANewScoreMovesTheAverageAndRemovalKeepsIt)
{
    signIn();
    bloc->add(AnimeDetailRequestEvent { "en", "a11" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));
    EXPECT_FALSE(bloc->state().userRating);
    // Dereferenced without a check, so the fake detail has to carry an average.
    const double before = *bloc->state().animeDetailUp->userScoreAvg;

    bloc->add(AnimeSubmitUserRatingEvent { "a11", 10 });
    ASSERT_TRUE(waitFor([&] { return bloc->state().userRating && idle(); }));
    EXPECT_EQ(bloc->state().userRating, 10.0);
    const double after = *bloc->state().animeDetailUp->userScoreAvg;
    EXPECT_NE(after, before);

    detail->emptyRatingRemoval = true;
    bloc->add(AnimeRemoveUserRatingEvent { "a11" });
    ASSERT_TRUE(waitFor([&] { return !bloc->state().userRating && idle(); }));
    // The average stays as the submit left it; it does not go back to the value before.
    EXPECT_EQ(bloc->state().animeDetailUp->userScoreAvg, after);
    EXPECT_FALSE(bloc->state().errorRating);
}

TEST_F(AnimeDetailBlocTest, AFailedSubmitKeepsTheOldScoreAndRecordsTheError)
{
    signIn();
    bloc->add(AnimeDetailRequestEvent { "en", "a12" });
    ASSERT_TRUE(waitFor([&] { return bloc->state().animeDetailUp && idle(); }));
    // Set once the detail has loaded, so that the submit is what fails.
    detail->faults["rate"].errorStatus = 500;
    bloc->add(AnimeSubmitUserRatingEvent { "a12", 6 });
    // idle() also demands that loadingRating ends after a failure.
    ASSERT_TRUE(waitFor([&] { return bloc->state().errorRating && idle(); }));
    EXPECT_FALSE(bloc->state().userRating);
}

TEST(AnimeDetailStateTest, CopyRules)
{
    AnimeDetailState state;
    // Filled with values unlike the defaults, so a field that is lost in a copy shows.
    state.favorite = true;
    state.favoriteId = 4;
    state.userRating = 7;
    state.errorFavorite = ZuvoException::custom("f", "f");
    // Every copy not naming loadingUp ends loading; unnamed fields stay.
    AnimeDetailState next = state.copyWith({});
    EXPECT_FALSE(next.loadingUp);
    EXPECT_TRUE(next.favorite);
    EXPECT_EQ(next.favoriteId, 4);
    EXPECT_EQ(next.userRating, 7.0);
    EXPECT_TRUE(next.errorFavorite);

    AnimeDetailState::Changes changes;
    changes.favoriteId = 9;
    next = state.copyWith(changes);
    EXPECT_EQ(next.favoriteId, 4) << "an id is only taken with updateFavoriteId";
    // With the flag an empty id is taken too, which is how an id is removed; without it an empty
    // one could not be told from an unset one.
    changes.updateFavoriteId = true;
    changes.favoriteId.reset();
    EXPECT_FALSE(state.copyWith(changes).favoriteId);

    // Each clear flag is paired with a new value to show that the flag wins; clearFavorite takes
    // the id with it.
    AnimeDetailState::Changes clear;
    clear.clearFavorite = true;
    clear.favorite = true;
    clear.clearRating = true;
    clear.updateUserRating = true;
    clear.userRating = 3;
    clear.clearErrorFavorite = true;
    clear.errorFavorite = ZuvoException::custom("g", "g");
    next = state.copyWith(clear);
    EXPECT_FALSE(next.favorite);
    EXPECT_FALSE(next.favoriteId);
    EXPECT_FALSE(next.userRating);
    EXPECT_FALSE(next.errorFavorite);

    AnimeDetailState::Changes error;
    error.errorUp = ZuvoException::custom("e", "e");
    next = state.copyWith(error).copyWith({});
    EXPECT_TRUE(next.errorUp) << "errorUp cannot be cleared";
}

} // namespace zuvo::test
