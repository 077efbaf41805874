// The Search tab through the real shell and route table against the fake catalogue.
#include "core/utils/clock.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/search/genre_search_screen.h"
#include "features/search/search_screen.h"
#include "features/search/widgets/search_controls.h"
#include "features/search/widgets/search_filters_sheet.h"
#include "search/search_fixture.h"
#include "style/app_colors.h"
#include "style/theme_controller.h"
#include "support/painted_text.h"
#include "support/pull_to_refresh.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>

namespace zuvo::test {
namespace {

// Base of the tests below. It swaps the program's clock for one moved by hand, so the quiet period
// after typing passes only when a test advances it, while answers from the fake service still
// arrive through the event loop. Typed searches therefore need two steps: advance the clock, then
// wait with settled().
class SearchTab : public SearchFixture
{
protected:
    void SetUp() override
    {
        // The clock is registered before a test opens the app, so the search code that looks up
        // IClock gets this one.
        SearchFixture::SetUp();
        clock = std::make_shared<ManualClock>();
        sl().registerSingleton<IClock>(clock);
    }

    // Goes to page 1 of the main wrapper, waits for the search screen to exist and then for both
    // home lists to fill. It returns null if the screen never appears, so callers assert the
    // pointer. The outcome of the second wait is not returned.
    SearchScreen *openSearch(const QString &language = QStringLiteral("en"))
    {
        router = openApp(language);
        wait(router->go(AppRouters::mainWrapperRouter().path + QStringLiteral("?page=1")));
        SearchScreen *screen = nullptr;
        // The assignment inside the condition keeps the pointer that ended the wait, so no second
        // lookup is needed.
        waitFor([&] { return (screen = host->findChild<SearchScreen *>()) != nullptr; });
        if (screen)
            waitFor([screen] {
                return !screen->bloc()->state().popular.isEmpty()
                    && !screen->bloc()->state().genres.isEmpty();
            });
        return screen;
    }

    // Focuses the field and sends the keys one by one, adding to what is already there: "s" and
    // then "k" gives "sk". The clock stands still meanwhile, so nothing is searched until the
    // caller advances it.
    void type(SearchScreen *screen, const QString &text)
    {
        screen->field()->setFocus();
        QTest::keyClicks(screen->field(), text);
    }

    // Waits until no first page, next page or refresh is under way. A screen that has not started
    // anything also satisfies this, so start the search first, by advancing the clock or choosing
    // a filter.
    bool settled(SearchScreen *screen)
    {
        return waitFor([screen] {
            const SearchState &s = screen->bloc()->state();
            return !s.loading && !s.loadingMore && !s.refreshing;
        });
    }

    // Filters with nothing but the sort order set; "score" ends up as "&sort=score" in the
    // request.
    static SearchFilters sorted(const char *sort)
    {
        SearchFilters::Fields fields;
        fields.sort = QString::fromLatin1(sort);
        return SearchFilters(std::move(fields));
    }

    // Shared with the service locator, so advancing it here moves the time the search code sees.
    std::shared_ptr<ManualClock> clock;
    // Null until a test opens the app, either through openSearch() or directly when it needs
    // another route or a failing start.
    AppRouter *router = nullptr;
};

// The quiet period is 350 ms and each key starts it anew. With "s" at 0 and "k" at 200, nothing
// has gone out at 549 and "sk" is sent at 550; had the second key not restarted the wait, "s"
// would have been sent at 350.
TEST_F(SearchTab, ShowsTrendingAndGenresAndSearchesOnlyAfterTypingStops)
{
    SearchScreen *screen = openSearch();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->showsResults());
    ASSERT_TRUE(waitFor([screen] { return screen->trendingSection() != nullptr; }));
    EXPECT_EQ(screen->trendingSection()->findChildren<ItemTrending *>().size(), 4);
    auto *genres = qobject_cast<SearchGenresSection *>(screen->genresSection());
    ASSERT_TRUE(genres);
    EXPECT_EQ(genres->cells().size(), 12);
    // Both go out together, so they may reach the service in either order.
    QStringList opening = searchTargets().mid(0, 2);
    opening.sort();
    EXPECT_EQ(opening, (QStringList { "genres?lang=en", "search?sort=popular&lang=en" }));

    type(screen, QStringLiteral("s"));
    // The results view opens with the first key, before any request has been sent.
    EXPECT_TRUE(screen->showsResults());
    clock->advance(std::chrono::milliseconds(200));
    type(screen, QStringLiteral("k"));
    clock->advance(std::chrono::milliseconds(349));
    EXPECT_EQ(searchCount(), 0);
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(queryTargets(), QStringList { "search?q=sk&lang=en&page=1" });
    EXPECT_EQ(screen->resultsHeader(), QStringLiteral("Results for \"sk\""));
    EXPECT_TRUE(screen->showsGrid());
    auto *header
        = screen->statusView()->findChild<QWidget *>(QStringLiteral("searchResultsHeader"));
    ASSERT_TRUE(header);
    // Visibility is asked relative to the screen, so the answer does not depend on whether the
    // window itself is shown.
    EXPECT_TRUE(header->isVisibleTo(screen));

    // Deleting back to nothing with no filter returns to the home view.
    QTest::keyClick(screen->field(), Qt::Key_Backspace);
    QTest::keyClick(screen->field(), Qt::Key_Backspace);
    clock->advance(std::chrono::milliseconds(350));
    EXPECT_FALSE(screen->showsResults());
    EXPECT_FALSE(screen->bloc()->state().query);
    EXPECT_TRUE(screen->bloc()->state().anime.isEmpty());
    // Still only the search for "sk". The "s" left between the two Backspaces never outlasted the
    // quiet period, and an empty text without filters sends no request.
    EXPECT_EQ(searchCount(), 1);
}

TEST_F(SearchTab, FiltersShowThePlaceholderGridAtOnceAndTheBadgeClearsThem)
{
    // Holding the search answers back leaves time to see the placeholder grid before the results
    // replace it.
    search->faults[QStringLiteral("search")].delayMs = 300;
    SearchScreen *screen = openSearch();
    ASSERT_TRUE(screen);
    // The clock is not advanced after this: a chosen filter is searched at once, without the wait
    // that typing has.
    screen->onFiltersChosen(sorted("score"));
    EXPECT_TRUE(screen->showsResults());
    EXPECT_TRUE(screen->showsPlaceholderGrid());
    EXPECT_TRUE(screen->filterBadge()->isVisibleTo(screen));
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(screen->showsGrid());
    EXPECT_EQ(screen->resultsHeader(), QStringLiteral("Filters"));
    // The empty text is still sent as "q=", followed by the sort order.
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=&lang=en&page=1&sort=score"));

    // Deleting the last character with a filter active searches the empty text with it.
    type(screen, QStringLiteral("a"));
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    QTest::keyClick(screen->field(), Qt::Key_Backspace);
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    // The first entry, from choosing the filter, is skipped; what remains is one search for "a"
    // and one for the emptied field.
    EXPECT_EQ(queryTargets().mid(1),
        (QStringList {
            "search?q=a&lang=en&page=1&sort=score", "search?q=&lang=en&page=1&sort=score" }));

    // The badge with an empty field: back to the home view.
    QTest::mouseClick(screen->filterBadge(), Qt::LeftButton);
    // Checked without a wait, because the view has to switch within the click itself.
    EXPECT_FALSE(screen->showsResults());
    EXPECT_FALSE(screen->filterBadge()->isVisibleTo(screen));

    // With text: the text again, without filters.
    screen->onFiltersChosen(sorted("latest"));
    ASSERT_TRUE(settled(screen));
    type(screen, QStringLiteral("sky"));
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    QTest::mouseClick(screen->filterBadge(), Qt::LeftButton);
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(screen->showsResults());
    // The badge sends the search without the clock moving, and "&sort=latest" is gone from it.
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=sky&lang=en&page=1"));
}

TEST_F(SearchTab, ATrendingTapSearchesItsTitleAndAGenreChipItsGenre)
{
    SearchScreen *screen = openSearch();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([screen] { return screen->trendingSection() != nullptr; }));
    auto *first = screen->trendingSection()->findChildren<ItemTrending *>().value(0);
    ASSERT_TRUE(first);
    // Taken before the click, so the checks below do not touch the item after the screen has
    // switched to results.
    const QString title = first->title();
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(screen->field()->text(), title);
    ASSERT_TRUE(settled(screen));
    // Spaces travel as "+" in the query. Only spaces are translated here, so the expectation holds
    // as long as the first trending title has no other character that needs encoding.
    EXPECT_EQ(queryTargets().last(),
        QStringLiteral("search?q=") + QString(title).replace(QLatin1Char(' '), QLatin1Char('+'))
            + QStringLiteral("&lang=en&page=1"));
    EXPECT_FALSE(screen->bloc()->state().anime.isEmpty());

    // Clearing the text brings the home view back, which the genre chips need in order to be
    // clicked.
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->showsResults());
    auto *genres = qobject_cast<SearchGenresSection *>(screen->genresSection());
    ASSERT_TRUE(genres);
    // Index 11 is the last of the twelve chips. The request carries the genre's id, 12, and not
    // its position.
    QTest::mouseClick(genres->cells().at(11), Qt::LeftButton);
    EXPECT_TRUE(screen->showsResults());
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=&lang=en&page=1&genres=12"));
}

// The clear button empties the field and leaves the keyboard in it: the next word typed goes
// into the field and is searched.
TEST_F(SearchTab, KeysTypedAfterTheClearButtonLandInTheField)
{
    SearchScreen *screen = openSearch(QStringLiteral("fa"));
    ASSERT_TRUE(screen);
    // QApplication::focusWidget() answers only for the active window; without this the lookup
    // after the click could give null.
    QApplication::setActiveWindow(screen->window());
    type(screen, QStringLiteral("sky"));
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    ASSERT_TRUE(screen->clearButton()->isVisible());

    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->field()->text().isEmpty());
    // The keys go to whichever widget holds the focus, not to the field by name, so the text found
    // in the field proves that the click left the focus there.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClicks(focus, QStringLiteral("moon"));
    EXPECT_EQ(screen->field()->text(), QStringLiteral("moon"));
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=moon&lang=fa&page=1"));
}

TEST_F(SearchTab, ALanguageChangeReloadsOnlyGenresAndTrending)
{
    SearchScreen *screen = openSearch();
    ASSERT_TRUE(screen);
    type(screen, QStringLiteral("sky"));
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    // Results and request count are recorded before the switch, since the point is that neither
    // changes: the "sky" results stay on screen as they were loaded in English.
    const QList<AnimeModel> shown = screen->bloc()->state().anime;
    const int searches = searchCount();
    ThemeController::of(host)->setLanguage(QStringLiteral("fa"));
    // Each list records the language it was loaded in, so these two waits end only when both
    // reloads have been stored.
    ASSERT_TRUE(waitFor([screen] { return screen->bloc()->state().genresLang == u"fa"; }));
    ASSERT_TRUE(waitFor([screen] { return screen->bloc()->state().popularLang == u"fa"; }));
    EXPECT_EQ(searchCount(), searches);
    EXPECT_EQ(screen->bloc()->state().anime, shown);
    // The two reloads may reach the service in either order, so the last two requests are searched
    // for the genres one instead of being compared by position.
    EXPECT_EQ(
        searchTargets().mid(searchTargets().size() - 2).count(QStringLiteral("genres?lang=fa")), 1);
}

TEST_F(SearchTab, ResultsSearchedAgainInTheNewLanguageShowTheirNewTitles)
{
    SearchScreen *screen = openSearch(QStringLiteral("fa"));
    ASSERT_TRUE(screen);
    type(screen, QStringLiteral("sky"));
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    // Cells holding the Persian titles must exist before the language changes, otherwise the test
    // would not show that titles already on screen are replaced.
    ASSERT_TRUE(waitFor([screen] { return screen->showsGrid() && screen->grid()->liveCells() > 0; }));
    ThemeController::of(host)->setLanguage(QStringLiteral("en"));
    // The language change alone does not search again. Removing the "y" turns "sky" into "sk", and
    // that new text is searched in English.
    QTest::keyClick(screen->field(), Qt::Key_Backspace);
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(waitFor([this] {
        return queryTargets().last() == QStringLiteral("search?q=sk&lang=en&page=1");
    }));
    ASSERT_TRUE(settled(screen));
    ASSERT_TRUE(waitFor([screen] { return screen->showsGrid() && screen->grid()->liveCells() > 0; }));
    // Lets pending updates of the cells run before their titles are read.
    QApplication::processEvents();
    int checked = 0;
    for (const AnimeModel &anime : screen->bloc()->state().anime) {
        // An item may have no cell at the moment, for example when it is scrolled out of view. The
        // card is either the cell itself or a widget inside it, so both are tried.
        QWidget *cell = screen->grid()->cellFor(anime.id);
        auto *card = qobject_cast<ItemAnime *>(cell);
        if (!card && cell)
            card = cell->findChild<ItemAnime *>();
        // Items without a live card are passed over; the count below makes sure that not all of
        // them were.
        if (!card)
            continue;
        ++checked;
        // Two things are compared: the model the card holds, and the lines it shows. U+0600 to
        // U+06FF is the Unicode Arabic block, which Persian letters belong to, so one of them in
        // the lines would be left over from the first search.
        EXPECT_EQ(card->anime().title, anime.title) << anime.id.toStdString();
        const QString shown = card->titleLines().join(QString());
        EXPECT_FALSE(std::any_of(shown.begin(), shown.end(),
            [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; }))
            << shown.toStdString();
    }
    // Without this the test would pass when no card was found at all.
    EXPECT_GT(checked, 0);
}

TEST_F(SearchTab, PullToRefreshOnTheHomeViewEndsAtOnceAndAShortListLoadsMore)
{
    SearchScreen *screen = openSearch();
    ASSERT_TRUE(screen);
    const PaginationViewInput &home = screen->list()->input();
    ASSERT_TRUE(home.onRefresh);
    // The home view has no results to refresh, so the task is already finished when it is returned
    // and the pull indicator has nothing to wait for.
    QCoro::Task<void> done = home.onRefresh();
    EXPECT_TRUE(done.isReady());

    // Two results per page make a list too short to scroll, so page 2 cannot be reached by
    // scrolling. Two pages then give the four items checked below.
    search->pageSize = 2;
    screen->onFiltersChosen(sorted("score"));
    ASSERT_TRUE(settled(screen));
    ASSERT_EQ(screen->bloc()->state().anime.size(), 2);
    ASSERT_TRUE(screen->bloc()->state().hasNextPage);
    // One request so far: the short list has not asked for page 2 by itself.
    EXPECT_EQ(searchCount(), 1);
    // The first scroll notification of a list that cannot scroll asks for page 2.
    emit screen->list()->scrollView()->scrollNotification();
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(screen->bloc()->state().anime.size(), 4);
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=&lang=en&page=2&sort=score"));
}

TEST_F(SearchTab, AFailedFirstPageShowsTheErrorStateWhoseRetrySearchesAgain)
{
    SearchScreen *screen = openSearch();
    ASSERT_TRUE(screen);
    // Set after the home lists have loaded and only for searches, so the error shown belongs to
    // the results.
    search->faults[QStringLiteral("search")].errorStatus = 500;
    screen->onFiltersChosen(sorted("score"));
    ASSERT_TRUE(settled(screen));
    auto *error = qobject_cast<ZuvoErrorState *>(screen->statusView());
    ASSERT_TRUE(error);
    // The service has to recover before the click, or the retry would fail in the same way.
    search->faults.clear();
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([screen] { return !screen->bloc()->state().anime.isEmpty(); }));
    // The failed request and its repeat, and the repeat keeps page 1 and the sort order.
    EXPECT_EQ(queryTargets().size(), 2);
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=&lang=en&page=1&sort=score"));
}

// Says which of the two home lists the service refuses while the tab opens.
struct HomeOutageCase
{
    // Also becomes the name of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char *name;
    bool trendingFails;
    bool genresFail;
};

class SearchHomeOutage : public SearchTab, public ::testing::WithParamInterface<HomeOutageCase>
{
};

INSTANTIATE_TEST_SUITE_P(Lists, SearchHomeOutage,
    ::testing::Values(HomeOutageCase { "both", true, true },
        HomeOutageCase { "trending", true, false }, HomeOutageCase { "genres", false, true }),
    [](const ::testing::TestParamInfo<HomeOutageCase> &info) { return info.param.name; });

// The service fails while the tab opens and recovers: the home view shows the error state in
// place of what is missing (never the genre title alone), and its retry fills both lists.
TEST_P(SearchHomeOutage, TheErrorStateStandsInForTheListsAndItsRetryFillsThem)
{
    const HomeOutageCase c = GetParam();
    // The faults are in place before the app opens, because the lists are requested during
    // opening. The trending list goes by "popular" here, after the sort order in its request.
    if (c.trendingFails)
        search->faults[QStringLiteral("popular")].errorStatus = 500;
    if (c.genresFail)
        search->faults[QStringLiteral("genres")].errorStatus = 500;
    // openSearch() does not fit here: it waits for both lists to be filled, and at least one of
    // them fails.
    router = openApp(QStringLiteral("fa"));
    wait(router->go(AppRouters::mainWrapperRouter().path + QStringLiteral("?page=1")));
    SearchScreen *screen = nullptr;
    ASSERT_TRUE(waitFor([&] { return (screen = host->findChild<SearchScreen *>()) != nullptr; }));
    // Both loads must have ended, not only the failing one; otherwise the sections checked next
    // might still be on their way.
    ASSERT_TRUE(waitFor([screen] {
        const SearchState &s = screen->bloc()->state();
        return !s.loadingGenres && !s.loadingPopular && screen->homeErrorView()
            && screen->homeErrorView()->isVisible();
    }));
    auto *error = qobject_cast<ZuvoErrorState *>(screen->homeErrorView());
    ASSERT_TRUE(error);
    // A list that did load stays on screen beside the error, and only the failed one is absent.
    EXPECT_EQ(screen->trendingSection() != nullptr, !c.trendingFails);
    EXPECT_EQ(screen->genresSection() != nullptr, !c.genresFail);

    search->faults.clear();
    // Counted before the retry so that only its own requests matter: one more when genres had
    // failed, none when only trending had.
    const int genreRequests = int(searchTargets().count(QStringLiteral("genres?lang=fa")));
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([screen] {
        const SearchState &s = screen->bloc()->state();
        return !s.popular.isEmpty() && !s.genres.isEmpty() && !s.loadingGenres
            && !s.loadingPopular;
    }));
    EXPECT_EQ(screen->homeErrorView(), nullptr);
    ASSERT_TRUE(screen->trendingSection());
    EXPECT_EQ(screen->trendingSection()->findChildren<ItemTrending *>().size(), 4);
    auto *genres = qobject_cast<SearchGenresSection *>(screen->genresSection());
    ASSERT_TRUE(genres);
    EXPECT_EQ(genres->cells().size(), 12);
    // A list that had loaded is not asked for again.
    EXPECT_EQ(int(searchTargets().count(QStringLiteral("genres?lang=fa"))),
        genreRequests + (c.genresFail ? 1 : 0));
}

// Runs with true for the dark theme and false for the light one.
class SearchScoreList : public SearchTab, public ::testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(Themes, SearchScoreList, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

// The filter sheet's score list, opened with the mouse, is painted in the theme's colours: the
// surface behind the numbers and the primary text on it.
TEST_P(SearchScoreList, OpensInTheThemesColours)
{
    const bool dark = GetParam();
    SearchScreen *screen = openSearch(QStringLiteral("fa"));
    ASSERT_TRUE(screen);
    ThemeController::of(host)->setDarkMode(dark);
    const AppColors &colors = AppColors::forDarkMode(dark);
    QTest::mouseClick(screen->filterButton(), Qt::LeftButton);
    SearchFiltersSheet *sheet = nullptr;
    // The sheet exists before it is fully in place. Only when the visible part of the box equals
    // its whole rectangle is nothing clipping it, and a click at its centre is sure to land.
    ASSERT_TRUE(waitFor([&] {
        return (sheet = host->window()->findChild<SearchFiltersSheet *>()) != nullptr
            && sheet->minScoreBox()->isVisible()
            && sheet->minScoreBox()->visibleRegion().boundingRect()
            == sheet->minScoreBox()->rect();
    }));
    QComboBox *box = sheet->minScoreBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QWidget *popup = nullptr;
    ASSERT_TRUE(waitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }));
    QAbstractItemView *list = box->view();
    // Makes sure the open popup is the one holding the box's list, since its pixels are what gets
    // judged.
    ASSERT_TRUE(popup->isAncestorOf(list));
    QCoreApplication::processEvents();

    // The colour most of the list is painted in, and whether the text's colour shows on it.
    const QImage painted = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Number of pixels per exact colour. RGB32 pixels are read back fully opaque, like the values
    // from QColor::rgb(), so the two can be compared.
    QHash<QRgb, int> counts;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ++counts[painted.pixel(x, y)];
    // Zero has no alpha and so equals no pixel of the image. Its count is 0, and the first colour
    // visited replaces it.
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    // Sum of the differences in red, green and blue. A grey of 250 against one of 246 gives 4 + 4
    // + 4 = 12, the largest distance still accepted for the surface.
    auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
            + std::abs(qBlue(a) - qBlue(b));
    };
    EXPECT_LE(distance(ground, colors.surface().rgb()), 12)
        << QColor(ground).name().toStdString();
    // Smoothed letter edges are mixtures of text and ground, so it is enough that some pixel comes
    // close to the text colour, with a wider limit than for the surface.
    const bool textShows = std::any_of(counts.keyBegin(), counts.keyEnd(),
        [&](QRgb pixel) { return distance(pixel, colors.textPrimary().rgb()) <= 24; });
    EXPECT_TRUE(textShows);

    // Still a working list: the number under "Any" chosen with the keys closes it and is kept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    // The choice is first held in the sheet's working copy; the search state is checked for it
    // after the apply button has been pressed.
    EXPECT_EQ(sheet->workingCopy().minScore(), 1);
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([screen] { return screen->bloc()->state().filters.minScore() == 1; }));
}

TEST_F(SearchTab, GenreResultsTitleAndSearch)
{
    // The trimmed label is the title, so "  Fantasy " gives "Fantasy". A blank or absent label
    // falls back to the id, and with both missing the title is empty.
    const struct
    {
        QString id;
        std::optional<QString> label;
        QString title;
    } titles[] = {
        { "5", QString("  Fantasy "), "Fantasy" },
        { "5", QString("   "), "5" },
        { "5", std::nullopt, "5" },
        { "", QString(" Drama"), "Drama" },
        { "", std::nullopt, "" },
    };
    for (const auto &t : titles)
        EXPECT_EQ(GenreSearchScreen::titleFor(t.id, t.label), t.title);

    // Opened without a genre id, the screen still searches once, with an empty "genres=".
    router = openApp(QStringLiteral("en"));
    wait(router->go(AppRouters::genreSearchRouter().path));
    GenreSearchScreen *screen = nullptr;
    ASSERT_TRUE(waitFor([&] { return (screen = screenOf<GenreSearchScreen>(router)) != nullptr; }));
    ASSERT_TRUE(waitFor([this] { return searchCount() == 1; }));
    EXPECT_EQ(queryTargets(), QStringList { "search?q=&lang=en&page=1&genres=" });
    ThemeController::of(host)->setLanguage(QStringLiteral("fa"));
    // Gives a reload the chance to start, so the unchanged count below means that none was
    // triggered.
    QCoreApplication::processEvents();
    // Unlike the home lists, an open genre screen keeps the language it was opened with.
    EXPECT_EQ(screen->bloc()->state().lang, QStringLiteral("en"));
    EXPECT_EQ(searchCount(), 1);

    wait(router->go(AppRouters::genreSearchRouter().path
        + QStringLiteral("?genreId=12&genreLabel=Supernatural")));
    ASSERT_TRUE(waitFor([this] { return searchCount() == 2; }));
    // A new visit takes the language set meanwhile, Persian, along with the id from the route.
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=&lang=fa&page=1&genres=12"));
    // Looked up again, because the pointer from the first visit need not be the screen now shown.
    screen = screenOf<GenreSearchScreen>(router);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("Supernatural"));
    ASSERT_TRUE(waitFor([screen] { return screen->grid()->items().size() > 0; }));
}

// Sends one wheel step straight to the viewport's centre and lets its effects run. A delta of 120
// is one notch; negative values scroll down the list, positive ones back up.
void searchWheel(QWidget *viewport, int delta)
{
    const QPointF at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QApplication::processEvents();
}

TEST_F(SearchTab, APullWhileTheNextPageLoadsEndsWithThatPage)
{
    router = openApp(QStringLiteral("en"));
    wait(router->go(AppRouters::genreSearchRouter().path + QStringLiteral("?genreId=12")));
    GenreSearchScreen *screen = nullptr;
    ASSERT_TRUE(waitFor([&] { return (screen = screenOf<GenreSearchScreen>(router)) != nullptr; }));
    ASSERT_TRUE(waitFor([screen] {
        const SearchState &s = screen->bloc()->state();
        return !s.loading && !s.anime.isEmpty();
    }));
    ASSERT_TRUE(screen->bloc()->state().hasNextPage);
    // Set after page 1 has loaded, so only page 2 is slow. The delay must outlast the scroll back
    // to the top and the pull.
    search->faults[QStringLiteral("search")].delayMs = 3000;

    PaginationScrollView *view = screen->list()->scrollView();
    QWidget *viewport = view->viewport();
    // Scrolls down until the list itself asks for the next page. The limit of 400 turns keeps the
    // test from running forever if it never does.
    for (int turn = 0; turn < 400 && !screen->bloc()->state().loadingMore; ++turn)
        searchWheel(viewport, -120);
    ASSERT_TRUE(screen->bloc()->state().loadingMore);
    for (int turn = 0; turn < 400 && view->scrollOffset() > 0; ++turn)
        searchWheel(viewport, 120);
    ASSERT_TRUE(waitFor([view] { return view->scrollOffset() <= 0; }));
    // The holder marks the page as loading before its request reaches the service.
    ASSERT_TRUE(waitFor([this] {
        return queryTargets().contains(QStringLiteral("search?q=&lang=en&page=2&genres=12"));
    }));
    // Page 2 is already in this count, so any request added by the pull would show up.
    const int searches = searchCount();

    // Pulled down at the top while page 2 loads: the holder turns the refresh down and the
    // indicator stays until that page is in.
    ASSERT_TRUE(screen->bloc()->state().loadingMore);
    pullDownToRefresh(screen->list());
    QApplication::processEvents();
    EXPECT_TRUE(screen->list()->isPullRefreshing());
    ASSERT_TRUE(waitFor([screen] { return !screen->list()->isPullRefreshing(); }));
    EXPECT_FALSE(screen->bloc()->state().loadingMore);
    // More items than one page holds: page 2 was added to the list, and the pull did not replace
    // it with a fresh first page.
    EXPECT_GT(screen->bloc()->state().anime.size(), search->pageSize);
    EXPECT_EQ(searchCount(), searches);
}

// One pairing of interface language and query script, so that text of each direction is tried
// inside a line of each direction.
struct LongQueryCase
{
    const char *language;
    // A tag and not the text itself: "latin" picks latinQuery, anything else persianQuery. It is
    // also part of the test's name.
    const char *query;
    // The words in front of the query in the header, in the interface language. They must come
    // through uncut.
    const char *lead;
};

// Both queries have to be wider than the header line, or nothing would be cut and no ellipsis
// would appear.
const QString latinQuery = QStringLiteral("the long winter voyage of the northern lighthouse "
                                          "keepers and their ghosts across the frozen sea");
const QString persianQuery = QStringLiteral(
    "سفر طولانی زمستانی نگهبانان فانوس دریایی شمال و "
    "ارواحشان بر دریای یخ‌زده همراه قاچاقچیان و "
    "همسرایان");

class SearchLongQuery : public SearchTab, public ::testing::WithParamInterface<LongQueryCase>
{
};

INSTANTIATE_TEST_SUITE_P(Directions, SearchLongQuery,
    ::testing::Values(LongQueryCase { "en", "latin", "Results for" },
        LongQueryCase { "fa", "latin", "نتایج برای" },
        LongQueryCase { "fa", "persian", "نتایج برای" },
        LongQueryCase { "en", "persian", "Results for" }),
    [](const ::testing::TestParamInfo<LongQueryCase> &info) {
        // Gives names such as "fa_latin".
        return std::string(info.param.language) + "_" + info.param.query;
    });

// A query longer than the line: the query is cut in its middle and the words around it stay
// whole, inside the screen's width, in either direction and with a query of either script.
TEST_P(SearchLongQuery, IsCutInItsMiddleAndTheLineStaysInside)
{
    const LongQueryCase c = GetParam();
    const QString query = QLatin1String(c.query) == u"latin" ? latinQuery : persianQuery;
    SearchScreen *screen = openSearch(QString::fromLatin1(c.language));
    ASSERT_TRUE(screen);
    screen->field()->setFocus();
    // Letter by letter, as a keyboard of the query's script sends them.
    for (const QChar letter : query)
        QTest::sendKeyEvent(
            QTest::Click, screen->field(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
    // Confirms that every letter arrived, in order, before the header built from it is judged.
    ASSERT_EQ(screen->field()->text(), query);
    clock->advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(settled(screen));
    QWidget *header = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return screen->statusView()
            && (header
                = screen->statusView()->findChild<QWidget *>(QStringLiteral("searchResultsHeader")))
            && header->isVisible();
    }));
    QApplication::processEvents();

    // The header's rectangle in the screen's coordinates. QRect::right() is the last column
    // inside, so the largest allowed value is the width minus one.
    const QRect box(header->mapTo(screen, QPoint(0, 0)), header->size());
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), screen->width() - 1);
    const QList<PaintedText> lines = paintedTextLines(header);
    // A single line: the long query is shortened and does not wrap.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_GE(lines.first().box.left(), 0);
    EXPECT_LE(lines.first().box.right(), header->width());
    // The line may be painted in several pieces, so they are joined before being searched.
    QString shown;
    for (const PaintedText &run : paintedTexts(header))
        shown += run.text;
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.lead))) << shown.toStdString();
    // U+2026 is the ellipsis. Together with the first and last six characters of the query, "the
    // lo" and "en sea" for the Latin one, it shows that the cut is in the middle and not at an
    // end.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(query.left(6))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(query.right(6))) << shown.toStdString();
}

} // namespace
} // namespace zuvo::test
