/*
 * Tests the plans page and the cubit behind it, with scripted results in place of the network. A
 * PageRig queues the results, builds the cubit and page around them and pushes the page, after
 * which a test reads the body, hero, cards and benefits or clicks their buttons. Where the moment
 * of an answer matters, a Gate holds the call open so that the loading state, or leaving the page,
 * can be checked before it finishes. The remaining tests measure layout: grid columns, the end of
 * the scroll and how many description lines fit.
 */
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/payment/presentation/pages/payment_page.h"
#include "payment/payment_fixture.h"
#include "widgets/fixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace zuvo::test {
namespace {

using PlansState = DataState<QList<PlanEntity>>;

// The discount fields are set independently of each other, so a case can hold combinations that do
// not agree, such as an original price below the final one.
PlanEntity discounted(qint64 id, bool active, qint64 percentage, std::optional<double> original,
    double finalPrice = 1500000)
{
    PlanEntity p = plan(id);
    p.isDiscountActive = active;
    p.discountPercentage = percentage;
    p.originalPrice = original;
    p.finalPrice = finalPrice;
    return p;
}

void settle()
{
    // Handling one event can queue another, for instance a resumed call that changes state and
    // then a new layout. Several passes let such a chain run out; nothing here waits for time to
    // pass.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

struct PageRig
{
    explicit PageRig(QList<PlansState> results, int width = 1000, const char *language = "en")
        : on(true, QString::fromLatin1(language), width, 900)
        , plans(std::make_shared<ScriptedPlans>())
    {
        // The script has to be filled before the page is pushed, because the page asks for its
        // plans by itself, and an empty script answers with a successful empty list.
        plans->results = std::move(results);
        cubit = std::make_shared<PaymentCubit>(plans);
        page = new PaymentPage([this] { return cubit; });
        // Clicks on the buy buttons are recorded by plan id instead of opening a review, so tests
        // can check which plan was passed on.
        page->setReviewOpener([this](QWidget *, const PlanEntity &plan) { reviewed << plan.id; });
        on.navigator->push(page);
        settle();
    }
    ThemedRoot on;
    std::shared_ptr<ScriptedPlans> plans;
    std::shared_ptr<PaymentCubit> cubit;
    PaymentPage *page = nullptr;
    QList<qint64> reviewed;
};

TEST(PaymentCubitTest, LoadKeepsPlansOnFailureAndDropsLateResults)
{
    auto plans = std::make_shared<ScriptedPlans>();
    // Taken in order, one for each load: the first fills the plans, and the second fails and must
    // leave them in place beside the error.
    plans->results
        = { PlansState::success({ plan(1) }), PlansState::failure(ZuvoException::custom("down", "قطع")) };
    PaymentCubit cubit(plans);
    // A new cubit already reports loading before anything is asked.
    EXPECT_TRUE(cubit.state().loading);
    wait(cubit.loadPlans("fa"));
    EXPECT_FALSE(cubit.state().loading);
    ASSERT_EQ(cubit.state().plans.size(), 1);
    wait(cubit.loadPlans("fa"));
    EXPECT_EQ(cubit.state().plans.size(), 1);
    ASSERT_TRUE(cubit.state().error);
    EXPECT_EQ(cubit.state().error->error, "down");
    EXPECT_EQ(plans->languages, (QStringList { "fa", "fa" }));

    // Closed while the request runs: the answer changes nothing.
    Gate gate;
    // Set only now, so the two loads above were answered at once.
    plans->gate = &gate;
    plans->results = { PlansState::success({ plan(2), plan(3) }) };
    // Runs up to the gate and suspends there. The loading flag is already set and the old error
    // already cleared at that point.
    auto task = cubit.loadPlans("en");
    EXPECT_TRUE(cubit.state().loading);
    EXPECT_FALSE(cubit.state().error);
    int changes = 0;
    // Connected after the switch to loading, so the count covers only closing and the late answer,
    // and neither may emit a change.
    QObject::connect(&cubit, &BlocBase::changed, [&] { ++changes; });
    cubit.close();
    gate.open();
    // Awaiting the task makes sure the call has really finished after the close, so the checks
    // below do not pass merely because the answer is still on its way.
    wait(std::move(task));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(cubit.state().plans.size(), 1);
}

TEST(PaymentCubitTest, StateCopyClearsErrorEvenWhenGiven)
{
    PaymentState state;
    state = state.copyWith({ .error = ZuvoException::custom("a", "b") });
    ASSERT_TRUE(state.error);
    // With both given, clearError wins over the new error.
    state = state.copyWith({ .error = ZuvoException::custom("c", "d"), .clearError = true });
    EXPECT_FALSE(state.error);
    state.plans = { plan(1), plan(2, true), plan(3, true) };
    // Plans 2 and 3 are both recommended; the first in list order is chosen.
    EXPECT_EQ(state.recommendedPlan()->id, 2);
}

TEST(PaymentPageTest, BodiesFollowTheLoad)
{
    {
        PageRig rig({ PlansState::success({}) });
        EXPECT_EQ(rig.page->body(), PaymentPage::Body::empty);
        // The empty view offers no retry.
        EXPECT_TRUE(rig.page->bodyWidget()->findChildren<ZuvoContainedButton *>().isEmpty());
        EXPECT_EQ(rig.plans->languages, QStringList { "en" });
    }
    {
        // Declared before the rig so that it is destroyed after it: the scripted use case keeps a
        // plain pointer to the gate.
        Gate gate;
        PageRig rig({ PlansState::failure(ZuvoException::custom("PlansState down", "پلن‌ها")),
            PlansState::success({ plan(1) }) });
        EXPECT_EQ(rig.page->body(), PaymentPage::Body::error);
        auto *error = qobject_cast<ZuvoErrorState *>(rig.page->bodyWidget());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->messageText(), "PlansState down");
        // The first load has already failed without a gate, so only the retry is held, which makes
        // the loading body observable between the click and the answer.
        rig.plans->gate = &gate;
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(rig.page->body(), PaymentPage::Body::loading);
        gate.open();
        settle();
        EXPECT_EQ(rig.page->body(), PaymentPage::Body::content);
    }
}

TEST(PaymentPageTest, HeroAndShells)
{
    {
        PageRig rig({ PlansState::success({ plan(1), plan(2) }) });
        EXPECT_EQ(rig.page->hero(), nullptr);
        for (auto *card : rig.page->plansSection()->cards())
            EXPECT_FALSE(card->hasRecommendedShell());
    }
    // Without a title the card's title stays empty, and the hero still has its duration line, "1
    // month", which comes from the unit and value.
    PlanEntity untitled = plan(3, true);
    untitled.title.clear();
    PageRig rig({ PlansState::success({ plan(1), untitled, plan(4, true) }) });
    ASSERT_TRUE(rig.page->hero());
    // Plans 3 and 4 are both recommended, but only the first becomes the hero. The shell, in
    // contrast, marks both of their cards.
    EXPECT_EQ(rig.page->hero()->plan().id, 3);
    EXPECT_EQ(rig.page->hero()->durationLines().first(), "1 month");
    const auto cards = rig.page->plansSection()->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[1]->titleText(), QString());
    EXPECT_FALSE(cards[0]->hasRecommendedShell());
    EXPECT_TRUE(cards[1]->hasRecommendedShell());
    EXPECT_TRUE(cards[2]->hasRecommendedShell());

    // Both buttons open the review of their own plan.
    QTest::mouseClick(rig.page->hero()->startButton(), Qt::LeftButton);
    QTest::mouseClick(cards[0]->buyButton(), Qt::LeftButton);
    EXPECT_EQ(rig.reviewed, (QList<qint64> { 3, 1 }));
}

TEST(PaymentPageTest, DiscountMatrix)
{
    struct Case
    {
        PlanEntity plan;
        const char *pill;
        const char *struck; // empty: none
        bool heroPercentage;
        bool heroSaving;
    };
    // Plan 1 keeps a "0% OFF" pill on its card, while the hero omits a zero percentage. Plan 2 was
    // cheaper before, 1000000 against 1500000, so the old price is struck but no saving is
    // claimed. Plan 3 has an original price that stays hidden because its discount is inactive.
    // Plan 4 saves 2000000 - 1500000 = 500000, so the hero shows everything. Displayed amounts are
    // a tenth of these: 1500000 reads as 150 thousand Toman.
    const Case cases[] = {
        { discounted(1, true, 0, std::nullopt), "0% OFF", "", false, false },
        { discounted(2, true, 10, 1000000.0, 1500000), "10% OFF", "100 thousand Toman", true,
            false },
        { discounted(3, false, 10, 2000000.0), "", "", false, false },
        { discounted(4, true, 25, 2000000.0), "25% OFF", "200 thousand Toman", true, true },
    };
    for (const Case &c : cases) {
        // Recommending the plan makes the page show it in the hero as well as in the grid, so one
        // rig checks both.
        PlanEntity recommended = c.plan;
        recommended.isRecommended = true;
        PageRig rig({ PlansState::success({ recommended }) });
        ASSERT_TRUE(rig.page->hero());
        const auto card = rig.page->plansSection()->cards().first();
        EXPECT_EQ(card->pillText(), QString::fromUtf8(c.pill)) << c.plan.id;
        EXPECT_EQ(card->struckPriceText(), QString::fromUtf8(c.struck)) << c.plan.id;
        EXPECT_EQ(card->finalPriceText(), "150 thousand Toman");
        const QStringList hero = rig.page->hero()->priceLines();
        // When no struck price is expected this looks for an empty string, so a blank line in the
        // hero would fail the case as well.
        EXPECT_EQ(hero.contains(QString::fromUtf8(c.struck)), *c.struck != 0) << c.plan.id;
        EXPECT_EQ(hero.filter("% OFF").size(), c.heroPercentage ? 1 : 0) << c.plan.id;
        EXPECT_EQ(hero.filter("You save").size(), c.heroSaving ? 1 : 0) << c.plan.id;
    }
}

TEST(PaymentPageTest, GridColumnsAndPlaceholderBoxes)
{
    struct Case
    {
        int width;
        int columns;
        int boxes;
    };
    // The widths sit at the breakpoints: 899 still has three columns and 900 has four. In these
    // cases the boxes number two for each column plus one, as in 2 * 4 + 1 = 9.
    for (const Case &c : { Case { 899, 3, 7 }, Case { 900, 4, 9 }, Case { 599, 2, 5 } }) {
        EXPECT_EQ(PaymentLayout::gridColumns(c.width), c.columns);
        PaymentLoadingShimmer shimmer;
        shimmer.resize(c.width, 3000);
        shimmer.show();
        QApplication::processEvents();
        // The column count depends on the grid's own width, so the expectations below hold only if
        // the grid fills the shimmer.
        ASSERT_EQ(shimmer.grid()->width(), c.width);
        EXPECT_EQ(shimmer.grid()->columns(), c.columns) << c.width;
        EXPECT_EQ(shimmer.cardBoxCount(), c.boxes) << c.width;
        // Cells keep the plan proportion.
        ASSERT_FALSE(shimmer.grid()->cells().isEmpty());
        const QRect cell = shimmer.grid()->cells().first()->geometry();
        // The tolerance absorbs the rounding of cell sizes to whole pixels.
        EXPECT_NEAR(qreal(cell.width()) / cell.height(), PaymentLayout::planCellAspect, 0.02);
    }
}

TEST(PaymentPageTest, BenefitsToggleRebuildsNeitherHeroNorGrid)
{
    PageRig rig({ PlansState::success({ plan(1, true), plan(2) }) });
    auto *hero = rig.page->hero();
    auto *section = rig.page->plansSection();
    // A copy of the counters from before the click. Comparing pointers alone could miss a rebuild,
    // since a new widget may land at the address of a deleted one.
    const auto builds = rig.page->builds();
    ASSERT_TRUE(rig.page->benefits());
    EXPECT_FALSE(rig.page->benefits()->isExpanded());
    EXPECT_EQ(rig.page->benefits()->toggleText(), "Show more benefits");
    QTest::mouseClick(rig.page->benefits()->toggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(rig.cubit->state().benefitsExpanded);
    EXPECT_TRUE(rig.page->benefits()->isExpanded());
    EXPECT_EQ(rig.page->benefits()->toggleText(), "Show less benefits");
    EXPECT_EQ(rig.page->hero(), hero);
    EXPECT_EQ(rig.page->plansSection(), section);
    EXPECT_EQ(rig.page->builds().hero, builds.hero);
    EXPECT_EQ(rig.page->builds().grid, builds.grid);
    EXPECT_EQ(rig.page->builds().body, builds.body);
}

TEST(PaymentPageTest, LeavingWhileLoadingLeavesNoLateUpdate)
{
    // Declared first, so it outlives the use case and the page that may still wait on it.
    Gate gate;
    ThemedRoot on;
    auto plans = std::make_shared<ScriptedPlans>();
    plans->gate = &gate;
    plans->results = { PlansState::success({ plan(1) }) };
    auto cubit = std::make_shared<PaymentCubit>(plans);
    // The factory holds its own reference to the cubit, and the test's reference keeps the cubit
    // alive for the checks after the page is deleted.
    QPointer<PaymentPage> page = new PaymentPage([cubit] { return cubit; });
    on.navigator->push(page);
    settle();
    ASSERT_EQ(plans->languages.size(), 1);
    EXPECT_EQ(page->body(), PaymentPage::Body::loading);
    int changes = 0;
    QObject::connect(cubit.get(), &BlocBase::changed, [&] { ++changes; });
    // The route goes: its holder closes, its page is deleted.
    cubit->close();
    delete page;
    gate.open();
    settle();
    EXPECT_EQ(changes, 0);
    // The late answer was dropped, so nothing has cleared the flag that the load set.
    EXPECT_TRUE(cubit->state().loading);
}

// Scrolled to its end with the wheel, the page stops just below the last row of cards, whatever
// the width and the direction.
TEST(PaymentPageTest, TheScrollEndsBelowTheLastRowOfCards)
{
    struct Case
    {
        int width;
        const char *language;
        bool dark;
    };
    for (const Case &c : { Case { 1000, "en", false }, Case { 1000, "fa", true },
             Case { 700, "fa", false }, Case { 520, "en", true } }) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.language);
        // Seven plans divide evenly by neither two, three nor four columns, so at those counts the
        // last row is only partly filled, and its end still has to be reachable.
        PageRig rig({ PlansState::success(
                        { plan(1, true), plan(2), plan(3), plan(4), plan(5), plan(6), plan(7) }) },
            c.width, c.language);
        // Theme and language are applied before the scroll area and cards are looked up, so no
        // pointer from before the switch is used.
        ThemeController::of(rig.on.root.get())->set(c.dark, QString::fromLatin1(c.language));
        auto *scroll = qobject_cast<QScrollArea *>(rig.page->bodyWidget());
        ASSERT_TRUE(scroll);
        ASSERT_TRUE(rig.page->plansSection());
        const QList<PaymentPlanCard *> cards = rig.page->plansSection()->cards();
        ASSERT_EQ(cards.size(), 7);
        settle();
        QWidget *viewport = scroll->viewport();
        QScrollBar *bar = scroll->verticalScrollBar();
        // Without overflow there would be nothing to scroll, and the checks below would not
        // exercise the wheel.
        ASSERT_GT(bar->maximum(), 0);
        // The wheel turned down until the page moves no further.
        for (int turn = 0; turn < 200; ++turn) {
            const int before = bar->value();
            const QPoint at = viewport->rect().center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            settle();
            // Standing still is not enough to stop: the bar must also be at its maximum, so a turn
            // without visible movement does not end the loop early. The limit of 200 turns keeps a
            // stuck page from hanging the test.
            if (bar->value() == before && bar->value() == bar->maximum())
                break;
        }
        ASSERT_EQ(bar->value(), bar->maximum());
        int lowest = 0;
        for (PaymentPlanCard *card : cards)
            lowest = std::max(lowest, card->mapTo(viewport, QPoint(0, card->height())).y());
        EXPECT_LE(lowest, viewport->height());
        // The page's own padding below the last row, and no more.
        EXPECT_GE(lowest, viewport->height() - 2 * PaymentLayout::pagePadding)
            << "the last card ends at " << lowest << " of " << viewport->height();
    }
}

TEST(PaymentPageTest, DescriptionLinesFitTheirHeight)
{
    QFont font;
    // A pixel size keeps the font's size independent of the screen's resolution.
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    // Zero and infinite heights both give 0, whereas a positive height gives at least one line,
    // even a single pixel. Partial lines are dropped: room for 2.5 lines gives 2.
    EXPECT_EQ(maxLinesForHeight(text, font, 100, 0, Qt::LeftToRight), 0);
    EXPECT_EQ(
        maxLinesForHeight(text, font, 100, std::numeric_limits<qreal>::infinity(), Qt::LeftToRight),
        0);
    EXPECT_EQ(maxLinesForHeight(text, font, 100, 1, Qt::LeftToRight), 1);
    EXPECT_EQ(maxLinesForHeight(text, font, 100, metrics.height() * 2.5, Qt::LeftToRight), 2);
    // Never more lines than the text lays out into.
    EXPECT_EQ(maxLinesForHeight(QStringLiteral("short"), font, 400, 1000, Qt::LeftToRight), 1);
    // Empty text still counts as one line.
    EXPECT_EQ(maxLinesForHeight(QString(), font, 400, 1000, Qt::LeftToRight), 1);
}

} // namespace
} // namespace zuvo::test
