// The detail page's service calls against the fake service: paths, headers, cache use, the
// repository's own failures, the rating reader and the offline copy.
#include "anime_detail/anime_detail_fixture.h"
#include "core/model/cover_host.h"

namespace zuvo::test {

// Each case parses one answer and compares the four fields read from it. A number may arrive as
// text, so "8" gives a score of 8, and a key that is absent or holds no number leaves its field
// empty instead of zero.
TEST(UserRatingStatusModelTest, ReadsTheFirstPresentKeyOfEachList)
{
    struct Case
    {
        const char *json;
        bool hasRated;
        std::optional<double> score;
        std::optional<qint64> ratingId;
        std::optional<double> animeScore;
    };
    // In the first case no flag is sent, yet hasRated is true because a score was found. In the
    // last two, "score" holds "abc", so "my_score" is not tried, and the text "true" does not
    // count as a true flag. A null does count as absent: with "score" null inside the rating
    // object, its "rating" of 4 is taken, and its own id 3 wins over the outer "rating_id" 8.
    const Case cases[] = {
        { R"({"rating": {"value": "8"}, "average_score": 7.45})", true, 8, std::nullopt, 7.45 },
        { R"({"has_rated": false})", false, std::nullopt, std::nullopt, std::nullopt },
        { R"({"rated": true})", true, std::nullopt, std::nullopt, std::nullopt },
        // Only the first present key is read: "final" is not consulted after "anime_score".
        { R"({"anime_score": "n/a", "final": 7.1, "anime": {"score": 6.5}})", false, std::nullopt,
            std::nullopt, 6.5 },
        { R"({"anime_score": "n/a", "final": 7.1, "rating": {"final": 5.5}})", false, std::nullopt,
            std::nullopt, 5.5 },
        // A rating that is no object: the answer's own keys only.
        { R"({"rating": 9, "user_score": 6, "id": "12"})", true, 6, 12, std::nullopt },
        { R"({"rating": {"score": null, "rating": 4, "id": 3}, "rating_id": 8})", true, 4, 3,
            std::nullopt },
        { R"({"score": "abc", "my_score": 5})", false, std::nullopt, std::nullopt, std::nullopt },
        { R"({"has_rating": "true"})", false, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        // The parsed text is streamed into each expectation, since the loop gives no other hint of
        // which case failed.
        const UserRatingStatusModel model = UserRatingStatusModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(model.hasRated, c.hasRated) << c.json;
        EXPECT_EQ(model.score, c.score) << c.json;
        EXPECT_EQ(model.ratingId, c.ratingId) << c.json;
        EXPECT_EQ(model.animeScore, c.animeScore) << c.json;
    }
}

class AnimeDetailDataTest : public AnimeDetailFixture
{
};

TEST_F(AnimeDetailDataTest, IdsReachTheServiceAsOneSegment)
{
    // Put raw into an address, these would split the path, start a query or a fragment, or climb
    // to another route. "a%2Fb" must have its percent sign escaped again, or it would arrive as
    // "a/b". Three dots are an ordinary name, unlike one or two.
    const QStringList ids { "a/b", "a?x=1", "a#top", "a/../../favorites", "two words",
        QString::fromUtf8("انیمه"), "a%2Fb", "..." };
    for (const QString &id : ids) {
        // The sample stands under each id in turn with its own id replaced, so the check on the
        // returned id tells the answers apart.
        QJsonObject answer = *fake::sampleAnimeDetail("a1", "en", "zuvo.example");
        answer.insert("id", id);
        detail->extraDetails.insert(id, answer);
    }
    // Signed in, the detail call does not use the response cache, so each id has to reach the
    // service.
    signIn();
    for (const QString &id : ids) {
        const DataState<AnimeDetailModel> result
            = wait(repository()->animeDetail(id, QStringLiteral("en")));
        ASSERT_TRUE(result.isSuccess()) << id.toStdString();
        EXPECT_EQ(result.data().id, id);
        ASSERT_TRUE(wait(repository()->getUserRating(id)).isSuccess()) << id.toStdString();
    }
    // The service's decoded ids must match in order and number, one detail call for each id.
    EXPECT_EQ(detail->detailIds, ids);
    for (const fake::FakeRequest &request : requestsTo("anime/"))
        EXPECT_TRUE(request.target.endsWith("?lang=en") || request.target.endsWith("/my_rating"))
            << request.target.constData();
    // Nothing went anywhere else.
    EXPECT_EQ(service.requests().size(), requestsTo("anime/").size());
}

// Dot segments cannot stay one segment (the address parser folds them): refused unsent.
TEST_F(AnimeDetailDataTest, DotIdsAreRefusedWithoutARequest)
{
    // The empty id is refused like the two dot segments, as it would leave no segment at all.
    for (const QString &id : { QStringLiteral("."), QStringLiteral(".."), QString() }) {
        const DataState<AnimeDetailModel> result = wait(repository()->animeDetail(id, "en"));
        ASSERT_TRUE(result.isFailed());
        EXPECT_EQ(result.error().errorCode, QStringLiteral("invalid_identifier"));
        // Removal starts from an anime id too, so it must refuse before it looks up the favourite.
        // The empty request list below covers both calls.
        EXPECT_TRUE(wait(repository()->removeFromFavoriteByAnimeId(id)).isFailed());
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AnimeDetailDataTest, TheCoverMovesToTheImageMirror)
{
    const DataState<AnimeDetailModel> result
        = wait(repository()->animeDetail(QStringLiteral("a5"), QStringLiteral("fa")));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data().coverImage,
        QStringLiteral("https://%1/images/covers/a5.png")
            .arg(imageMirrorLabel() + QStringLiteral(".zuvo.example")));
    // The expected address above is built from this same label, so it would follow a changed label
    // unnoticed. This line pins the value.
    EXPECT_EQ(imageMirrorLabel(), QStringLiteral("m1"));
}

TEST_F(AnimeDetailDataTest, SignedOutTheDetailHasNoTokenAndAStaleAnswerStandsIn)
{
    // This first success is what fills the cache for the second call.
    ASSERT_TRUE(wait(repository()->animeDetail("a6", "en")).isSuccess());
    EXPECT_FALSE(requestsTo("anime/").last().header("Authorization").size());
    // From here on the service gives no answer, so a success can come only from the kept one.
    detail->faults["detail"].drop = true;
    const DataState<AnimeDetailModel> stale = wait(repository()->animeDetail("a6", "en"));
    ASSERT_TRUE(stale.isSuccess());
    EXPECT_EQ(stale.data().id, QStringLiteral("a6"));
}

TEST_F(AnimeDetailDataTest, SignedInTheDetailBypassesTheCache)
{
    signIn();
    const QString token = *wait(auth->getAccessToken());
    ASSERT_TRUE(wait(repository()->animeDetail("a6", "en")).isSuccess());
    EXPECT_EQ(requestsTo("anime/").last().header("Authorization"), "Bearer " + token.toUtf8());
    // The same fault as in the signed-out test, with the opposite result: although this title was
    // just loaded, no kept answer may replace the failed call.
    detail->faults["detail"].drop = true;
    EXPECT_TRUE(wait(repository()->animeDetail("a6", "en")).isFailed());
}

TEST_F(AnimeDetailDataTest, FavouriteCallsCarryTheTokenOrNull)
{
    const DataState<FavoriteStatusModel> signedOut
        = wait(repository()->getFavoriteStatus(QStringLiteral("a1")));
    ASSERT_TRUE(signedOut.isFailed());
    // Without a token the header is still sent, with the word "null" in the token's place.
    EXPECT_EQ(requestsTo("favorites/status/").last().header("Authorization"), "Bearer null");
    EXPECT_EQ(signedOut.error().errorCode, QStringLiteral("not_authenticated"));

    signIn();
    DataState<FavoriteStatusModel> status = wait(repository()->getFavoriteStatus("a1"));
    ASSERT_TRUE(status.isSuccess());
    EXPECT_FALSE(status.data().isFavorite);
    EXPECT_FALSE(status.data().favoriteId);

    const DataState<FavoriteStatusModel> added = wait(repository()->addToFavorite("a1"));
    ASSERT_TRUE(added.isSuccess());
    EXPECT_TRUE(added.data().isFavorite);
    // The prefix also matches the status calls made before, so it is the position as the latest
    // request that picks out the add.
    EXPECT_EQ(requestsTo("favorites").last().jsonBody().value("anime_id"), QJsonValue("a1"));
    // Reading the status again shows that the service stored the favourite under the id that the
    // add returned.
    status = wait(repository()->getFavoriteStatus("a1"));
    EXPECT_EQ(status.data().favoriteId, added.data().favoriteId);

    ASSERT_TRUE(wait(repository()->removeFromFavoriteByAnimeId("a1")).isSuccess());
    EXPECT_EQ(requestsTo("favorites/").last().method, "DELETE");
    // The caller passes the anime id, but the address carries the favourite's own number, which is
    // why removal depends on a status lookup.
    EXPECT_EQ(requestsTo("favorites/").last().target,
        "/api/v1/favorites/" + QByteArray::number(*added.data().favoriteId));
}

TEST_F(AnimeDetailDataTest, RemovingANonFavouriteSendsNoDelete)
{
    signIn();
    const DataState<bool> removed = wait(repository()->removeFromFavoriteByAnimeId("a2"));
    ASSERT_TRUE(removed.isFailed());
    // The lookup itself succeeds and finds no favourite, so this text comes from the repository.
    EXPECT_EQ(removed.error().error, QStringLiteral("Favorite not found"));
    // The lookup is expected among the requests, so the list is searched for the method and not
    // required to be empty.
    for (const fake::FakeRequest &request : service.requests())
        EXPECT_NE(request.method, "DELETE");
}

TEST_F(AnimeDetailDataTest, AnAddAnsweredWithAFalseFlagFails)
{
    signIn();
    detail->addAnswersFalse = true;
    const DataState<FavoriteStatusModel> added = wait(repository()->addToFavorite("a3"));
    ASSERT_TRUE(added.isFailed());
    EXPECT_EQ(added.error().error, QStringLiteral("Failed to add to favorite"));
    // This failure has a text but no error code, so code that handles errors must cope with an
    // empty errorCode.
    EXPECT_FALSE(added.error().errorCode);
}

TEST_F(AnimeDetailDataTest, RatingsRoundTripAndAnEmptyRemovalMeansNotRated)
{
    signIn();
    DataState<UserRatingStatusModel> rating = wait(repository()->getUserRating("a4"));
    ASSERT_TRUE(rating.isSuccess());
    EXPECT_FALSE(rating.data().hasRated);
    rating = wait(repository()->submitUserRating("a4", 8.5));
    ASSERT_TRUE(rating.isSuccess());
    EXPECT_EQ(rating.data().score, 8.5);
    // This tests that an average came back with the answer, not what its value is.
    EXPECT_TRUE(rating.data().animeScore);
    EXPECT_EQ(requestsTo("anime/a4/rate").last().jsonBody().value("score").toDouble(), 8.5);
    rating = wait(repository()->removeUserRating("a4"));
    ASSERT_TRUE(rating.isSuccess());
    // The whole model is compared, so a leftover score of 8.5 or an old rating id would fail here
    // as well as a wrong flag.
    EXPECT_EQ(rating.data(), UserRatingStatusModel::notRated());
}

TEST_F(AnimeDetailDataTest, TheOfflineCopyHoldsBothLanguages)
{
    const DataState<AnimeDetailDlModel> copy = wait(repository()->animeDetailCatch("a8"));
    ASSERT_TRUE(copy.isSuccess());
    EXPECT_EQ(copy.data().id, QStringLiteral("a8"));
    // Two different names show that both language versions were fetched and merged into one
    // record.
    EXPECT_NE(copy.data().name, copy.data().nameFA);
    EXPECT_TRUE(copy.data().cover.contains(u"//m1."));
    // The record may reach the box after the call has returned, hence the wait before it is read
    // back.
    ASSERT_TRUE(waitFor([] { return HiveBoxes::animeDetailDl().containsKey("a8"); }));
    EXPECT_EQ(HiveBoxes::animeDetailDl().get("a8").value<AnimeDetailDlModel>(), copy.data());

    // Only the Persian half fails. The copy is all or nothing, so the English half that can still
    // be loaded must not be stored alone.
    detail->faults["detail/fa"].errorStatus = 500;
    EXPECT_TRUE(wait(repository()->animeDetailCatch("a9")).isFailed());
    EXPECT_FALSE(HiveBoxes::animeDetailDl().containsKey("a9"));
}

} // namespace zuvo::test
