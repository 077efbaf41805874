/*
 * Gives the offline library tests a clean set of boxes, a manager and a window. The order of calls
 * matters: seed() and storeDetail() fill the boxes, load() creates the manager and reads the
 * tasks, and then show() holds a single widget or router() sets up navigation. The window and the
 * manager live in the fixture, and TearDown releases them in that order.
 */
#pragma once
// A download manager over real boxes that refuses transfers (as on Windows), with helpers that
// seed its task box and the anime's offline detail records.
#include "core/db/hive_boxes.h"
#include "core/model/anime_detail_dl_model.h"
#include "core_di/di_fixture.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/download_manager/download_manager.h"
#include "style/theme_controller.h"
#include "support/wait.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace zuvo::test {

// Answers the route guard's sign-in question with yes, so the guard does not turn the tests away
// as signed out.
inline QCoro::Task<bool> offlineLibrarySignedIn()
{
    co_return true;
}

class OfflineLibraryFixture : public BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // Tasks, details and both sort choices are emptied, so that what one test stored cannot
        // change the lists or starting modes of the next.
        for (Box *box : { &HiveBoxes::taskDownloadManger(), &HiveBoxes::animeDetailDl(),
                 &HiveBoxes::downloadAnimeListSort(), &HiveBoxes::downloadEpisodeListSort() })
            box->clear();
    }

    void TearDown() override
    {
        // Screens are built on the manager, so they are destroyed before the fixture lets go of it
        // and before the base class finishes.
        host.reset();
        manager.reset();
        BoxesFixture::TearDown();
    }

    // Reads the task box as start-up does.
    DownloadManagerIMPL &load()
    {
        DownloadManagerIMPL::Services services;
        // Puts the download root in the temporary directory, which is removed with the fixture.
        services.downloadRoot = root.path();
        manager = std::make_shared<DownloadManagerIMPL>(nullptr, nullptr, services);
        wait(manager->loadFromDB());
        return *manager;
    }

    static QDateTime at(int minute)
    {
        // The cast makes the multiplication 64-bit, so a large minute count cannot overflow an
        // int.
        return QDateTime::fromMSecsSinceEpoch(1'750'000'000'000 + qint64(minute) * 60'000);
    }

    DownloadTaskModel task(const QString &animeId, qint64 season, qint64 episode,
        DownloadStatusEnum status, int createdMinute) const
    {
        // For a1, season 1, episode 2 the id is "a1-s1e2" and the file "a1-s1e2.mp4". Only the
        // path is set; no file is created.
        const QString id = animeId + QStringLiteral("-s") + QString::number(season)
            + QStringLiteral("e") + QString::number(episode);
        return DownloadTaskModel { .url = QStringLiteral("https://m1.example/") + id + ".mp4",
            .fileName = id + QStringLiteral(".mp4"),
            .animeId = animeId,
            .episodeId = id,
            .savePath = root.filePath(id + QStringLiteral(".mp4")),
            .totalBytes = 1'048'576,
            .status = status,
            .createdAt = at(createdMinute),
            .season = season,
            .episode = episode };
    }

    void seed(const QList<DownloadTaskModel> &tasks)
    {
        // The episode id is the key, so a second task with the same anime, season and episode
        // replaces the first.
        for (const DownloadTaskModel &t : tasks)
            HiveBoxes::taskDownloadManger().put(BoxKey(t.episodeId), QVariant::fromValue(t));
    }

    static void storeDetail(const QString &id, const QString &name, const QString &nameFA)
    {
        // The descriptions are derived from the names, so each language has a text of its own that
        // can be recognised.
        AnimeDetailDlModel detail { .id = id,
            .name = name,
            .des = name + QStringLiteral(" in English"),
            .nameFA = nameFA,
            .desFA = nameFA + QStringLiteral(" به فارسی"),
            .cover = QStringLiteral("https://m1.example/covers/") + id + ".jpg" };
        HiveBoxes::animeDetailDl().put(id, QVariant::fromValue(detail));
    }

    // A themed window in the language, holding the widget.
    QWidget *show(QWidget *content, const QString &language = QStringLiteral("en"))
    {
        // Replacing the window deletes the previous one with all its children, so pointers to an
        // earlier screen end here.
        host = std::make_unique<QWidget>();
        ThemeController::install(host.get())->set(false, language);
        // Hands ownership to the window. Qt hides a widget when its parent changes, which is why
        // the content gets its own show() below.
        content->setParent(host.get());
        host->resize(480, 800);
        content->resize(480, 800);
        host->show();
        content->show();
        return content;
    }

    // The app's routes in a themed window, the start and player routes as stand-ins; the
    // registry hands the manager to the library's routes.
    AppRouter *router(const QString &language = QStringLiteral("en"))
    {
        // Needs load() to have run, because the manager registered here is the one that the
        // library's routes receive.
        sl().registerSingleton<IDownloadManager>(manager);
        host = std::make_unique<QWidget>();
        ThemeController::install(host.get())->set(false, language);
        auto *navigator = new AppNavigator(host.get());
        navigator->addObserver(&AppRouters::myRouteObserver());
        navigator->addObserver(&AppRouters::routeObserver());
        QHash<QString, AppRouter::Builder> builders = AppRouters::builders();
        for (const QString &name :
            { AppRouters::playerRouter().name, AppRouters::rootRouter().name }) {
            builders.insert(name, [](const RouteState &state, RouteScope &) -> QWidget * {
                auto *stand = new QWidget;
                stand->setObjectName(QStringLiteral("standIn:") + state.name);
                return stand;
            });
        }
        auto *router = new AppRouter(RouteTable(AppRouters::routes()), std::move(builders),
            RouteGuard(offlineLibrarySignedIn, [] { return std::optional<bool>(false); }),
            navigator, navigator);
        host->resize(480, 800);
        navigator->resize(480, 800);
        host->show();
        return router;
    }

    QTemporaryDir root;
    std::shared_ptr<DownloadManagerIMPL> manager;
    std::unique_ptr<QWidget> host;
};

} // namespace zuvo::test
