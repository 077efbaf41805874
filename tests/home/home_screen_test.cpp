// The home tab through the real shell and route table against the fake catalogue.
#include "core/behavior/app_scroll_behavior.h"
#include "core/db/hive_boxes.h"
#include "core/extension/extensions.h"
#include "core/model/user_response_model.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "features/airing_schedule/airing_day_chip_bar.h"
#include "features/airing_schedule/airing_schedule_screen.h"
#include "features/home/home_screen.h"
#include "features/home/widgets/home_section_widgets.h"
#include "features/home_section_list/home_section_list_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "home/home_fixture.h"
#include "share/carousel_slider/carousel_slider.h"
#include "support/click_in_window.h"
#include "support/painted_text.h"
#include "support/window_drag.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>

namespace zuvo::test {

class HomeTab : public HomeFixture
{
protected:
    // The shell over a root view in the language, with its home tab.
    HomeScreen *openHome(const QString &language)
    {
        router = openApp(language);
        wait(router->go(AppRouters::mainWrapperRouter().path));
        HomeScreen *home = nullptr;
        waitFor([&] { return (home = host->findChild<HomeScreen *>()) != nullptr; });
        return home;
    }

    int requestsIn(const QString &language) const
    {
        int n = 0;
        for (const fake::FakeRequest &request : catalogueRequests())
            n += request.query.queryItemValue("lang") == language ? 1 : 0;
        return n;
    }

    // Home loaded in the active window, where keys reach it, with the program's scroll behaviour.
    HomeScreen *openHomeForKeys(const QString &language)
    {
        AppScrollBehavior::install();
        HomeScreen *home = openHome(language);
        if (!home || !waitFor([&] {
                return home->body() == HomeScreen::Body::loaded
                    && home->part(HomeScreen::Part::rows);
            }))
            return nullptr;
        QApplication::setActiveWindow(home->window());
        return QTest::qWaitForWindowActive(home->window()) ? home : nullptr;
    }

    // Tab (or Shift+Tab) on the focused widget, the window when none has the focus; the focus
    // after it.
    static QWidget *pressTab(QWidget *window, Qt::KeyboardModifier direction)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab, direction);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }

    // A control focused on the page shows whole, below the header laid over the page's top.
    static void expectInView(HomeScreen *home, QWidget *focus)
    {
        QWidget *page = home->loadedList()->scrollView()->viewport();
        const QRect shown(focus->mapTo(page, QPoint(0, 0)), focus->size());
        EXPECT_GE(shown.top(), home->header()->height())
            << focus->metaObject()->className() << " at " << shown.top();
        EXPECT_LE(shown.bottom(), page->height())
            << focus->metaObject()->className() << " at " << shown.top();
        // A card shows whole across its row too.
        for (QWidget *up = focus->parentWidget(); up; up = up->parentWidget())
            if (auto *strip = qobject_cast<HomeCardStrip *>(up)) {
                QWidget *row = strip->scrollArea()->viewport();
                const QRect across(focus->mapTo(row, QPoint(0, 0)), focus->size());
                EXPECT_TRUE(row->rect().contains(across)) << "card at " << across.left();
                break;
            }
    }

    // Turns the mouse wheel over a widget until `done` holds (at most 200 notches).
    static void wheelUntil(QWidget *target, QPoint angle, const std::function<bool()> &done)
    {
        for (int i = 0; i < 200 && !done(); ++i) {
            const QPointF at(target->width() / 2.0, target->height() / 2.0);
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            QCoreApplication::processEvents();
        }
    }

    // Turns the mouse wheel over a widget until the scroll bar stops moving.
    static void wheelToEnd(QWidget *target, QScrollBar *bar, QPoint angle)
    {
        wheelUntil(target, angle, [bar] { return bar->value() >= bar->maximum(); });
    }

    // Whether a built card lies within a strip's view or a screen to either side of it, and
    // within the page's view give or take the strip's reach.
    static bool withinReach(HomeScreen *home, HomeCardStrip *strip, ItemAnime *card)
    {
        QWidget *view = strip->scrollArea()->viewport();
        QWidget *page = home->loadedList()->scrollView()->viewport();
        const QRect inStrip(card->mapTo(view, QPoint(0, 0)), card->size());
        const int top = card->mapTo(page, QPoint(0, 0)).y();
        return inStrip.intersects(view->rect().adjusted(-view->width(), 0, view->width(), 0))
            && top < page->height() + HomeCardStrip::buildAhead
            && top + card->height() > -HomeCardStrip::buildAhead;
    }

    // The first row whose first card is in view, once the page has loaded.
    static HomeCardStrip *firstRowInView(HomeScreen *home)
    {
        if (home->body() != HomeScreen::Body::loaded)
            return nullptr;
        for (HomeCardStrip *shown : home->findChildren<HomeCardStrip *>())
            if (!shown->builtCards().isEmpty()
                && receivesClicksAtCentre(shown->builtCards().first()))
                return shown;
        return nullptr;
    }

    AppRouter *router = nullptr;
};

TEST_F(HomeTab, RowsOfFifteenAndSixteenCardsAndAnEmptyRowInDisplayOrder)
{
    fake::CatalogueFault fifteen, sixteen, none;
    fifteen.resultCount = 15;
    sixteen.resultCount = 16;
    none.resultCount = 0;
    catalogue->faults.insert("latest_episode", fifteen);
    catalogue->faults.insert("popular/anime", sixteen);
    catalogue->faults.insert("top_rated/donghua", none);
    HomeScreen *home = openHome(QStringLiteral("en"));
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitFor([&] { return home->body() == HomeScreen::Body::loaded; }));

    QStringList order;
    for (auto *row :
        home->part(HomeScreen::Part::rows)->findChildren<HomeAnimeHorizontalSection *>())
        order << row->objectName();
    EXPECT_EQ(order,
        (QStringList { "HomeListQuery.latestEpisode", "HomeListQuery.latestAnime",
            "HomeListQuery.latestDonghua", "HomeListQuery.popularAnime",
            "HomeListQuery.popularDonghua", "HomeListQuery.topRatedAnime" }));

    auto *exact = home->findChild<HomeAnimeHorizontalSection *>("HomeListQuery.latestEpisode");
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->strip()->cardCount(), 15);
    EXPECT_FALSE(exact->viewAllLink());
    EXPECT_FALSE(exact->strip()->viewAllTile());
    EXPECT_EQ(exact->libelTitle()->title(), QStringLiteral("Latest Episode"));

    auto *more = home->findChild<HomeAnimeHorizontalSection *>("HomeListQuery.popularAnime");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->strip()->cardCount(), 15);
    ASSERT_TRUE(more->viewAllLink());
    EXPECT_EQ(more->viewAllLink()->text(), QStringLiteral("View all"));
    EXPECT_TRUE(more->strip()->viewAllTile());

    // "View all" opens that row's full list.
    QTest::mouseClick(more->viewAllLink(), Qt::LeftButton);
    auto *list = static_cast<HomeSectionListScreen *>(nullptr);
    ASSERT_TRUE(
        waitFor([&] { return (list = screenOf<HomeSectionListScreen>(router)) != nullptr; }));
    // Sixteen titles: that row's query (the home load's stored answer serves its first page).
    ASSERT_TRUE(waitFor([&] { return list->grid()->items().size() == 16; }));
}

// In both directions: a right-to-left row starts at the right and scrolls to the left.
class HomeTabByLanguage : public HomeTab, public ::testing::WithParamInterface<const char *>
{
};

INSTANTIATE_TEST_SUITE_P(Languages, HomeTabByLanguage, ::testing::Values("en", "fa"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_P(HomeTabByLanguage, OnlyTheCardsInViewAndAScreenAheadAreBuilt)
{
    const bool rtl = QString::fromLatin1(GetParam()) == u"fa";
    AppScrollBehavior::install();
    pinWednesday();
    catalogue->today = QStringLiteral("Wednesday");
    HomeScreen *home = openHome(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(waitFor([&] {
        auto *today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
        return home->body() == HomeScreen::Body::loaded && today && today->strip()
            && home->part(HomeScreen::Part::rows);
    }));
    auto *today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
    ASSERT_TRUE(waitFor([&] { return !today->strip()->builtCards().isEmpty(); }));
    auto *last = home->findChild<HomeAnimeHorizontalSection *>("HomeListQuery.topRatedDonghua");
    ASSERT_TRUE(last);
    // The first screen: today's first cards, nothing of the rows far below.
    EXPECT_EQ(today->strip()->builtCards().first()->anime().id,
        sl().get<HomeBloc>()->state().todayAiringAnimeUp.first().id);
    EXPECT_TRUE(last->strip()->builtCards().isEmpty());
    for (HomeCardStrip *row : home->findChildren<HomeCardStrip *>())
        for (ItemAnime *card : row->builtCards())
            EXPECT_TRUE(withinReach(home, row, card)) << card->anime().id.toStdString();

    // Down to the catalogue's first row, wider than three screens (today's row holds the few
    // titles of one day): its first cards only.
    auto *first = home->findChild<HomeAnimeHorizontalSection *>("HomeListQuery.latestEpisode");
    ASSERT_TRUE(first);
    HomeCardStrip *strip = first->strip();
    ASSERT_EQ(strip->cardCount(), 15);
    PaginationScrollView *page = home->loadedList()->scrollView();
    wheelUntil(page->viewport(), QPoint(0, -120), [&] {
        return strip->isVisible()
            && strip->mapTo(page->viewport(), QPoint(0, strip->height())).y()
            <= page->viewport()->height();
    });
    ASSERT_TRUE(waitFor([&] { return !strip->builtCards().isEmpty(); }));
    const QList<AnimeModel> firsts
        = sl().get<HomeBloc>()->state().animeUp->list(HomeListQuery::latestEpisode);
    EXPECT_EQ(strip->builtCards().first()->anime().id, firsts.first().id);
    EXPECT_LT(strip->builtCards().size(), strip->cardCount());
    for (ItemAnime *card : strip->builtCards())
        EXPECT_TRUE(withinReach(home, strip, card)) << card->anime().id.toStdString();

    // Scrolled to the end of the row, its last card is built and its first one gone. The wheel
    // turns towards the row's end: to the right in English, to the left in Persian.
    const QString firstId = strip->builtCards().first()->anime().id;
    wheelToEnd(strip->scrollArea()->viewport(), strip->scrollArea()->horizontalScrollBar(),
        QPoint(rtl ? 120 : -120, 0));
    ASSERT_EQ(strip->scrollArea()->horizontalScrollBar()->value(),
        strip->scrollArea()->horizontalScrollBar()->maximum());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList built;
    for (ItemAnime *card : strip->builtCards())
        built << card->anime().id;
    EXPECT_FALSE(built.contains(firstId));
    EXPECT_EQ(built.last(), firsts.at(14).id);

    // Down the page, the last row's cards come.
    wheelToEnd(page->viewport(), page->verticalScrollBar(), QPoint(0, -120));
    ASSERT_TRUE(waitFor([&] { return !last->strip()->builtCards().isEmpty(); }));
    for (ItemAnime *card : last->strip()->builtCards())
        EXPECT_TRUE(withinReach(home, last->strip(), card));
}

// A row of cards follows a drag that starts on a card, through the shown window: forward from
// the row's start (to the left in English, to the right in Persian), then back.
TEST_P(HomeTabByLanguage, ARowOfCardsFollowsADragBothWays)
{
    const bool rtl = QString::fromLatin1(GetParam()) == u"fa";
    // As the root view installs it: every scrolled area is dragged by its content.
    AppScrollBehavior::install();
    HomeScreen *home = openHome(QString::fromLatin1(GetParam()));
    HomeCardStrip *strip = nullptr;
    ASSERT_TRUE(waitFor([&] { return (strip = firstRowInView(home)) != nullptr; }));
    QScrollBar *bar = strip->scrollArea()->horizontalScrollBar();
    ASSERT_EQ(bar->value(), bar->minimum());
    QWidget *top = home->window();
    QWidget *row = strip->scrollArea()->widget();
    QScroller *scroller = QScroller::scroller(strip->scrollArea()->viewport());
    auto rowAt = [&] { return row->mapTo(top, QPoint(0, 0)).x(); };
    constexpr int steps = 15;
    const int forward = rtl ? 10 : -10;
    for (const int step : { forward, -forward }) {
        ASSERT_TRUE(waitFor([&] { return scroller->state() == QScroller::Inactive; }));
        const int before = rowAt();
        // On the row where it shows now: the release may fling the first card out of view.
        WindowDrag drag(top->windowHandle(), pointInWindow(strip->scrollArea()->viewport()));
        drag.moveBy(QPoint(step, 0), steps);
        const int pointerMoved = step * steps;
        // The scroller moves the row on its next frame.
        static_cast<void>(waitFor(
            [&] { return std::abs(rowAt() - before) >= std::abs(pointerMoved) / 2; }, 5000));
        const int moved = rowAt() - before;
        drag.release();
        EXPECT_GT(moved * pointerMoved, 0) << "moved " << moved << " for " << pointerMoved;
        EXPECT_GE(std::abs(moved), std::abs(pointerMoved) / 2);
        EXPECT_LE(std::abs(moved), std::abs(pointerMoved));
        scroller->stop();
    }
}

// The featured carousel takes a sideways swipe through the shown window in either language: to
// the left it goes forward, to the right back; the page under it stays where it was.
TEST_P(HomeTabByLanguage, TheCarouselFollowsASwipeAndThePageStays)
{
    AppScrollBehavior::install();
    HomeScreen *home = openHome(QString::fromLatin1(GetParam()));
    ZuvoCarouselSlider *carousel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return home->body() == HomeScreen::Body::loaded
            && (carousel = home->findChild<ZuvoCarouselSlider *>()) && carousel->isVisible();
    }));
    QScrollBar *page = home->loadedList()->scrollView()->verticalScrollBar();
    const int pageAt = page->value();
    const int n = int(carousel->items().size());
    ASSERT_GE(n, 3);
    for (const auto &[step, index] : { std::pair { -20, 1 }, std::pair { 20, 0 } }) {
        WindowDrag drag(home->window()->windowHandle(), pointInWindow(carousel));
        drag.moveBy(QPoint(step, 2), 5);
        drag.release();
        EXPECT_EQ(carousel->index(), index) << "after a swipe of " << step * 5;
        EXPECT_EQ(page->value(), pageAt);
        QTest::qWait(int(ZuvoCarouselSlider::switchDuration.count()) + 100);
    }
}

// A sideways turn of the wheel (a tilted wheel or a touchpad's swipe) over a row, through the
// shown window, moves the cards as the drag does: a turn to the right brings in the cards on the
// right and one to the left those on the left, whichever way the row reads. Forward from the row's
// start first, then back.
TEST_P(HomeTabByLanguage, ARowOfCardsFollowsTheSidewaysWheelBothWays)
{
    const bool rtl = QString::fromLatin1(GetParam()) == u"fa";
    AppScrollBehavior::install();
    HomeScreen *home = openHome(QString::fromLatin1(GetParam()));
    HomeCardStrip *strip = nullptr;
    ASSERT_TRUE(waitFor([&] { return (strip = firstRowInView(home)) != nullptr; }));
    QWidget *top = home->window();
    QWidget *row = strip->scrollArea()->widget();
    auto rowAt = [&] { return row->mapTo(top, QPoint(0, 0)).x(); };
    // Qt counts a turn to the right as a negative x.
    const int towardsEnd = rtl ? 120 : -120;
    for (const int turn : { towardsEnd, -towardsEnd }) {
        const int before = rowAt();
        wheelInWindow(strip->scrollArea()->viewport(), std::nullopt, QPoint(turn, 0));
        static_cast<void>(waitFor([&] { return rowAt() != before; }, 5000));
        const int moved = rowAt() - before;
        // The cards move against the turn: to the left for a turn to the right.
        EXPECT_GT(moved * turn, 0) << "moved " << moved << " for a turn of " << turn;
    }
}

// Scrolled to the end by the wheel, then Tab and Shift+Tab walk the page's controls: each one
// that takes the focus on the page shows whole, below the bar laid over the page's top, also
// those the wheel had scrolled out of sight.
TEST_P(HomeTabByLanguage, TheFocusBroughtByTabIsAlwaysInView)
{
    HomeScreen *home = openHomeForKeys(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(home);
    QWidget *window = home->window();
    PaginationScrollView *list = home->loadedList()->scrollView();
    QWidget *page = list->viewport();
    for (int notch = 0; notch < 200 && list->scrollOffset() < list->maxScrollExtent(); ++notch) {
        wheelInWindow(page, std::nullopt, -120);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(list->scrollOffset(), 0);
    int onPage = 0;
    for (const Qt::KeyboardModifier direction : { Qt::NoModifier, Qt::ShiftModifier }) {
        for (int press = 0; press < 40; ++press) {
            QWidget *focus = pressTab(window, direction);
            if (!focus || !page->isAncestorOf(focus))
                continue;
            ++onPage;
            expectInView(home, focus);
        }
    }
    EXPECT_GT(onPage, 0);
}

// From the top of the page, where the rows are not placed yet, Tab walks down to every row's
// "View all" in turn, each in view; Shift+Tab walks back up through them to the carousel.
TEST_P(HomeTabByLanguage, TabReachesEveryRowDownThePageAndShiftTabComesBackUp)
{
    HomeScreen *home = openHomeForKeys(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(home);
    QWidget *window = home->window();
    PaginationScrollView *list = home->loadedList()->scrollView();
    QWidget *page = list->viewport();
    QList<QWidget *> links;
    QStringList rows;
    for (auto *row :
        home->part(HomeScreen::Part::rows)->findChildren<HomeAnimeHorizontalSection *>())
        if (row->viewAllLink()) {
            links << row->viewAllLink();
            rows << row->objectName();
        }
    ASSERT_GE(links.size(), 2);
    ASSERT_EQ(list->scrollOffset(), 0);
    ASSERT_FALSE(links.first()->isVisible()) << "the rows should start below the view";
    QWidget *carousel = home->part(HomeScreen::Part::carousel);

    // Presses Tab (or Shift+Tab) on the focused widget until `done`; the rows whose link took the
    // focus, in order.
    const auto walk = [&](Qt::KeyboardModifier direction, const std::function<bool()> &done) {
        QStringList met;
        for (int press = 0; press < 400 && !done(); ++press) {
            QWidget *focus = pressTab(window, direction);
            if (!focus || !page->isAncestorOf(focus))
                continue;
            expectInView(home, focus);
            const qsizetype link = links.indexOf(focus);
            if (link >= 0 && (met.isEmpty() || met.last() != rows[link]))
                met << rows[link];
        }
        return met;
    };
    const QStringList down
        = walk(Qt::NoModifier, [&] { return QApplication::focusWidget() == links.last(); });
    EXPECT_EQ(down, rows);
    const QStringList up = walk(Qt::ShiftModifier, [&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && carousel->isAncestorOf(focus);
    });
    EXPECT_EQ(up, QStringList(rows.crbegin() + 1, rows.crend()));
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && carousel->isAncestorOf(focus));
}

TEST_P(HomeTabByLanguage, EverySectionTitleKeepsClearOfItsBarOnTheStartSide)
{
    const bool rtl = QString::fromLatin1(GetParam()) == u"fa";
    HomeScreen *home = openHome(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(waitFor([&] {
        return home->body() == HomeScreen::Body::loaded && home->part(HomeScreen::Part::rows);
    }));
    QList<LibelTitle *> titles;
    for (LibelTitle *title : home->findChildren<LibelTitle *>())
        if (title->isVisible())
            titles << title;
    ASSERT_FALSE(titles.isEmpty());
    for (LibelTitle *title : titles) {
        ASSERT_EQ(title->isRightToLeft(), rtl);
        // The bar: 4 wide at the start edge, then a gap of 12.
        for (ZuvoText *text : title->findChildren<ZuvoText *>()) {
            const QRect shown = text->geometry();
            if (rtl)
                EXPECT_LE(shown.right() + 1, title->width() - 16) << title->title().toStdString();
            else
                EXPECT_GE(shown.left(), 16) << title->title().toStdString();
        }
    }
}

TEST_F(HomeTab, TodaysViewAllOpensTheScheduleOnTodaysChip)
{
    pinWednesday();
    catalogue->today = QStringLiteral("Wednesday");
    HomeScreen *home = openHome(QStringLiteral("fa"));
    ASSERT_TRUE(waitFor([&] { return home->body() == HomeScreen::Body::loaded; }));
    auto *today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
    ASSERT_TRUE(waitFor([&] {
        today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
        return today && today->viewAllLink();
    }));
    QTest::mouseClick(today->viewAllLink(), Qt::LeftButton);
    AiringScheduleScreen *schedule = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (schedule = screenOf<AiringScheduleScreen>(router)) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return schedule->body() == AiringScheduleScreen::Body::grid; }));
    QStringList labels, days;
    for (ZuvoContainedButton *chip : schedule->chipBar()->chips()) {
        labels << *chip->config().text;
        days << chip->objectName();
    }
    EXPECT_EQ(days, AiringDayChipBar::chipOrder());
    EXPECT_EQ(labels,
        (QStringList {
            "شنبه", "یکشنبه", "دوشنبه", "سه‌شنبه", "امروز", "پنجشنبه", "جمعه" }));
    EXPECT_TRUE(schedule->chipBar()->chips().at(4)->config().isGradient);
    EXPECT_EQ(
        catalogueTargets().last(), QStringLiteral("search?airing_day=Wednesday&lang=fa&page=1"));
}

TEST_F(HomeTab, TodaysScheduleOpenedAfterSwitchingToEnglishIsInEnglish)
{
    pinWednesday();
    catalogue->today = QStringLiteral("Wednesday");
    HomeScreen *home = openHome(QStringLiteral("fa"));
    ASSERT_TRUE(waitFor([&] { return home->body() == HomeScreen::Body::loaded; }));
    ThemeController::of(host)->setLanguage(QStringLiteral("en"));
    HomeTodayAiringSection *today = nullptr;
    ASSERT_TRUE(waitFor([&] {
        today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
        return home->requestedLanguage() == QLatin1String("en")
            && !sl().get<HomeBloc>()->state().refreshing && today && today->viewAllLink()
            && today->viewAllLink()->text() == QLatin1String("View all");
    }));
    QTest::mouseClick(today->viewAllLink(), Qt::LeftButton);
    AiringScheduleScreen *schedule = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (schedule = screenOf<AiringScheduleScreen>(router)) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return schedule->body() == AiringScheduleScreen::Body::grid; }));
    QApplication::processEvents();
    const QStringList shown = paintedTreeTexts(schedule);
    // The gradient title is drawn as outlines, not as text.
    auto *bar = schedule->findChild<ZuvoAppBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->displayedTitle(), QStringLiteral("Today Airing"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Anime coming out today")));
    for (const QString &text : shown)
        EXPECT_FALSE(hasPersianLetters(text)) << text.toStdString();
}

TEST_F(HomeTab, AnEmptyCarouselPutsTodayUnderTheHeader)
{
    fake::CatalogueFault none;
    none.resultCount = 0;
    catalogue->faults.insert("slider", none);
    HomeScreen *home = openHome(QStringLiteral("en"));
    ASSERT_TRUE(waitFor([&] { return home->body() == HomeScreen::Body::loaded; }));
    ASSERT_TRUE(waitFor([&] {
        auto *today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
        return today && !today->showsPlaceholder();
    }));
    auto *today = static_cast<HomeTodayAiringSection *>(home->part(HomeScreen::Part::today));
    EXPECT_EQ(today->topGap(), homeHeaderHeight(StyledCVontext(home)) + 16);
    EXPECT_FALSE(home->part(HomeScreen::Part::carousel));
}

TEST_F(HomeTab, ALanguageChangeSendsOneForcedLoadAndReturningToTheTabNone)
{
    HomeScreen *home = openHome(QStringLiteral("fa"));
    // The page shows once its first answers are in; the other sections follow.
    ASSERT_TRUE(waitFor([&] {
        return home->body() == HomeScreen::Body::loaded && requestsIn("fa") == 9
            && !sl().get<HomeBloc>()->state().refreshing;
    }));
    const int rowsBuilt = home->buildCount(HomeScreen::Part::rows);
    ThemeController::of(host)->setLanguage(QStringLiteral("en"));
    ASSERT_TRUE(waitFor(
        [&] { return requestsIn("en") == 9 && !sl().get<HomeBloc>()->state().refreshing; }));
    EXPECT_EQ(home->requestedLanguage(), QStringLiteral("en"));
    // Forced: nothing came from the response cache, and the rows were redrawn once.
    EXPECT_EQ(home->buildCount(HomeScreen::Part::rows), rowsBuilt + 1);
    auto *shell = host->findChild<MainWrapperScreen *>();
    ASSERT_TRUE(shell);
    shell->selectedIndex()->setValue(1);
    shell->selectedIndex()->setValue(0);
    QTest::qWait(100);
    EXPECT_EQ(catalogueRequests().size(), 18);
}

TEST_F(HomeTab, SigningInSwapsTheLogInButtonForTheAvatar)
{
    HomeScreen *home = openHome(QStringLiteral("en"));
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->header()->showsAvatar());
    EXPECT_TRUE(home->header()->findChild<QWidget *>("homeLogIn"));
    signIn();
    ASSERT_TRUE(waitFor([&] { return home->header()->showsAvatar(); }));
    EXPECT_TRUE(home->header()->findChild<QWidget *>("homeAvatar"));
}

TEST_F(HomeTab, TheAvatarFollowsTheStoredUser)
{
    HomeScreen *home = openHome(QStringLiteral("en"));
    ASSERT_TRUE(home);
    signIn();
    ASSERT_TRUE(waitFor([&] { return home->header()->showsAvatar(); }));
    for (const char *picture : { "/media/avatars/a1.png", "/media/avatars/a2.png" }) {
        SCOPED_TRACE(picture);
        UserModel user;
        user.id = 7;
        user.avatarUrl = QString::fromLatin1(picture);
        HiveBoxes::userInformation().put(BoxKey(0u), QVariant::fromValue(user));
        EXPECT_TRUE(waitFor([&] { return home->header()->avatarUrl() == user.avatarUrl; }));
        EXPECT_TRUE(home->header()->findChild<QWidget *>("homeAvatar"));
    }
}

TEST_F(HomeTab, WithoutTheServicePlaceholderThenErrorAndTryAgain)
{
    for (const char *key : { "slider", "airing", "latest_episode" }) {
        fake::CatalogueFault slow;
        slow.errorStatus = 503;
        slow.delayMs = 200;
        catalogue->faults.insert(key, slow);
    }
    HomeScreen *home = openHome(QStringLiteral("en"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->body(), HomeScreen::Body::loading);
    EXPECT_TRUE(home->header()->isVisible());
    ASSERT_TRUE(waitFor([&] { return home->body() == HomeScreen::Body::error; }));
    EXPECT_FALSE(home->header()->isVisible());
    auto *error = qobject_cast<ZuvoErrorState *>(home->bodyView());
    ASSERT_TRUE(error);
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    EXPECT_EQ(home->body(), HomeScreen::Body::loading);
    EXPECT_TRUE(home->header()->isVisible());
    catalogue->faults.clear();
    ASSERT_TRUE(waitFor([&] { return home->body() == HomeScreen::Body::loaded; }));
}

} // namespace zuvo::test
