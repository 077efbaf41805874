// A season's episode list against the fake service: the data source and repository (the whole
// list or nothing, thumbnails moved off mirror 3) and the holder (the newest request wins,
// silent reloads keep the list).
#include "build_config.h"
#include "core/model/cover_host.h"
#include "core/security/media_link_decryptor.h"
#include "features/episodes/bloc/episode_bloc.h"
#include "progress/progress_fixture.h"
#include "support/fake_service/media_routes.h"
#include "support/wait.h"

namespace zuvo::test {

// Each test gets a fresh EpisodeBloc on the fixture's repository, and the state after each change
// signal is kept in states, so that passing states can be checked as well as the last one.
class EpisodeBlocTest : public ProgressFixture
{
protected:
    // Hides the base class's function of the same name, so it has to call that one itself.
    static void SetUpTestSuite()
    {
        // The fixture's own boxes folder, away from the user's and other test processes'.
        ProgressFixture::SetUpTestSuite();
        wait(MediaLinkDecryptor::init(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)));
    }

    void SetUp() override
    {
        ProgressFixture::SetUp();
        media = fake::registerMediaRoutes(service); // the development key of assets/.env
        media->mirrorLabels
            = { ZUVO_MIRROR_1, ZUVO_MIRROR_2, ZUVO_MIRROR_3, ZUVO_MIRROR_4, ZUVO_MIRROR_5 };
        bloc = std::make_shared<EpisodeBloc>(repository());
        QObject::connect(bloc.get(), &BlocBase::changed, [this] { states << bloc->state(); });
    }
    void TearDown() override
    {
        // The bloc is closed and released before the base tears down what its repository runs on.
        bloc->close();
        bloc.reset();
        ProgressFixture::TearDown();
    }

    // An absent list and an empty one both give an empty result, so tests that care about the
    // difference check has_value themselves.
    static QStringList ids(const std::optional<QList<AnimeEpisodeModel>> &list)
    {
        QStringList out;
        for (const AnimeEpisodeModel &episode : list.value_or(QList<AnimeEpisodeModel> {}))
            out << episode.id;
        return out;
    }

    // Waits for a new request as well as for loading to be false, because a silent request does
    // not show loading and the second condition alone would hold at once. For a silent load it can
    // therefore return when the service has the request but before the answer is in the state.
    bool load(const QString &season, bool silent)
    {
        const qsizetype before = service.requests().size();
        bloc->add(EpisodeRequestEvent { season, QStringLiteral("en"), silent });
        return QTest::qWaitFor(
            [&] { return service.requests().size() > before && !bloc->state().loading; }, 30000);
    }

    std::shared_ptr<fake::MediaFakeState> media;
    std::shared_ptr<EpisodeBloc> bloc;
    QList<EpisodeState> states;
};

TEST_F(EpisodeBlocTest, ListArrivesDecryptedWithTokenQueryAndThumbnailsOffMirrorThree)
{
    session->setSignedIn(true, QStringLiteral("tok-1"));
    const DataState<QList<AnimeEpisodeModel>> result
        = wait(repository()->episodes(QStringLiteral("s1"), QStringLiteral("fa")));
    ASSERT_TRUE(result.isSuccess());
    ASSERT_EQ(ids(result.data()), (QStringList { "s1-e1", "s1-e2", "s1-e3" }));
    const AnimeEpisodeModel &first = result.data().first();
    EXPECT_TRUE(first.qualities.hasAny());
    EXPECT_TRUE(first.watchProgress);
    // The host must begin with the image mirror's label, directly after the two slashes and ended
    // by a dot; the next check rules out mirror 3.
    EXPECT_TRUE(
        first.thumbnailUrl.contains(QStringLiteral("//") + imageMirrorLabel() + QLatin1Char('.')))
        << first.thumbnailUrl.toStdString();
    EXPECT_FALSE(first.thumbnailUrl.contains(QStringLiteral("//") + mirrorHost(3)));
    const fake::FakeRequest &request = service.requests().last();
    EXPECT_EQ(request.query.queryItemValue("season"), QStringLiteral("s1"));
    EXPECT_EQ(request.query.queryItemValue("lang"), QStringLiteral("fa"));
    EXPECT_EQ(request.header("authorization"), QByteArray("Bearer tok-1"));
}

TEST_F(EpisodeBlocTest, ThumbnailElsewhereStaysAndSeasonIdIsOneQueryValue)
{
    // Unescaped, this id would split the query into season=a and b=c; as one value it must come
    // back whole.
    media->cannedSeasons.insert(QStringLiteral("a&b=c"),
        QJsonArray { QJsonObject { { "id", "x1" }, { "season_id", "a&b=c" }, { "season_number", 1 },
            { "episode_number", 1 }, { "thumbnail_url", "https://cdn.other.example/t/x1.jpg" } } });
    const DataState<QList<AnimeEpisodeModel>> result
        = wait(repository()->episodes(QStringLiteral("a&b=c"), QStringLiteral("en")));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(
        result.data().first().thumbnailUrl, QStringLiteral("https://cdn.other.example/t/x1.jpg"));
    EXPECT_EQ(service.requests().last().query.queryItemValue("season"), QStringLiteral("a&b=c"));
    // Signed out: no header at all.
    EXPECT_TRUE(service.requests().last().header("authorization").isEmpty());
}

TEST_F(EpisodeBlocTest, OneBadElementFailsTheWholeList)
{
    struct Case
    {
        const char *name;
        QJsonArray list;
    };
    // In the first case a good element stands before the bad one, so a parser that skipped bad
    // elements or stopped at them would return one episode instead of failing.
    const QList<Case> cases {
        { "element not an object",
            QJsonArray { QJsonObject { { "id", "ok" }, { "season_id", "c" }, { "season_number", 1 },
                             { "episode_number", 1 } },
                42 } },
        { "required field missing", QJsonArray { QJsonObject { { "id", "x" } } } },
    };
    for (const Case &c : cases) {
        media->cannedSeasons.insert(QStringLiteral("c"), c.list);
        const DataState<QList<AnimeEpisodeModel>> result
            = wait(repository()->episodes(QStringLiteral("c"), QStringLiteral("en")));
        EXPECT_TRUE(result.isFailed()) << c.name;
    }
    EXPECT_TRUE(
        wait(repository()->episodes(QStringLiteral("broken"), QStringLiteral("en"))).isFailed());
    EXPECT_TRUE(
        wait(repository()->episodes(QStringLiteral("failing"), QStringLiteral("en"))).isFailed());
}

TEST_F(EpisodeBlocTest, ProgressPathCarriesTheIdAsOneSegment)
{
    session->setSignedIn(true, QStringLiteral("tok"));
    // The space becomes %20 and the question mark %3F; left as it is, the question mark would end
    // the path and start the query, and the path would lose its /progress.
    EXPECT_TRUE(wait(repository()->sendWatchProgress(QStringLiteral("e 1?x"), { 0, 5 })));
    EXPECT_EQ(service.requests().last().target, QByteArray("/api/v1/episodes/e%201%3Fx/progress"));
}

TEST_F(EpisodeBlocTest, SecondSeasonAnsweredFirstLeavesOnlyTheLastList)
{
    bloc->add(EpisodeRequestEvent { QStringLiteral("slow"), QStringLiteral("en"), false });
    bloc->add(EpisodeRequestEvent { QStringLiteral("s1"), QStringLiteral("en"), false });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().loading; }, 30000));
    // Long enough for the slow answer, had it not been aborted.
    QTest::qWait(600);
    EXPECT_EQ(ids(bloc->state().episodesUp), (QStringList { "s1-e1", "s1-e2", "s1-e3" }));
    // The final list could be right even after a late answer had flashed by, so all recorded
    // states are searched for rows of the slow season.
    for (const EpisodeState &state : states)
        for (const QString &id : ids(state.episodesUp))
            EXPECT_FALSE(id.startsWith(u"slow")) << id.toStdString();
}

// Each case starts from a visible load of s1, so listAfter shows what the second load did to three
// known rows: kept, replaced or removed.
TEST_F(EpisodeBlocTest, SilentAndVisibleOutcomes)
{
    struct Case
    {
        const char *name;
        bool silent;
        const char *season;
        bool showsLoading;
        QStringList listAfter;
        bool errorAfter;
    };
    const QStringList s1 { "s1-e1", "s1-e2", "s1-e3" };
    // The empty season has to stay last: the check right after the loop reads the state it leaves.
    const QList<Case> cases {
        { "silent success replaces and clears the error", true, "s1", false, s1, false },
        { "silent failure keeps the rows", true, "failing", false, s1, false },
        { "visible failure removes the rows", false, "failing", true, {}, true },
        { "empty season loads empty", false, "empty", true, {}, false },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(load(QStringLiteral("s1"), false)) << c.name;
        // Drops the states of the preparing load, which was a visible one and would spoil
        // sawLoading.
        states.clear();
        ASSERT_TRUE(load(QString::fromLatin1(c.season), c.silent)) << c.name;
        QCoreApplication::processEvents();
        bool sawLoading = false;
        for (const EpisodeState &state : states)
            sawLoading |= state.loading;
        EXPECT_EQ(sawLoading, c.showsLoading) << c.name;
        EXPECT_EQ(ids(bloc->state().episodesUp), c.listAfter) << c.name;
        EXPECT_EQ(bloc->state().errorUp.has_value(), c.errorAfter) << c.name;
    }
    // An empty season is a list, not an absent one.
    EXPECT_TRUE(bloc->state().episodesUp.has_value());
    // A silent success after a visible failure clears the error.
    ASSERT_TRUE(load(QStringLiteral("failing"), false));
    ASSERT_TRUE(bloc->state().errorUp);
    ASSERT_TRUE(load(QStringLiteral("s1"), true));
    // A silent load may return before its answer is applied, so the list is awaited here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().episodesUp.has_value(); }, 30000));
    EXPECT_FALSE(bloc->state().errorUp);
}

} // namespace zuvo::test
