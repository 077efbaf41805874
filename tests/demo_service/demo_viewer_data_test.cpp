// What the local service keeps of a viewer (watched episodes, ratings, favourites) is the user's,
// not the token's: it survives a refresh and the next sign-in, and a new account starts with none.
#include "demo_service/demo_client.h"
#include "support/fake_service/fake_service.h"

#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

const QString kViewerSeason = QStringLiteral("a1-s1");
const QString kViewerEpisode = QStringLiteral("a1-s1-e4");
const QString kViewerTitle = QStringLiteral("a9");

class DemoViewerDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::registerAllRoutes(service);
        ASSERT_TRUE(service.start());
    }

    // The watched episodes of the season as the asker sees them: id and position.
    static QHash<QString, int> watched(DemoClient &asker)
    {
        QHash<QString, int> out;
        const QJsonArray episodes
            = asker.get("/api/v1/episodes?season=" + kViewerSeason + "&lang=en").json().toArray();
        for (const QJsonValue &episode : episodes)
            if (episode["watch_progress"].isObject())
                out.insert(episode["id"].toString(),
                    episode["watch_progress"]["position_seconds"].toInt());
        return out;
    }

    static int favoriteCount(DemoClient &asker)
    {
        return asker.get("/api/v1/favorites?lang=en&page=1").object().value("count").toInt(-1);
    }

    static bool hasRated(DemoClient &asker)
    {
        return asker.get("/api/v1/anime/" + kViewerTitle + "/my_rating")
            .object()
            .value("has_rated")
            .toBool();
    }

    // A new account made by sign-up without a phone, signed in.
    bool signUp(DemoClient &asker, const QString &username)
    {
        const QJsonObject answer = asker.call("POST", "/api/v1/auth/register",
                                            QJsonObject { { "username", username },
                                                { "email", username + "@zuvo.example" },
                                                { "password", "Fresh1234!" },
                                                { "first_name", "Fresh" }, { "last_name", "Face" } })
                                       .object();
        asker.token = answer.value("access").toString();
        return !asker.token.isEmpty();
    }

    fake::FakeService service;
};

TEST_F(DemoViewerDataTest, ProgressAndRatingsStayTheUsersThroughARefreshAndTheNextSignIn)
{
    DemoClient first(service);
    ASSERT_TRUE(first.signIn("freeview", "FreeView1!"));
    ASSERT_EQ(first.call("POST", "/api/v1/episodes/" + kViewerEpisode + "/progress",
                       QJsonObject { { "position_seconds", 60 }, { "watch_delta_seconds", 60 } })
                  .status,
        200);
    ASSERT_EQ(first.call("POST", "/api/v1/anime/" + kViewerTitle + "/rate",
                       QJsonObject { { "score", 8 } })
                  .status,
        200);
    ASSERT_EQ(first.call("POST", "/api/v1/favorites", QJsonObject { { "anime_id", "a12" } }).status,
        201);

    ASSERT_TRUE(first.refreshSession());
    DemoClient again(service);
    ASSERT_TRUE(again.signIn("freeview", "FreeView1!"));
    for (DemoClient *asker : { &first, &again }) {
        SCOPED_TRACE(asker == &first ? "after a refresh" : "signed in again");
        EXPECT_EQ(watched(*asker), (QHash<QString, int> { { kViewerEpisode, 60 } }));
        EXPECT_TRUE(hasRated(*asker));
        EXPECT_EQ(favoriteCount(*asker), 1);
    }

    // Another user signed in meanwhile: still only the first one's.
    DemoClient other(service);
    ASSERT_TRUE(other.signIn("nodate", "NoDate123!"));
    EXPECT_TRUE(watched(other).isEmpty());
    EXPECT_FALSE(hasRated(other));
    EXPECT_EQ(favoriteCount(other), 0);
    EXPECT_EQ(watched(first), (QHash<QString, int> { { kViewerEpisode, 60 } }));
}

// Only the demo account comes with favourites and watched episodes.
TEST_F(DemoViewerDataTest, ANewAccountStartsWithNothingWatchedAndNoFavourites)
{
    DemoClient demo(service);
    ASSERT_TRUE(demo.signIn("demo", "Demo1234!"));
    EXPECT_GT(favoriteCount(demo), 0);
    EXPECT_FALSE(watched(demo).isEmpty());

    DemoClient fresh(service);
    ASSERT_TRUE(signUp(fresh, QStringLiteral("brand_new")));
    EXPECT_EQ(favoriteCount(fresh), 0);
    EXPECT_TRUE(watched(fresh).isEmpty());
}

// Like every private route: no token, "null" and a token the service does not accept are refused,
// and nothing is filed.
TEST_F(DemoViewerDataTest, TheProgressRouteRefusesARequestWithoutAValidToken)
{
    DemoClient asker(service);
    const QJsonObject body { { "position_seconds", 30 }, { "watch_delta_seconds", 30 } };
    for (const QString &token :
        { QString(), QStringLiteral("null"), QStringLiteral("acc-9-x") }) {
        SCOPED_TRACE(token.toStdString());
        asker.token = token;
        EXPECT_EQ(
            asker.call("POST", "/api/v1/episodes/" + kViewerEpisode + "/progress", body).status,
            401);
    }
    ASSERT_TRUE(asker.signIn("freeview", "FreeView1!"));
    EXPECT_TRUE(watched(asker).isEmpty());
}

// The profile's rank names in the language the client asks in.
TEST_F(DemoViewerDataTest, RankNamesComeInTheRequestsLanguage)
{
    DemoClient asker(service);
    ASSERT_TRUE(asker.signIn("demo", "Demo1234!"));
    struct Case
    {
        QByteArray language;
        QString rank;
        QString next;
    };
    const Case cases[] = {
        { "fa-IR", QString::fromUtf8("اوتاکو"), QString::fromUtf8("استاد") },
        { "en-US", QStringLiteral("Otaku"), QStringLiteral("Sensei") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        asker.language = c.language;
        const QJsonObject user = asker.get("/api/v1/profile").object();
        EXPECT_EQ(user["rank"].toString(), c.rank);
        EXPECT_EQ(user["xp"]["current_rank"].toString(), c.rank);
        EXPECT_EQ(user["xp"]["next_rank"].toString(), c.next);
    }
}

// The detail page's backdrop is a horizontal picture of its own, sharp across a 1280-wide window
// at 200 %.
TEST_F(DemoViewerDataTest, ADetailPageHasAHorizontalCoverSharpAtTwiceTheDefaultWidth)
{
    DemoClient asker(service);
    const QJsonObject detail = asker.get("/api/v1/anime/" + kViewerTitle + "?lang=en").object();
    const QUrl wide(detail["cover_image_horizontal"].toString());
    ASSERT_TRUE(wide.isValid()) << detail["cover_image_horizontal"].toString().toStdString();
    EXPECT_NE(wide, QUrl(detail["cover_image"].toString()));
    const QImage picture = QImage::fromData(asker.get(wide.path()).bytes);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 2560);
    EXPECT_GT(picture.width(), picture.height());
}

} // namespace
