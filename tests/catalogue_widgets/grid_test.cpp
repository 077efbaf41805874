/*
 * Checks the anime grid from its timing rules up to the paged list. The tracker decides which ids
 * fade in and when they count as played, a grid item plays that fade, and the sliver keeps cells
 * for the rows in view. The pagination widget around it shows the loading, error and empty states
 * and asks for further pages or a refresh. The paged tests change one shared input, hand it to the
 * widget, then scroll or drag and count the callbacks.
 */
#include "catalogue_environment.h"
#include "catalogue_support.h"
#include "widgets/fixture.h"

#include "core/widgets/anime_grid/anime_grid_animation_tracker.h"
#include "core/widgets/anime_grid/anime_grid_item.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/pagination/pagination_widget.h"

#include <QCoroTimer>

#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;
using zuvo::test::sampleAnime;
using zuvo::test::waitUntil;

namespace {

// Numbers from 0, so ids(3) gives id0, id1 and id2; another prefix gives a second page whose ids
// do not clash with the first.
QStringList ids(int n, const QString &prefix = QStringLiteral("id"))
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << prefix + QString::number(i);
    return out;
}

QList<AnimeModel> animeList(int n, const QString &prefix = QStringLiteral("id"))
{
    QList<AnimeModel> out;
    for (const QString &id : ids(n, prefix))
        out << sampleAnime(id);
    return out;
}

TEST(AnimeGridTiming, StaggerDelay)
{
    struct Case
    {
        int index, columns;
        std::chrono::milliseconds delay;
    };
    // The delay grows by 40 ms a row: index 4 in 2 columns is row 2, so 80 ms. Index 9 in 3
    // columns gets 40 ms, not the 120 ms of row 3, which fits a position counted within a batch of
    // six (9 - 6 = 3, row 1). Zero columns count as one, and a negative index does not wait.
    for (const Case &c : { Case { 4, 2, 80ms }, Case { 9, 3, 40ms }, Case { 3, 0, 120ms },
             Case { -2, 3, 0ms }, Case { 5, 3, 40ms } })
        EXPECT_EQ(AnimeGridAnimationTiming::staggerDelay(c.index, c.columns), c.delay)
            << c.index << "/" << c.columns;
    // The 80 ms wait plus the 250 ms fade.
    EXPECT_EQ(AnimeGridAnimationTiming::totalDuration(4, 2), 330ms);
}

TEST(AnimeGridTracker, InitialResultsAnimateTheFirstSixOnly)
{
    AnimeGridAnimationTracker tracker;
    tracker.onInitialResults(ids(10), 3);
    // The fade's 250 ms plus 40 ms for each row above: indexes 0 to 2 are row 0, 3 to 5 are row 1.
    const std::chrono::milliseconds expected[] = { 250ms, 250ms, 250ms, 290ms, 290ms, 290ms };
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(tracker.shouldAnimate(ids(10).at(i)));
        EXPECT_TRUE(tracker.registeredAt(ids(10).at(i)).has_value());
        EXPECT_EQ(tracker.scheduledCompletion(ids(10).at(i)), expected[i]);
    }
    // Items past the sixth count as played at once, so they appear without a fade when scrolled
    // to.
    for (int i = 6; i < 10; ++i) {
        EXPECT_FALSE(tracker.shouldAnimate(ids(10).at(i)));
        EXPECT_TRUE(tracker.played().contains(ids(10).at(i)));
    }
    // Nobody calls markPlayed here: the tracker has to finish the six by itself and then forget
    // when they were registered.
    ASSERT_TRUE(waitUntil([&] { return tracker.pending().isEmpty(); }, 30000));
    EXPECT_EQ(tracker.played().size(), 10);
    EXPECT_FALSE(tracker.registeredAt("id0").has_value());
}

TEST(AnimeGridTracker, AppendedPagesAnimateTheirOwnFirstSixAndPlayedNeverAgain)
{
    AnimeGridAnimationTracker tracker;
    QStringList list = ids(3);
    tracker.onInitialResults(list, 2);
    tracker.markPlayed("id0");
    EXPECT_FALSE(tracker.shouldAnimate("id0"));
    list << ids(8, "p");
    // The 3 is where the new page starts in the whole list, so p0 to p7 are judged by their place
    // in the page. p5 is place 5, row 2 of 2 columns, and waits 80 ms; by its index 8 in the list
    // it would be in another row.
    tracker.onAppendedResults(list, 3, 2);
    EXPECT_TRUE(tracker.shouldAnimate("p0"));
    EXPECT_EQ(tracker.scheduledCompletion("p5"), 250ms + 80ms);
    EXPECT_FALSE(tracker.shouldAnimate("p6"));
    EXPECT_TRUE(tracker.knownIds().contains("p7"));
    // A start at or past the end changes nothing.
    tracker.onAppendedResults(list, int(list.size()), 2);
    // A new search keeps what already played.
    tracker.onInitialResults(QStringList { "id0", "new" }, 2);
    EXPECT_FALSE(tracker.shouldAnimate("id0"));
    EXPECT_TRUE(tracker.shouldAnimate("new"));
    // A refresh that should not animate.
    tracker.onReplacedResults(QStringList { "r1", "r2" });
    EXPECT_FALSE(tracker.shouldAnimate("new"));
    // Exactly the new ids: a replacement also forgets id0, which a new search had kept.
    EXPECT_EQ(tracker.played(), (QSet<QString> { "r1", "r2" }));
    EXPECT_EQ(tracker.scheduledCompletion("new"), std::nullopt);
    tracker.reset();
    EXPECT_TRUE(tracker.played().isEmpty());
    EXPECT_TRUE(tracker.knownIds().isEmpty());
}

class GridItemTest : public ::testing::Test
{
protected:
    // Cards ask for covers, so each test starts with an empty picture cache and cleared counters.
    void SetUp() override { test::CatalogueEnvironment::get().resetImages(); }
};

TEST_F(GridItemTest, ACardRebuiltDuringItsFadeResumesWhereItWouldBe)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    bool played = false;
    AnimeGridItemConfig c;
    c.anime = sampleAnime("x");
    c.index = 0;
    c.columns = 3;
    c.animate = true;
    // 100 ms of the 250 ms fade have passed, which is the 0.4 checked below.
    c.registeredAt = QDateTime::currentDateTimeUtc().addMSecs(-100);
    c.onPlayed = [&] { played = true; };
    auto *item = new AnimeGridItem(c);
    // It starts where 100 ms of the fade would have brought it, however slowly this machine
    // built it: between 0.4 and the share of the fade that has really passed since.
    root.pushPage(item);
    const qreal started = item->controllerValue();
    const qreal passed = c.registeredAt->msecsTo(QDateTime::currentDateTimeUtc())
        / qreal(AnimeGridAnimationTiming::fadeDuration.count());
    EXPECT_GE(started, 0.4 - 0.01);
    // Capped at 1 because a slow machine may take longer than the whole fade to get here.
    EXPECT_LE(started, std::min<qreal>(passed, 1.0) + 0.01);
    ASSERT_TRUE(waitUntil([&] { return played; }, 30000));
    EXPECT_TRUE(item->hasPlayed());
    EXPECT_EQ(item->controllerValue(), 1);
}

TEST_F(GridItemTest, StaggerWaitsAndLateRegistrationsFinishAtOnce)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    int played = 0;
    AnimeGridItemConfig waiting;
    waiting.anime = sampleAnime("w");
    // Index 5 in a single column is row 5, a wait of 5 x 40 = 200 ms. `registeredAt` stays unset,
    // so no part of that wait has passed yet.
    waiting.index = 5;
    waiting.columns = 1;
    waiting.animate = true;
    waiting.onPlayed = [&] { ++played; };
    auto *item = new AnimeGridItem(waiting);
    root.pushPage(item);
    EXPECT_TRUE(item->isWaitingForStagger());
    EXPECT_EQ(item->controllerValue(), 0);

    // The copy shares `onPlayed`, so both items add to the same counter.
    AnimeGridItemConfig late = waiting;
    late.anime = sampleAnime("l");
    late.index = 0;
    // Two seconds is far more than the 250 ms fade, so nothing is left to play when the item is
    // shown.
    late.registeredAt = QDateTime::currentDateTimeUtc().addSecs(-2);
    // On the same page: a covered page does not animate.
    auto *done = new AnimeGridItem(late, item->parentWidget());
    done->show();
    EXPECT_TRUE(done->hasPlayed());
    ASSERT_TRUE(waitUntil([&] { return played == 2; }, 30000));

    AnimeGridItemConfig plain = waiting;
    plain.anime = sampleAnime("p");
    plain.animate = false;
    AnimeGridItem still(plain);
    EXPECT_TRUE(still.hasPlayed());
    // An item that does not animate has played from the start, and does so without calling
    // `onPlayed`.
    EXPECT_EQ(played, 2);
}

// ---- paged list ----

struct PagedHarness
{
    PagedHarness()
        : root(true, "en", 1000, 700)
    {
        // The harness keeps this pointer because the tests feed items to the grid and ask it for
        // cells directly.
        grid = new AnimeGridSliver(AnimeGridMetrics::forFormFactor(FormFactoryType::desktop));
        PaginationWidget::Config config;
        config.slivers = { grid };
        widget = new PaginationWidget(config);
        root.pushPage(widget);
    }
    // Replaces the items and callbacks but leaves the loading, error and refresh fields as they
    // are, so a test sets or clears those itself. `onRefresh` has to be set before this call to
    // reach the widget with it.
    void set(int count, bool hasNext = true)
    {
        input.items = animeList(count);
        input.hasNextPage = hasNext;
        input.onLoadMore = [this] { ++loadMore; };
        input.onRetry = [this] { ++retries; };
        // The grid and the widget are fed separately: the grid draws the items, while the widget
        // chooses its state from the input. Giving the items to one alone would leave the two out
        // of step.
        grid->setItems(input.items);
        widget->setInput(input);
        QApplication::processEvents();
    }
    PaginationScrollView *view() const { return widget->scrollView(); }
    // Pending events are handled before returning, so the callbacks and live cells can be checked
    // straight away.
    void scrollTo(qreal offset)
    {
        view()->setScrollOffset(offset);
        QApplication::processEvents();
    }
    // Points are in the coordinates of `target`, or of the viewport when none is given. The move
    // is cut into equal steps, the last one ending on `to`: 120 px in 8 steps is 15 px each.
    void drag(QPoint from, QPoint to, int steps = 8, QWidget *target = nullptr)
    {
        if (!target)
            target = view()->viewport();
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(target, from + (to - from) * i / steps);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }

    test::ThemedRoot root;
    AnimeGridSliver *grid;
    PaginationWidget *widget;
    PaginationStateInput<AnimeModel> input;
    int loadMore = 0;
    int retries = 0;
};

class PagedListTest : public GridItemTest
{
};

TEST_F(PagedListTest, InitialStatesUseTheFixedEnglishTexts)
{
    PagedHarness h;
    // No items have been set, so the widget has to show a state for the whole page rather than a
    // row under the list.
    h.input.loading = true;
    h.widget->setInput(h.input);
    EXPECT_EQ(h.widget->shown(), PaginationWidget::Shown::initialLoading);
    h.input.loading = false;
    h.input.hasError = true;
    h.widget->setInput(h.input);
    EXPECT_EQ(h.widget->shown(), PaginationWidget::Shown::initialError);
    auto labels = h.widget->stateView()->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Something went wrong"));
    // From here the exception's own message replaces the general one; of its two texts the English
    // one is expected.
    h.input.error = ZuvoException("Server says no", QString::fromUtf8("نه"));
    h.widget->setInput(h.input);
    EXPECT_EQ(h.widget->stateView()->findChildren<QLabel *>().first()->text(),
        QStringLiteral("Server says no"));
    h.input.hasError = false;
    h.widget->setInput(h.input);
    EXPECT_EQ(h.widget->shown(), PaginationWidget::Shown::initialEmpty);
    // In the empty state the state view is itself the label, whereas the error state holds its
    // labels as children.
    EXPECT_EQ(
        qobject_cast<QLabel *>(h.widget->stateView())->text(), QStringLiteral("No results found"));
}

TEST_F(PagedListTest, OnlyTheVisibleRowsExist)
{
    PagedHarness h;
    h.set(500);
    const int live = h.grid->liveCells();
    EXPECT_GT(live, 0);
    // At most 16 cells stand for 500 items, and the same bound holds halfway down.
    EXPECT_LE(live, 4 * 4);
    h.scrollTo(h.view()->maxScrollExtent() / 2);
    EXPECT_LE(h.grid->liveCells(), 4 * 4);
    // An item out of view has no cell, so callers of cellFor have to expect null.
    EXPECT_EQ(h.grid->cellFor("id0"), nullptr);
}

// A scroll moves the pixels already on screen and paints only the strip that comes into view:
// after each step, either way, the window shows what drawing the list afresh shows.
TEST_F(PagedListTest, AScrolledListShowsWhatDrawingItAfreshShows)
{
    PagedHarness h;
    // No covers: a picture arriving between two looks would change them.
    QList<AnimeModel> items = animeList(60);
    for (AnimeModel &anime : items)
        anime.urlCover.clear();
    h.input.items = items;
    h.grid->setItems(items);
    h.widget->setInput(h.input);
    QApplication::processEvents();
    QWidget *window = h.root.root.get();
    // Reads the pixels the screen really holds, including those moved by scrolling. `afresh` makes
    // the widget paint itself anew, and both are turned into one format because images of
    // different formats do not compare equal.
    const auto onScreen = [&] {
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto afresh
        = [&] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    ASSERT_EQ(onScreen(), afresh());
    // Steps of 1 px expose the thinnest strip, and those of 100000 aim far past either end of the
    // list.
    for (int step : { 37, 37, 1, 250, 700, -37, -1, -400, 5000, -90, 100000, -100000 }) {
        h.scrollTo(h.view()->scrollOffset() + step);
        ASSERT_EQ(onScreen(), afresh())
            << "after a step of " << step << " to " << h.view()->scrollOffset();
    }
}

TEST_F(PagedListTest, LoadMoreFiresOncePerCrossingAndNotAfterAFailedPage)
{
    PagedHarness h;
    h.set(40);
    EXPECT_EQ(h.loadMore, 0); // never without scrolling
    const qreal max = h.view()->maxScrollExtent();
    // 500 px before the end is still too far away to ask for a page, while 150 px is near enough.
    h.scrollTo(max - 500);
    EXPECT_EQ(h.loadMore, 0);
    h.scrollTo(max - 150);
    EXPECT_EQ(h.loadMore, 1);
    // Still within the zone already entered, so neither scroll counts as a new crossing.
    h.scrollTo(max - 100);
    h.scrollTo(max);
    EXPECT_EQ(h.loadMore, 1);

    // The page failed: no further requests from scrolling, only the inline retry.
    h.input.hasError = true;
    h.widget->setInput(h.input);
    QApplication::processEvents();
    EXPECT_TRUE(h.widget->isShowingInlineRetry());
    for (int i = 0; i < 5; ++i) {
        // Leaves the zone and enters it again, which would ask for a page each time if the error
        // did not hold it back. The end is read anew each time, as the retry row may have moved
        // it.
        h.scrollTo(max - 600);
        h.scrollTo(h.view()->maxScrollExtent());
    }
    EXPECT_EQ(h.loadMore, 1);

    // The retry brought the page: the new end may be crossed again.
    h.input.hasError = false;
    h.set(60);
    EXPECT_FALSE(h.widget->isShowingInlineRetry());
    h.scrollTo(h.view()->maxScrollExtent());
    EXPECT_EQ(h.loadMore, 2);
}

TEST_F(PagedListTest, NoPageWhileLoadingOrRefreshing)
{
    PagedHarness h;
    h.set(40);
    h.input.loadingMore = true;
    h.widget->setInput(h.input);
    EXPECT_TRUE(h.widget->isShowingLoadingMore());
    h.scrollTo(h.view()->maxScrollExtent());
    EXPECT_EQ(h.loadMore, 0);
    h.input.loadingMore = false;
    h.input.refreshing = true;
    h.widget->setInput(h.input);
    // Goes back to the top first: from the end there would be no crossing, and the check below
    // would pass whatever the widget did.
    h.scrollTo(0);
    h.scrollTo(h.view()->maxScrollExtent());
    EXPECT_EQ(h.loadMore, 0);
}

TEST_F(PagedListTest, AShortListLoadsTheNextPageWhenDragged)
{
    PagedHarness h;
    h.set(2);
    // With nothing to scroll, the end cannot be crossed, so the drag itself has to ask for the
    // page.
    ASSERT_LE(h.view()->maxScrollExtent(), 0);
    EXPECT_EQ(h.loadMore, 0);
    h.drag(QPoint(500, 300), QPoint(500, 250));
    EXPECT_EQ(h.loadMore, 1);
}

// Counts the call before its first wait, then looks every 10 ms whether it may end. Both pointers
// refer to the test's own variables, which have to outlive the task.
QCoro::Task<void> slowRefresh(int *started, bool *release)
{
    ++*started;
    while (!*release)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

TEST_F(PagedListTest, PullingDownAtTheTopRefreshes)
{
    PagedHarness h;
    int started = 0;
    bool release = false;
    // The lambda only passes on the task and is no coroutine itself, so the task does not depend
    // on the lambda's captures.
    h.input.onRefresh = [&] { return slowRefresh(&started, &release); };
    h.set(40);
    // A short pull only shows the indicator.
    h.drag(QPoint(500, 100), QPoint(500, 140));
    EXPECT_EQ(started, 0);
    // A long one past the trigger refreshes once.
    h.drag(QPoint(500, 100), QPoint(500, 100 + int(h.widget->refreshTriggerDistance() * 2.5)));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(h.widget->isPullRefreshing());
    // A second long pull while the first refresh still runs must not start another.
    h.drag(QPoint(500, 100), QPoint(500, 600));
    EXPECT_EQ(started, 1);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !h.widget->isPullRefreshing(); }));
    // Dragging the list down from further in only scrolls.
    h.scrollTo(800);
    // The drag covers 400 px from an offset of 800, so it does not by itself reach the top, where
    // a pull would begin.
    h.drag(QPoint(500, 100), QPoint(500, 500));
    EXPECT_EQ(started, 1);
    EXPECT_LT(h.view()->scrollOffset(), 800);
}

TEST_F(PagedListTest, ADragThatStartsOnACardDoesNotOpenIt)
{
    PagedHarness h;
    h.set(40);
    QWidget *cell = h.grid->cellFor("id0");
    ASSERT_NE(cell, nullptr);
    int opened = 0;
    // The cast relies on the grid's cells being ItemAnime widgets.
    QObject::connect(static_cast<ItemAnime *>(cell), &ItemAnime::opened, [&] { ++opened; });
    const QPoint start = cell->rect().center();
    // Sent to the card rather than the viewport, so press and release both land on something that
    // can be clicked; the list has to take the gesture over as a scroll.
    h.drag(start, start - QPoint(0, 120), 8, cell);
    EXPECT_EQ(opened, 0);
    // Leaves some slack below the 120 px dragged.
    EXPECT_GT(h.view()->scrollOffset(), 100);
}

} // namespace
