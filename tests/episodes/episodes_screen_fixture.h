/*
 * Prepares each episode-list test with fake routes, emptied boxes and registered services, then
 * offers helpers to open the list and see where a tap led. SetUp fills the state that the
 * factories and helpers share, so open() comes after it. open() shows the window, reaches the list
 * and sets router, which the query helpers read. A tap that reaches the player builds a label and
 * leaves the route's extra in playerExtra for lastPlayerInfo().
 */
#pragma once
// The episode list's screen through the real route table against the fake service, with the
// pages it leads to as bare labels.
#include "build_config.h"
#include "core/security/media_link_decryptor.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "features/episodes/bloc/episode_bloc.h"
#include "features/episodes/data/datasource/episode_datasource.h"
#include "features/episodes/data/repository/episode_repository.h"
#include "features/episodes/episodes_screen.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/episodes/widgets/episodes_loading_shimmer.h"
#include "home/home_fixture.h"
#include "share/download_manager/download_manager.h"
#include "share/playback/data/model/player_info.h"
#include "share/playback/data/repository/episode_playback_access.h"
#include "share/playback/data/settings/player_playback_settings.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/progress_routes.h"
#include "support/fake_service/sample_season_routes.h"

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
        // Waited for here, so the init has finished before the suite's first test starts.
        wait(MediaLinkDecryptor::init(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)));
    }

    void SetUp() override
    {
        HomeFixture::SetUp();
        media = fake::registerMediaRoutes(service);
        media->mirrorLabels
            = { ZUVO_MIRROR_1, ZUVO_MIRROR_2, ZUVO_MIRROR_3, ZUVO_MIRROR_4, ZUVO_MIRROR_5 };
        progress = fake::registerProgressRoutes(service);
        // Rows without a link, with links but no list, without a date.
        service.setEdgeCases(true);
        // The edge-case switch is read at this call, so it has to be set before the seasons are
        // added.
        fake::addSampleSeasons(*media, progress, service.edgeCases());
        HiveBoxes::premiumStatus().clear();
        HiveBoxes::taskDownloadManger().clear();
        // A test may leave another mode stored, and with "offline" a later tap on a downloaded row
        // would skip the question sheet.
        DownloadedPlaybackSettings().setMode(DownloadedPlaybackMode::askEveryTime);
        // One manager serves both storeTask() and the rows' checks, so a task stored by a test is
        // what a tap finds.
        downloads = std::make_shared<DownloadManagerIMPL>(client);
        ServiceLocator *locator = &sl();
        locator->registerSingleton<IDownloadManager>(downloads);
        locator->registerFactory<IEpisodeDatasource>(
            [this] { return std::make_shared<EpisodeDatasourceIMPL>(client, auth); });
        locator->registerFactory<IEpisodeRepository>([locator] {
            return std::make_shared<EpisodeRepositoryIMPL>(locator->get<IEpisodeDatasource>());
        });
        // As the program builds it: the rows' checks go through the list's holder.
        locator->registerFactory<EpisodeBloc>([this, locator] {
            // Runs when a bloc is requested, not at registration, so access() picks up the
            // downloads held at that time.
            return std::make_shared<EpisodeBloc>(locator->get<IEpisodeRepository>(), access());
        });
    }

    std::shared_ptr<EpisodePlaybackAccess> access()
    {
        return std::make_shared<EpisodePlaybackAccess>(sl().get<IAuthManager>(), downloads);
    }

    // The season's last value marks the default one; passing an empty list gives a title with no
    // season to load.
    static AnimeDetailModel anime(QList<AnimeSeasonModel> seasons = { { "s1", 1, true } })
    {
        AnimeDetailModel a;
        a.id = QStringLiteral("a3");
        a.title = QStringLiteral("Sky Garden");
        a.seasons = std::move(seasons);
        return a;
    }

    EpisodesScreen *open(
        const AnimeDetailModel &shown, const QString &language = "en", bool dark = false)
    {
        router = openStubbedApp(language, dark);
        wait(router->go(AppRouters::mainWrapperRouter().path));
        wait(router->push(AppRouters::animeEpisodesRouter().path, shown));
        EpisodesScreen *screen = nullptr;
        // On a timeout screen stays null, so callers assert the result before using it.
        waitFor([&] { return (screen = screenOf<EpisodesScreen>(router)) != nullptr; });
        return screen;
    }

    // The real route table with the pages the list leads to (player, sign-in, plans, download) as
    // bare labels: their own screens need services this fixture does not register, and a screen
    // failing to find one would throw out of Qt's show handling.
    AppRouter *openStubbedApp(const QString &language, bool dark = false)
    {
        // Starts from the full table; insert() then replaces the four entries under their existing
        // names.
        QHash<QString, AppRouter::Builder> builders = AppRouters::builders();
        for (const char *name : { "player", "login", "payment", "download" })
            builders.insert(QString::fromLatin1(name),
                [this](const RouteState &state, RouteScope &) -> QWidget * {
                    if (state.name == u"player")
                        playerExtra = state.extra;
                    return new QLabel(state.location);
                });
        // The size matters: the eleven sample rows overflow this window, which gives the scroll
        // tests their range.
        return showRootView(language, dark, { 1200, 800 }, builders);
    }

    bool listed(EpisodesScreen *screen, int rows)
    {
        // The body is checked too, because the placeholder or error view takes the list's place.
        return screen->body() == screen->list() && screen->rows().size() == rows;
    }

    QList<fake::FakeRequest> episodeRequests() const
    {
        QList<fake::FakeRequest> out;
        // Counts since the log began, so tests compare with a size taken earlier, such as before +
        // 1 after a silent reload.
        for (const fake::FakeRequest &request : service.requests())
            if (request.path == u"/api/v1/episodes")
                out << request;
        return out;
    }

    ZuvoBottomSheet *openSheet()
    {
        ZuvoBottomSheet *sheet = nullptr;
        waitFor([&] {
            // A dismissed sheet can still be among the children, so finished ones are skipped;
            // null if none opens in time.
            for (ZuvoBottomSheet *s : host->findChildren<ZuvoBottomSheet *>())
                if (!s->isFinished())
                    sheet = s;
            return sheet != nullptr;
        });
        return sheet;
    }

    template <typename W> static W *child(QWidget *in, const char *name)
    {
        // Accepts a null parent, and also gives null when the name or the type does not match.
        return in ? in->findChild<W *>(QString::fromLatin1(name)) : nullptr;
    }

    void setPremium(std::optional<bool> premium)
    {
        // Three states: true, false and, for nullopt, no entry at all, which the gates must treat
        // like false.
        if (premium)
            HiveBoxes::premiumStatus().put(BoxKey(0u), *premium);
        else
            HiveBoxes::premiumStatus().clear();
    }

    void storeTask(QString savePath, DownloadStatusEnum status)
    {
        DownloadTaskModel task;
        // These ids match the first row of anime(), so a tap there meets this task.
        task.episodeId = QStringLiteral("s1-e1");
        task.animeId = QStringLiteral("a3");
        task.savePath = std::move(savePath);
        task.status = status;
        wait(downloads->saveTask(task));
        wait(downloads->loadFromDB());
    }

    // A sample title whose seasons the fake service generates: 11 rows for 12 episodes each.
    static AnimeDetailModel sampleTitle()
    {
        // Season 2 is the default, so rows open as a1-s2-e1 onward; the eleventh covers episodes
        // 11 and 12.
        return anime({ { "a1-s1", 1, false }, { "a1-s2", 2, true } });
    }

    std::optional<HardSubPlayerInfo> lastPlayerInfo() const
    {
        // The pointer form gives null instead of throwing when the extra is empty or of another
        // type.
        if (const auto *info = std::any_cast<HardSubPlayerInfo>(&playerExtra))
            return *info;
        return std::nullopt;
    }

    QString currentQuery(const char *key) const
    {
        // A missing key reads as an empty string, which is how tests see that no start position
        // was sent.
        return QUrlQuery(QUrl(router->currentLocation()).query())
            .queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    }

    // Shared with the routes: a change made after open(), such as a slow season, affects later
    // answers.
    std::shared_ptr<fake::MediaFakeState> media;
    std::shared_ptr<fake::ProgressFakeState> progress;
    std::shared_ptr<DownloadManagerIMPL> downloads;
    AppRouter *router = nullptr;
    // Keeps its value until the next player route, so tests reset it before a tap whose info they
    // check.
    std::any playerExtra;
};

} // namespace zuvo::test
