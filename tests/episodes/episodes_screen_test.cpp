// The episode list and its rows through the real route table against the fake service: the
// sign-in and premium gates, what the player and download routes receive, the downloaded-file
// choice, silent reloads on coming back, and the display rules of titles and labels.
#include "build_config.h"
#include "core/security/media_link_decryptor.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "features/episodes/bloc/episode_bloc.h"
#include "features/episodes/data/datasource/episode_datasource.h"
#include "features/episodes/data/repository/episode_repository.h"
#include "features/episodes/episodes_screen.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/player/data/settings/player_playback_settings.h"
#include "home/home_fixture.h"
#include "share/download_manager/download_manager.h"
#include "support/fake_service/media_routes.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace zuvo::test {

class EpisodesScreenTest : public HomeFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The fixture's own boxes folder, away from the user's and other test processes'.
        HomeFixture::SetUpTestSuite();
        wait(MediaLinkDecryptor::init(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)));
    }

    void SetUp() override
    {
        HomeFixture::SetUp();
        media = fake::registerMediaRoutes(service);
        media->mirrorLabels
            = { ZUVO_MIRROR_1, ZUVO_MIRROR_2, ZUVO_MIRROR_3, ZUVO_MIRROR_4, ZUVO_MIRROR_5 };
        HiveBoxes::premiumStatus().clear();
        HiveBoxes::taskDownloadManger().clear();
        DownloadedPlaybackSettings().setMode(DownloadedPlaybackMode::askEveryTime);
        downloads = std::make_shared<DownloadManagerIMPL>(client);
        ServiceLocator *locator = &sl();
        locator->registerSingleton<IDownloadManager>(downloads);
        locator->registerFactory<IEpisodeDatasource>(
            [this] { return std::make_shared<EpisodeDatasourceIMPL>(client, auth); });
        locator->registerFactory<IEpisodeRepository>([locator] {
            return std::make_shared<EpisodeRepositoryIMPL>(locator->get<IEpisodeDatasource>());
        });
        locator->registerFactory<EpisodeBloc>([locator] {
            return std::make_shared<EpisodeBloc>(locator->get<IEpisodeRepository>());
        });
    }

    static AnimeDetailModel anime(QList<AnimeSeasonModel> seasons = { { "s1", 1, true } })
    {
        AnimeDetailModel a;
        a.id = QStringLiteral("a3");
        a.title = QStringLiteral("Sky Garden");
        a.seasons = std::move(seasons);
        return a;
    }

    EpisodesScreen *open(const AnimeDetailModel &shown, const QString &language = "en")
    {
        router = openStubbedApp(language);
        wait(router->go(AppRouters::mainWrapperRouter().path));
        wait(router->push(AppRouters::animeEpisodesRouter().path, shown));
        EpisodesScreen *screen = nullptr;
        waitFor([&] { return (screen = screenOf<EpisodesScreen>(router)) != nullptr; });
        return screen;
    }

    // The real route table with the pages the list leads to (player, sign-in, download) as bare
    // labels: their own screens need services this fixture does not register.
    AppRouter *openStubbedApp(const QString &language)
    {
        host = new QWidget;
        host->resize(1200, 800);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new AppNavigator(host);
        layout->addWidget(navigator);
        ThemeController::install(host)->set(false, language);
        navigator->addObserver(&AppRouters::routeObserver());
        QHash<QString, AppRouter::Builder> builders = AppRouters::builders();
        for (const char *name : { "player", "login", "download" })
            builders.insert(
                QString::fromLatin1(name), [](const RouteState &state, RouteScope &) -> QWidget * {
                    return new QLabel(state.location);
                });
        auto *created = new AppRouter(
            RouteTable(AppRouters::routes()), builders, AppRouters::guard(), navigator, navigator);
        auto *refresh = new RouterRefresh(created);
        refresh->listenTo(auth->loginNotifier());
        refresh->listenTo(gate.get());
        created->setRefreshSignal(refresh);
        host->show();
        return created;
    }

    bool listed(EpisodesScreen *screen, int rows)
    {
        return screen->body() == screen->list() && screen->rows().size() == rows;
    }

    QList<fake::FakeRequest> episodeRequests() const
    {
        QList<fake::FakeRequest> out;
        for (const fake::FakeRequest &request : service.requests())
            if (request.path == u"/api/v1/episodes")
                out << request;
        return out;
    }

    ZuvoBottomSheet *openSheet()
    {
        ZuvoBottomSheet *sheet = nullptr;
        waitFor([&] {
            for (ZuvoBottomSheet *s : host->findChildren<ZuvoBottomSheet *>())
                if (!s->isFinished())
                    sheet = s;
            return sheet != nullptr;
        });
        return sheet;
    }

    template <typename W> static W *child(QWidget *in, const char *name)
    {
        return in ? in->findChild<W *>(QString::fromLatin1(name)) : nullptr;
    }

    void setPremium(std::optional<bool> premium)
    {
        if (premium)
            HiveBoxes::premiumStatus().put(BoxKey(0u), *premium);
        else
            HiveBoxes::premiumStatus().clear();
    }

    void storeTask(QString savePath, DownloadStatusEnum status)
    {
        DownloadTaskModel task;
        task.episodeId = QStringLiteral("s1-e1");
        task.animeId = QStringLiteral("a3");
        task.savePath = std::move(savePath);
        task.status = status;
        wait(downloads->saveTask(task));
        wait(downloads->loadFromDB());
    }

    std::shared_ptr<fake::MediaFakeState> media;
    std::shared_ptr<DownloadManagerIMPL> downloads;
    AppRouter *router = nullptr;
};

TEST_F(EpisodesScreenTest, DefaultSeasonAndCount)
{
    struct SeasonCase
    {
        QList<AnimeSeasonModel> seasons;
        QString expected;
    };
    const QList<SeasonCase> seasons {
        { { { "a", 2, false }, { "b", 1, false }, { "c", 1, false } }, "b" },
        { { { "a", 1, false }, { "b", 3, true }, { "c", 2, true } }, "b" },
    };
    for (const SeasonCase &c : seasons)
        EXPECT_EQ(EpisodesScreen::defaultSeason(anime(c.seasons))->id, c.expected);
    EXPECT_FALSE(EpisodesScreen::defaultSeason(anime({})));

    auto episode = [](qint64 number, std::optional<qint64> end = std::nullopt) {
        AnimeEpisodeModel e;
        e.episodeNumber = number;
        e.episodeNumberEnd = end;
        return e;
    };
    EXPECT_EQ(EpisodesScreen::episodesSize({ episode(4), episode(5, 6), episode(7) }), 4);
    EXPECT_EQ(EpisodesScreen::episodesSize({}), 0);
}

TEST_F(EpisodesScreenTest, ScrollToEndDecisions)
{
    struct Case
    {
        qreal offset, max, last;
        bool hint;
        std::optional<bool> show;
        bool remember;
    };
    const QList<Case> cases {
        { 0, 0, 0, false, false, true }, // cannot scroll: never shown
        { 0, 500, 0, false, true, true }, // first decision after a full load
        { 0, 50, 0, false, true, true }, // shown even with its end near
        { 420, 500, 0, true, false, true }, // within 100 of the end
        { 20, 500, 0, true, std::nullopt, false }, // small moves add up
        { 60, 500, 20, true, true, true }, // toward the end
        { 100, 500, 160, true, false, true }, // back
    };
    for (const Case &c : cases) {
        const auto d = EpisodesScreen::decideScroll(c.offset, c.max, c.last, c.hint);
        EXPECT_EQ(d.show, c.show) << c.offset << " " << c.max << " " << c.last;
        EXPECT_EQ(d.remember, c.remember) << c.offset << " " << c.max << " " << c.last;
    }
}

TEST_F(EpisodesScreenTest, TitlesLabelsAndResume)
{
    AnimeEpisodeModel e;
    e.episodeNumber = 4;
    e.seasonNumber = 2;
    e.episodeNumberEnd = 5;
    AnimeDetailModel series = anime();
    EXPECT_EQ(EpisodesItem::getTitle(e, series, false), QStringLiteral("Episode 4-5"));
    EXPECT_EQ(EpisodesItem::getTitle(e, series, true), QStringLiteral("قسمت 4-5"));
    EXPECT_EQ(EpisodesItem::playbackTitle(e, series, false),
        QStringLiteral("Sky Garden Season 2 Episode 4 to 5"));
    EXPECT_EQ(EpisodesItem::playbackTitle(e, series, true),
        QStringLiteral("Sky Garden فصل 2 قسمت 4 تا 5"));

    AnimeDetailModel cinema = anime();
    cinema.mediaFormat = QStringLiteral(" Movie ");
    cinema.title = QStringLiteral("  ");
    const QList<std::pair<QString, QString>> cinemaTitles {
        { "Ep. 12", "" },
        { "EPISODE 3", "" },
        { "قسمت ۱۲", "" },
        { "ep 3-4", "" },
        { "The Long Night", "The Long Night" },
        { "Episode of Light", "Episode of Light" },
    };
    for (const auto &[title, shown] : cinemaTitles) {
        e.title = title;
        EXPECT_EQ(EpisodesItem::getTitle(e, cinema, false), shown) << title.toStdString();
    }
    cinema.title = QStringLiteral(" Moon ");
    EXPECT_EQ(EpisodesItem::playbackTitle(e, cinema, true), QStringLiteral("Moon"));

    const QList<std::pair<qint64, QString>> labels { { 3725, "01:02:05" }, { 59, "00:59" },
        { 0, "00:00" }, { -1, "" }, { 3600, "01:00:00" } };
    for (const auto &[seconds, label] : labels)
        EXPECT_EQ(EpisodesItem::formatPositionLabel(seconds), label) << seconds;
    EXPECT_EQ(EpisodesItem::progressLabel({ 300, QStringLiteral("  "), 0 }), "05:00");
    EXPECT_EQ(EpisodesItem::progressLabel({ 300, QStringLiteral(" 5m "), 0 }), "5m");
}

TEST_F(EpisodesScreenTest, GatesBeforePlayAndDownload)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        std::optional<bool> premium;
        const char *title;
        const char *leadsTo;
    };
    const QList<Case> cases {
        { "signed out, premium", false, true, "Login Required", "/login" },
        { "signed out, absent", false, std::nullopt, "Login Required", "/login" },
        { "signed in, not premium", true, false, "Premium Required", "/mainWrapper/payment" },
        { "signed in, absent", true, std::nullopt, "Premium Required", "/mainWrapper/payment" },
    };
    for (const Case &c : cases) {
        for (bool download : { false, true }) {
            if (c.signedIn)
                signIn();
            else
                wait(auth->logout());
            setPremium(c.premium);
            EpisodesScreen *screen = open(anime());
            ASSERT_TRUE(screen) << c.name;
            ASSERT_TRUE(waitFor([&] { return listed(screen, 3); })) << c.name;
            EpisodesItem *row = screen->rows().first();
            detach(download ? row->onDownloadTap() : row->onRowPlayTap(), "test tap");
            ZuvoBottomSheet *sheet = openSheet();
            ASSERT_TRUE(sheet) << c.name;
            auto *title = child<ZuvoText>(sheet, "gateTitle");
            ASSERT_TRUE(title) << c.name;
            EXPECT_EQ(title->text(), QString::fromLatin1(c.title)) << c.name;
            auto *action = child<ZuvoContainedButton>(sheet, "gateAction");
            ASSERT_TRUE(action);
            QTest::mouseClick(action, Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] {
                return router->currentLocation().startsWith(QString::fromLatin1(c.leadsTo));
            })) << c.name
                << " at " << router->currentLocation().toStdString();
            delete host;
            host = nullptr;
        }
    }
}

TEST_F(EpisodesScreenTest, PremiumViewerReachesThePlayerWithItsArguments)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(anime());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return listed(screen, 3); }));
    // Episode 1 has 300 s of progress: well before the ending.
    detach(screen->rows().first()->onRowPlayTap(), "test play");
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }))
        << router->currentLocation().toStdString();
    const QUrlQuery query(QUrl(router->currentLocation()).query());
    EXPECT_EQ(query.queryItemValue("episodeId"), QStringLiteral("s1-e1"));
    EXPECT_EQ(query.queryItemValue("startPositionSeconds"), QStringLiteral("300"));
    EXPECT_EQ(query.queryItemValue("title", QUrl::FullyDecoded),
        QStringLiteral("Sky Garden Season 1 Episode 1"));

    // Back from the player: one silent request, no loading view, the rows stay.
    const qsizetype before = episodeRequests().size();
    router->pop();
    ASSERT_TRUE(waitFor([&] { return episodeRequests().size() == before + 1; }));
    EXPECT_EQ(screen->body(), screen->list());
    EXPECT_EQ(screen->rows().size(), 3);
}

TEST_F(EpisodesScreenTest, DownloadedFileChoice)
{
    signIn();
    setPremium(true);
    struct Case
    {
        const char *name;
        QString savePath;
        DownloadStatusEnum status;
        DownloadedPlaybackMode mode;
        bool local;
    };
    const QList<Case> cases {
        { "empty path", "", DownloadStatusEnum::completed, DownloadedPlaybackMode::offline, false },
        { "not completed", "/tmp/e1.mp4", DownloadStatusEnum::paused,
            DownloadedPlaybackMode::offline, false },
        { "stored offline", "/tmp/e1.mp4", DownloadStatusEnum::completed,
            DownloadedPlaybackMode::offline, true },
        { "stored online", "/tmp/e1.mp4", DownloadStatusEnum::completed,
            DownloadedPlaybackMode::online, false },
    };
    for (const Case &c : cases) {
        storeTask(c.savePath, c.status);
        DownloadedPlaybackSettings().setMode(c.mode);
        EpisodesScreen *screen = open(anime());
        ASSERT_TRUE(waitFor([&] { return listed(screen, 3); })) << c.name;
        detach(screen->rows().first()->onRowPlayTap(), "test play");
        ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }))
            << c.name;
        EXPECT_EQ(router->currentLocation().contains(u"localVideoPath"), c.local) << c.name;
        delete host;
        host = nullptr;
    }

    // Asking: the sheet dismissed with "Don't ask again" ticked stores nothing and opens nothing.
    storeTask(QStringLiteral("/tmp/e1.mp4"), DownloadStatusEnum::completed);
    DownloadedPlaybackSettings().setMode(DownloadedPlaybackMode::askEveryTime);
    EpisodesScreen *screen = open(anime());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 3); }));
    detach(screen->rows().first()->onRowPlayTap(), "test play");
    ZuvoBottomSheet *sheet = openSheet();
    ASSERT_TRUE(sheet);
    child<QCheckBox>(sheet, "dontAskAgain")->setChecked(true);
    sheet->dismiss();
    QTest::qWait(50);
    EXPECT_FALSE(router->currentLocation().startsWith(u"/player"));
    EXPECT_EQ(DownloadedPlaybackSettings().mode(), DownloadedPlaybackMode::askEveryTime);
    // Ticked and answered "offline": stored, and the file plays.
    detach(screen->rows().first()->onRowPlayTap(), "test play");
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    child<QCheckBox>(sheet, "dontAskAgain")->setChecked(true);
    QTest::mouseClick(child<ZuvoContainedButton>(sheet, "watchOffline"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }));
    EXPECT_TRUE(router->currentLocation().contains(u"localVideoPath"));
    EXPECT_EQ(DownloadedPlaybackSettings().mode(), DownloadedPlaybackMode::offline);
}

TEST_F(EpisodesScreenTest, EmptySeasonsAndFailures)
{
    // No seasons: header with 0, no season button, no request.
    EpisodesScreen *screen = open(anime({}));
    ASSERT_TRUE(screen);
    QTest::qWait(100);
    EXPECT_TRUE(episodeRequests().isEmpty());
    EXPECT_FALSE(screen->seasonButton());
    EXPECT_TRUE(screen->countChip()->config().text->startsWith(u"0 "));
    delete host;
    host = nullptr;

    // A visible failure shows the error view; "Try Again" asks again.
    AnimeDetailModel failing = anime({ { "failing", 1, true } });
    screen = open(failing);
    ASSERT_TRUE(waitFor([&] {
        return qobject_cast<ZuvoErrorState *>(screen->body()->findChild<ZuvoErrorState *>());
    }));
    EXPECT_EQ(episodeRequests().size(), 1);
    auto *error = screen->body()->findChild<ZuvoErrorState *>();
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return episodeRequests().size() == 2; }));
}

} // namespace zuvo::test
