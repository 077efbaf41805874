/*
 * Drives the offline library and anime screens as widgets, over a real download manager and real
 * boxes. A test usually seeds the boxes, calls load() so that the manager reads them, then shows a
 * screen or opens it through the router. Choices, deletions and navigation finish asynchronously,
 * so results are polled with qWaitFor before they are checked. Covered are the empty state,
 * sorting and its storage, the sort menu, card covers, and leaving the anime screen after its last
 * task is deleted.
 */
#include "core/widgets/zuvo_app_bar.h"
#include "core/network/service_origin.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "features/download/local/download_local_anime_detail_screen.h"
#include "features/download/local/download_local_screen.h"
#include "features/download/local/download_sort_menu_button.h"
#include "features/download/widgets/download_episode_item.h"
#include "offline_library/offline_library_fixture.h"
#include "routers/route_page.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/image_routes.h"
#include "support/picture_edges.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zuvo;
using namespace zuvo::test;
using Status = DownloadStatusEnum;
using Mode = DownloadListSortMode;

namespace {

// Stands in for the writer that saves a sort choice and always fails.
QCoro::Task<void> failingSortStore(DownloadListSortMode)
{
    throw std::runtime_error("disk full");
    // Never reached, but it makes the function a coroutine. The exception is then held in the
    // returned task and surfaces where the screen awaits it, instead of escaping from the call
    // itself.
    co_return;
}

class OfflineLibraryScreens : public OfflineLibraryFixture
{
protected:
    // Call it before load(), which is when the manager reads the task box.
    void seedTwoAnime()
    {
        // "a1" was added first, "a2" later; "a3" has tasks but no stored detail.
        seed({ task("a1", 1, 1, Status::completed, 0), task("a1", 1, 2, Status::completed, 1),
            task("a2", 1, 1, Status::downloading, 10), task("a3", 1, 1, Status::completed, 20) });
        storeDetail("a1", "beta", "بتا");
        storeDetail("a2", "Alpha", "آلفا");
    }

    // Gives null when there is no current page or when its screen has another type, so it can
    // serve directly as a polling condition during navigation.
    template <typename Screen> Screen *screenOf(AppRouter *r)
    {
        RoutePage *page = r->currentPage();
        return page ? qobject_cast<Screen *>(page->screen()) : nullptr;
    }
};

} // namespace

TEST_F(OfflineLibraryScreens, EmptyStoreShowsTheEmptyStateAndReconnectOnlyOffline)
{
    load();
    for (const bool offline : { false, true }) {
        // The screen needs no delete here: show() gives it to the host window, and the next show()
        // replaces that window together with its content.
        auto *screen = new DownloadLocalScreen(manager, offline);
        show(screen);
        EXPECT_TRUE(screen->showsEmptyState());
        EXPECT_EQ(screen->reconnectButton() != nullptr, offline);
        EXPECT_TRUE(screen->shownAnimeIds().isEmpty());
    }
}

TEST_F(OfflineLibraryScreens, TheSplashesRouteOpensTheRealLibraryAndReconnectGoesBackToTheStart)
{
    load();
    AppRouter *r = router();
    // The query part of the location sets the screen's offline flag, which is what brings up the
    // reconnect button.
    wait(r->go(QStringLiteral("/downloadLocalAnime?offline=true")));
    auto *library = screenOf<DownloadLocalScreen>(r);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->offline());
    ASSERT_NE(library->reconnectButton(), nullptr);
    QTest::mouseClick(library->reconnectButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([r] { return r->currentLocation() == QStringLiteral("/"); }, 30000));
    // Reconnect stacks the start route: the library stays below it.
    EXPECT_TRUE(r->canPop());
}

TEST_F(OfflineLibraryScreens, LibraryShowsStoredAnimeInTheStoredOrderAndFollowsTheStore)
{
    seedTwoAnime();
    load();
    auto *screen = new DownloadLocalScreen(manager, false);
    show(screen);
    EXPECT_FALSE(screen->showsEmptyState());
    // No card for an anime without its stored detail.
    EXPECT_EQ(screen->shownAnimeIds(), QStringList({ "a1", "a2" }));
    EXPECT_EQ(screen->sortMode(), Mode::addedOrder);

    // The choice is stored asynchronously, so the new mode is awaited before the order is read.
    // "Alpha" (a2) then comes before "beta" (a1), the reverse of the added order.
    screen->chooseSort(Mode::byName);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->sortMode() == Mode::byName; }, 30000));
    EXPECT_EQ(screen->shownAnimeIds(), QStringList({ "a2", "a1" }));
    // A separate settings object reads the mode back, which shows that it reached the store and
    // not just the screen.
    EXPECT_EQ(DownloadSettings().animeListSort(), Mode::byName);

    // A new screen starts from the stored mode; a new task of a third anime appears live.
    auto *again = new DownloadLocalScreen(manager, false);
    // Showing the second screen destroys the first one with its window, so the earlier pointer
    // must not be used from here on.
    show(again);
    EXPECT_EQ(again->sortMode(), Mode::byName);
    // The detail goes in before the task, because an anime without one gets no card. By name the
    // result is "Aaa", "Alpha", "beta", so the new anime lands at the front.
    storeDetail("a4", "Aaa", "الف");
    wait(manager->updateTask(task("a4", 1, 1, Status::pending, 30), true));
    ASSERT_TRUE(QTest::qWaitFor([again] { return again->shownAnimeIds().size() == 3; }, 30000));
    EXPECT_EQ(again->shownAnimeIds(), QStringList({ "a4", "a2", "a1" }));
}

TEST_F(OfflineLibraryScreens, ACardsCoverFollowsItsRoundedCornersSmoothly)
{
    // The covers come from a loopback image service.
    fake::FakeService service;
    ASSERT_TRUE(service.start());
    fake::registerImageRoutes(service);
    // Sends requests for the cover to the local service, although its stored address names another
    // host.
    setServiceOriginOverride(service.origin());
    QTemporaryDir pictures;
    ImageCacheConfig cache;
    cache.indexPath = pictures.filePath(QStringLiteral("index.json"));
    cache.filesDirectory = pictures.filePath(QStringLiteral("files"));
    // Both cache levels start empty, the files in a fresh temporary directory and the memory
    // cleared, so the cover has to be fetched in this test.
    ImageFileCache::resetShared(cache);
    ZuvoCachedNetworkImage::clearMemoryCache();
    seed({ task("a1", 1, 1, Status::completed, 0) });
    // The record is written directly because storeDetail() would give the cover a different path
    // and a .jpg name.
    HiveBoxes::animeDetailDl().put(QStringLiteral("a1"),
        QVariant::fromValue(AnimeDetailDlModel { .id = QStringLiteral("a1"),
            .name = QStringLiteral("Alpha"),
            .des = {},
            .nameFA = QStringLiteral("آلفا"),
            .desFA = {},
            .cover = QStringLiteral("https://m1.example/images/covers/a1.png") }));
    load();
    // The cover sits at the start of the card: left in English, right in Persian.
    const struct
    {
        const char *language;
        Qt::Corner corner;
    } cases[] = { { "en", Qt::TopLeftCorner }, { "fa", Qt::TopRightCorner } };
    for (const auto &c : cases) {
        auto *screen = new DownloadLocalScreen(manager, false);
        show(screen, QString::fromLatin1(c.language));
        // The list may be rebuilt while the manager settles: the card is looked up each time.
        QWidget *card = nullptr;
        // The lambda also assigns the card, so after the wait it is the one whose cover was seen
        // loaded. A card found before the wait could have been replaced by a rebuild.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                card = screen->findChild<QWidget *>(QStringLiteral("downloadLocalCard"));
                auto *cover = card ? card->findChild<ZuvoCachedNetworkImage *>() : nullptr;
                return cover && cover->phase() == ZuvoCachedNetworkImage::Phase::loaded
                    && !cover->isShowingPlaceholder();
            },
            30000))
            << c.language;
        // The cover meets the card's edge, so its rounded corners are the card's.
        auto *cover = card->findChild<ZuvoCachedNetworkImage *>();
        const int coverLeft = cover->mapTo(card, QPoint(0, 0)).x();
        // A cover at the left begins at x = 0 of the card. At the right it begins at the card
        // width less its own width, so its far edge touches the card's.
        EXPECT_EQ(coverLeft, c.corner == Qt::TopLeftCorner ? 0 : card->width() - cover->width())
            << c.language;
        const CornerLook look = cornerOf(card, 16, c.corner);
        // The corner must be fully transparent and the centre fully opaque. The partly covered
        // pixels between them show a smoothed curve; a hard cut would leave none.
        EXPECT_EQ(look.cornerAlpha, 0) << c.language;
        EXPECT_EQ(look.centreAlpha, 255) << c.language;
        EXPECT_GE(look.partial, 8) << c.language;
    }
    // The window goes first, so no image widget is left when the shared cache and the origin are
    // put back. The service and the picture directory are locals and end with this function,
    // before the fixture's own TearDown.
    host.reset();
    ImageFileCache::resetShared();
    setServiceOriginOverride(std::nullopt);
}

TEST_F(OfflineLibraryScreens, AFailingStoreKeepsTheMode)
{
    seedTwoAnime();
    load();
    auto *screen = new DownloadLocalScreen(manager, false);
    show(screen);
    screen->setSortStore(failingSortStore);
    screen->chooseSort(Mode::latestAdded);
    // Waits for the logged failure before looking at the mode. Without it the checks below could
    // pass merely because the store had not been tried yet. The count of one also rules out a
    // repeated report.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return linesContaining(QStringLiteral("Download list sort failed: disk full")) == 1; },
        30000));
    EXPECT_EQ(screen->sortMode(), Mode::addedOrder);
    EXPECT_EQ(screen->shownAnimeIds(), QStringList({ "a1", "a2" }));

    // The anime screen has its own store and its own log text, so the same failure is checked
    // again there. Its mode stays at the ascending season and episode order.
    auto *detail = new DownloadLocalAnimeDetailScreen("a1", "T", true, manager);
    show(detail);
    detail->setSortStore(failingSortStore);
    detail->chooseSort(Mode::status);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return linesContaining(QStringLiteral("Download detail sort failed: disk full")) == 1;
        },
        30000));
    EXPECT_EQ(detail->sortMode(), Mode::seasonEpisodeAsc);
}

TEST_F(OfflineLibraryScreens, AStoredModeTheScreenDoesNotOfferGivesItsDefault)
{
    // Each value is a real mode name, but one that only the other list offers. They are written
    // before the screens are built, since a screen takes its starting mode from the store.
    HiveBoxes::downloadAnimeListSort().put(BoxKey(0u), QStringLiteral("seasonEpisodeDesc"));
    HiveBoxes::downloadEpisodeListSort().put(BoxKey(0u), QStringLiteral("byName"));
    load();
    auto *library = new DownloadLocalScreen(manager, false);
    show(library);
    EXPECT_EQ(library->sortMode(), Mode::addedOrder);
    auto *detail = new DownloadLocalAnimeDetailScreen("a1", "T", true, manager);
    EXPECT_EQ(detail->sortMode(), Mode::seasonEpisodeAsc);
    // This screen was never given to show(), so no window owns it and it must be deleted by hand.
    delete detail;
}

TEST_F(OfflineLibraryScreens, SortMenuPreselectsOnlyAnOfferedMode)
{
    std::optional<Mode> chosen;
    // The empty list of modes makes the button fall back to its default set. The callback only
    // records the choice, so the menu is tested without a screen.
    auto *button = new DownloadSortMenuButton(
        { Mode::byName, [&chosen](Mode mode) { chosen = mode; }, {}, std::nullopt });
    show(button);
    // The anime screen's five modes when none are given; byName is not among them.
    EXPECT_EQ(button->offeredModes().size(), 5);
    QMenu *menu = button->openMenu();
    ASSERT_NE(menu, nullptr);
    // No entry may be active or checked when the current mode is not offered; otherwise the menu
    // would present a choice that is not in force.
    EXPECT_EQ(menu->activeAction(), nullptr);
    QStringList labels;
    for (QAction *action : menu->actions()) {
        labels << action->text();
        EXPECT_FALSE(action->isChecked());
    }
    EXPECT_EQ(labels,
        QStringList({ "By added order", "Season & episode (1 → last)",
            "Season & episode (last → 1)", "Latest added", "Status" }));
    // Index 2 is the third label above, the descending season and episode order.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(chosen, Mode::seasonEpisodeDesc);
    menu->close();

    // The menu is opened again after the change, and the checks use the newly returned pointer.
    button->setCurrent(Mode::status);
    menu = button->openMenu();
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("Status"));
    EXPECT_TRUE(menu->activeAction()->isChecked());
    menu->close();
}

TEST_F(OfflineLibraryScreens, AnimeScreenListsSeasonsAndOpensTheAnimeOnlyOnline)
{
    // Three tasks belong to a1 and one to a2. The title must count 3, so tasks of another anime
    // are left out.
    seed({ task("a1", 2, 1, Status::completed, 0), task("a1", 1, 2, Status::failed, 1),
        task("a1", 1, 1, Status::completed, 2), task("a2", 1, 1, Status::completed, 3) });
    load();
    auto *screen = new DownloadLocalAnimeDetailScreen("a1", "Lanternfall", false, manager);
    show(screen);
    EXPECT_EQ(screen->barTitle(), QStringLiteral("Lanternfall (3)"));
    EXPECT_EQ(screen->seasonHeadings(), QStringList({ "Season 1", "Season 2" }));
    QStringList titles;
    for (DownloadEpisodeItem *row : screen->rows())
        titles << row->titleText();
    // The rows run through the seasons in order: episodes 1 and 2 of season 1, then episode 1 of
    // season 2.
    EXPECT_EQ(titles, QStringList({ "Episode 1", "Episode 2", "Episode 1" }));
    ASSERT_NE(screen->openAnimeButton(), nullptr);

    screen->chooseSort(Mode::status);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->sortMode() == Mode::status; }, 30000));
    titles.clear();
    for (DownloadEpisodeItem *row : screen->rows())
        titles << row->titleText() + QLatin1Char(' ') + row->statusText();
    // Sorting by status works inside each season. The failed episode 2 moves ahead of the
    // completed episode 1 in season 1, while season 2 stays below.
    EXPECT_EQ(
        titles, QStringList({ "Episode 2 Failed", "Episode 1 Completed", "Episode 1 Completed" }));
    EXPECT_EQ(DownloadSettings().episodeListSort(), Mode::status);

    auto *offline = new DownloadLocalAnimeDetailScreen("a1", "Lanternfall", true, manager);
    show(offline);
    EXPECT_EQ(offline->openAnimeButton(), nullptr);
}

TEST_F(OfflineLibraryScreens, DeletingTheLastTaskThroughItsSheetLeavesTheAnimeScreenOnce)
{
    // Kept as a variable because its episode id is the key by which the manager is asked later
    // whether the task still exists.
    const DownloadTaskModel only = task("a1", 1, 1, Status::completed, 0);
    seed({ only, task("a2", 1, 1, Status::completed, 1) });
    storeDetail("a1", "Lanternfall", "فانوس‌افتاده");
    storeDetail("a2", "Lanterns of Hollow Bay", "فانوس‌های خلیج تهی");
    load();
    AppRouter *r = router();
    // The library over the start route, so that a second leave would show.
    wait(r->go(QStringLiteral("/")));
    wait(r->push(QStringLiteral("/downloadLocalAnime")));
    auto *library = screenOf<DownloadLocalScreen>(r);
    ASSERT_NE(library, nullptr);
    library->openAnime(QStringLiteral("a1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this, r] { return screenOf<DownloadLocalAnimeDetailScreen>(r) != nullptr; }, 30000));
    auto *screen = screenOf<DownloadLocalAnimeDetailScreen>(r);
    EXPECT_EQ(screen->barTitle(), QStringLiteral("Lanternfall (1)"));
    ASSERT_EQ(screen->rows().size(), 1);
    DownloadEpisodeItem *row = screen->rows().first();

    // Waits for an open sheet, finds the button by its object name and runs its handler directly.
    // It reports failure through its result, because the ASSERT macros return without a value and
    // cannot be used in a lambda that returns bool.
    auto answerSheet = [this](const char *button) {
        ZuvoBottomSheet *sheet = nullptr;
        const bool opened = QTest::qWaitFor(
            [this, &sheet] {
                // Finished sheets can still be children of the window. Skipping them keeps the
                // second call from answering the sheet that was already cancelled.
                for (ZuvoBottomSheet *candidate : host->findChildren<ZuvoBottomSheet *>())
                    if (!candidate->isFinished())
                        sheet = candidate;
                return sheet != nullptr;
            },
            30000);
        if (!opened)
            return false;
        auto *choice = sheet->findChild<ZuvoContainedButton *>(QString::fromLatin1(button));
        if (!choice)
            return false;
        choice->config().onPressed();
        return true;
    };

    // Cancel deletes nothing.
    QTest::mouseClick(row->trashButton(), Qt::LeftButton);
    ASSERT_TRUE(answerSheet("downloadDeleteCancel"));
    // The cancelled sheet must be finished before the trash button is clicked again; only then is
    // the next unfinished sheet the new one.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            for (ZuvoBottomSheet *sheet : host->findChildren<ZuvoBottomSheet *>())
                if (!sheet->isFinished())
                    return false;
            return true;
        },
        30000));
    EXPECT_TRUE(manager->task(only.episodeId).has_value());

    QTest::mouseClick(row->trashButton(), Qt::LeftButton);
    ASSERT_TRUE(answerSheet("downloadDeleteConfirm"));
    // From the confirmation on, only the manager, the router and the library are consulted, since
    // the anime screen and its row go away with the last task.
    ASSERT_TRUE(QTest::qWaitFor([this, &only] { return !manager->task(only.episodeId); }, 30000));
    // Comparing with the saved pointer shows that the original library came back, not a new screen
    // of the same type.
    ASSERT_TRUE(QTest::qWaitFor(
        [this, r, library] { return screenOf<DownloadLocalScreen>(r) == library; }, 30000));
    // Left once: the library stays, with the other anime alone.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // The turns of the event loop above give a late second leave time to run. It would uncover the
    // start route, and this comparison would fail.
    EXPECT_EQ(screenOf<DownloadLocalScreen>(r), library);
    EXPECT_EQ(library->shownAnimeIds(), QStringList({ "a2" }));
}
