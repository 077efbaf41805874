/*
 * Drives bottom sheets, snack bars, app bars, error states and tooltip bubbles through real
 * widgets in a themed root with a navigator. Sheets are opened as tasks: a test takes the live
 * sheet from openSheet, acts on it with mouse, key or code, and then waits for the task to yield a
 * value or nothing. Snack bars appear only after events have run, so those tests process events
 * before they look at the host. The notice tests also move the real pointer, because where it
 * rests decides how long a notice stays and where it lies. Each scenario builds a fresh root, so
 * routes and notices do not carry over.
 */
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_tooltip_bubble.h"
#include "fixture.h"
#include "routers/app_routers.h"
#include "support/painted_text.h"
#include "support/wait.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace zuvo {
namespace {

// Writes route changes into one ordered list, so a test can compare the whole sequence at once,
// including events that should not be there. The names come from the meta-object and therefore
// include the namespace.
struct RecordingObserver : RouteObserver
{
    QStringList log;
    void didPush(QWidget *page, QWidget *) override
    {
        log << QStringLiteral("push ") + page->metaObject()->className();
    }
    void didPop(QWidget *page, QWidget *) override
    {
        log << QStringLiteral("pop ") + page->metaObject()->className();
    }
};

// Smallest possible content, for tests that are about the route and its result and not about what
// the sheet holds.
ZuvoSheetBuilder labelSheet()
{
    return [](ZuvoBottomSheet *, QScrollArea *) -> QWidget * {
        return new QLabel(QStringLiteral("sheet"));
    };
}

// Finds the sheet that is still open, after letting events run so that it can appear. Finished
// sheets are skipped because they may remain children of the navigator for a while. Returns null
// when none is open, which callers must check.
ZuvoBottomSheet *openSheet(test::ThemedRoot &root)
{
    QApplication::processEvents();
    for (QWidget *w : root.navigator->findChildren<ZuvoBottomSheet *>())
        if (!static_cast<ZuvoBottomSheet *>(w)->isFinished())
            return static_cast<ZuvoBottomSheet *>(w);
    return nullptr;
}

TEST(BottomSheet, YieldsTheChosenValueAndIsARoute)
{
    test::ThemedRoot root;
    RecordingObserver observer;
    root.navigator->addObserver(&observer);
    // The three fractions are the opening, largest and smallest height, in parts of the
    // navigator's height.
    auto task = showZuvoModalBottomSheet<QString>(root.first, labelSheet(), 0.5, 0.9, 0.3);
    ZuvoBottomSheet *sheet = openSheet(root);
    ASSERT_NE(sheet, nullptr);
    // The sheet is a modal route over the page, which stays the top page.
    EXPECT_TRUE(root.navigator->isOverlay(sheet));
    EXPECT_EQ(root.navigator->modalCount(), 1);
    // top() names the page and not the sheet, so code that asks for the current page is not misled
    // by an open modal.
    EXPECT_EQ(root.navigator->top(), root.first);
    EXPECT_NEAR(sheet->panel()->height(), root.navigator->height() * 0.5, 1);
    // The close is queued because the wait below blocks this function. With the sheet as context,
    // the timer is dropped if the sheet goes first.
    QTimer::singleShot(0, sheet, [sheet] { sheet->close(QStringLiteral("chosen")); });
    const std::optional<QString> result = test::wait(std::move(task));
    EXPECT_EQ(result, QStringLiteral("chosen"));
    EXPECT_EQ(root.navigator->modalCount(), 0);
    // Exactly one push and one pop: closing with a value must not report the route twice.
    EXPECT_EQ(
        observer.log, QStringList({ "push zuvo::ZuvoBottomSheet", "pop zuvo::ZuvoBottomSheet" }));
}

TEST(BottomSheet, DismissalsYieldNothing)
{
    enum class How { barrier, escape, drag, navigatorPop };
    // Every way out gets its own root, so a sheet left by one cannot answer for the next.
    for (How how : { How::barrier, How::escape, How::drag, How::navigatorPop }) {
        test::ThemedRoot root;
        auto task = showZuvoModalBottomSheet<QString>(root.first, labelSheet(), 0.5, 0.9, 0.3);
        ZuvoBottomSheet *sheet = openSheet(root);
        ASSERT_NE(sheet, nullptr);
        switch (how) {
        case How::barrier:
            // The sheet itself receives the click. Its panel takes up only half the height, so a
            // point near the top left corner falls on the barrier.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
            break;
        case How::escape:
            QTest::keyClick(sheet, Qt::Key_Escape);
            break;
        case How::drag: {
            QWidget *panel = sheet->panel();
            // Five pixels below the panel's top edge, where a drag moves the sheet and not its
            // content.
            const QPoint start(panel->width() / 2, 5);
            QTest::mousePress(panel, Qt::LeftButton, {}, start);
            // Down past the smallest height, then more than half the sheet further.
            for (int dy = 20; dy <= 600; dy += 20) {
                // Built by hand so that the move carries the held left button. As in any move
                // event, the button that caused it is none, and the pressed one stands in the set
                // of buttons.
                QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), start.y() + dy),
                    panel->mapToGlobal(QPointF(start.x(), start.y() + dy)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(panel, &move);
            }
            // An offset above zero shows that the drag has gone beyond shrinking the panel and now
            // pushes the sheet away, which the release then completes.
            EXPECT_GT(sheet->dragOffset(), 0);
            QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(start.x(), start.y() + 600));
            break;
        }
        case How::navigatorPop:
            // Popping the route from outside must end the task too, or its waiter would hang.
            root.navigator->pop();
            break;
        }
        // On failure this prints the position in the enum: 0 is the barrier, 1 escape, 2 the drag
        // and 3 the navigator's pop.
        EXPECT_EQ(test::wait(std::move(task)), std::nullopt) << int(how);
        EXPECT_EQ(root.navigator->top(), root.first);
    }
}

TEST(BottomSheet, DragResizesBetweenTheFractions)
{
    test::ThemedRoot root;
    auto task = showZuvoModalBottomSheet<int>(root.first, labelSheet(), 0.5, 0.8, 0.3);
    ZuvoBottomSheet *sheet = openSheet(root);
    ASSERT_NE(sheet, nullptr);
    QWidget *panel = sheet->panel();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    // Moves from y = 5 to y = -600, much further than the sheet may grow, so the height has to
    // stop at the largest fraction.
    QMouseEvent up(QEvent::MouseMove, QPointF(5, -600), panel->mapToGlobal(QPointF(5, -600)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &up);
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.8);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5));
    // Letting go at the upper limit keeps the sheet open, since only a drag downward dismisses it.
    EXPECT_FALSE(sheet->isFinished());
    // Closed before anyone waits: the value has to be kept until the wait on the next line
    // collects it.
    sheet->close(7);
    EXPECT_EQ(test::wait(std::move(task)), 7);
}

// Content of a given height: a column holding that much space.
ZuvoSheetBuilder spacedSheet(int height, QVBoxLayout **column = nullptr)
{
    // The builder may run after this function has returned, so it copies both arguments. The
    // variable that column points to must still exist when it runs, and is filled only then.
    return [height, column](ZuvoBottomSheet *, QScrollArea *) -> QWidget * {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addSpacing(height);
        if (column)
            *column = layout;
        return content;
    };
}

// A sheet opens at its first fraction, taller when that holds its content and the largest does;
// taller content scrolls.
TEST(BottomSheet, OpensTallEnoughForContentThatFitsItsLargestHeight)
{
    // Content and panel are fractions of the navigator's height, for a sheet that opens at 0.5 and
    // may reach 0.8. Content of 0.52 raises the panel to 0.52, and 0.8 still just fits. At 0.9
    // growing would not be enough, so the panel stays at 0.5 and scrolls.
    const struct
    {
        qreal content;
        qreal panel;
        bool scrolls;
    } cases[] = {
        { 0.3, 0.5, false },
        { 0.52, 0.52, false },
        { 0.8, 0.8, false },
        { 0.9, 0.5, true },
    };
    for (const auto &c : cases) {
        test::ThemedRoot root;
        const int height = root.navigator->height();
        auto task = showZuvoModalBottomSheet<int>(
            root.first, spacedSheet(int(height * c.content)), 0.5, 0.8, 0.3);
        ZuvoBottomSheet *sheet = openSheet(root);
        ASSERT_NE(sheet, nullptr);
        // One more pass, so that the height fitted to the content and the scroll bar have settled
        // before they are read.
        QApplication::processEvents();
        EXPECT_NEAR(sheet->panel()->height(), height * c.panel, 1) << c.content;
        EXPECT_EQ(sheet->scrollArea()->verticalScrollBar()->isVisible(), c.scrolls) << c.content;
        // The task is ended and awaited before the root goes out of scope, so no sheet is left
        // open.
        sheet->dismiss();
        test::wait(std::move(task));
    }
}

// Content that grows after the sheet opened (a list that arrives) takes the sheet with it, until
// the user drags the height.
TEST(BottomSheet, FollowsGrowingContentUntilDragged)
{
    test::ThemedRoot root;
    const int height = root.navigator->height();
    QVBoxLayout *column = nullptr;
    // Content of 0.3 is below the opening height of 0.4, so the sheet starts without having grown.
    auto task = showZuvoModalBottomSheet<int>(
        root.first, spacedSheet(int(height * 0.3), &column), 0.4, 0.8, 0.3);
    ZuvoBottomSheet *sheet = openSheet(root);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(column, nullptr);
    // Brings the content to 0.3 + 0.3 = 0.6 of the height, above the opening 0.4 and below the
    // largest 0.8, so the panel should match it exactly.
    column->addSpacing(int(height * 0.3));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Both conditions have to hold together: a panel of the right height that still shows
            // a scroll bar has not settled.
            return std::abs(sheet->panel()->height() - height * 0.6) <= 1
                && !sheet->scrollArea()->verticalScrollBar()->isVisible();
        },
        30000))
        << sheet->panel()->height();

    // Dragged down a little: the user's height stays when the content grows again.
    QWidget *panel = sheet->panel();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    // Moves down by 40 pixels, from 5 to 45: enough to count as the user's choice, too little to
    // dismiss the sheet.
    QMouseEvent down(QEvent::MouseMove, QPointF(5, 45), panel->mapToGlobal(QPointF(5, 45)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &down);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 45));
    const int dragged = sheet->panel()->height();
    EXPECT_LT(dragged, int(height * 0.6));
    // The content would now need 0.7, which the largest height still allows, so only the drag can
    // explain a panel that stays as it is.
    column->addSpacing(int(height * 0.1));
    // Gives a wrong growth time to show, as the check for an unchanged height would pass at once.
    QTest::qWait(50);
    EXPECT_EQ(sheet->panel()->height(), dragged);
    sheet->dismiss();
    test::wait(std::move(task));
}

TEST(SnackBar, ReplacesAtOnceAndHidesAfterThreeSeconds)
{
    test::ThemedRoot root;
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
    ZuvoSnackBar(root.first, QStringLiteral("first"));
    EXPECT_EQ(host->current(), nullptr); // after the current frame
    QApplication::processEvents();
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host->current()->message(), QStringLiteral("first"));
    // Half of the first notice's three seconds, so its timer is still running when the second one
    // replaces it.
    QTest::qWait(1500);
    ZuvoSnackBar(root.first, QStringLiteral("second"));
    QApplication::processEvents();
    EXPECT_EQ(host->current()->message(), QStringLiteral("second"));
    // Counts the visible views and not just the host's current one, since a replaced view may
    // still exist as a child and must not be seen beside the new one.
    int visible = 0;
    for (auto *view : root.root->findChildren<ZuvoSnackBarView *>())
        visible += view->isVisible();
    EXPECT_EQ(visible, 1);
    // By now 3.5 seconds have passed since the first notice but only 2 since the second. A timer
    // left over from the first would already have hidden it.
    QTest::qWait(2000); // the first one's time has passed; the second stays
    ASSERT_NE(host->current(), nullptr);
    // Its own three seconds end a second later; a timer may fire a little late on a busy machine.
    EXPECT_TRUE(QTest::qWaitFor([host] { return host->current() == nullptr; }, 10000));
}

// A notice given its own time keeps it, and it waits while the pointer rests on it: whether the
// pointer was there when it appeared or came onto it later.
TEST(SnackBar, StaysItsOwnTimeAndWhileThePointerRestsOnIt)
{
    test::ThemedRoot root;
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
    // Moves are sent to the window and not to the notice, so that Qt itself works out which widget
    // is entered or left.
    QWindow *window = root.root->windowHandle();
    const QPoint away(root.root->width() / 2, 20);
    // Ten pixels above the bottom edge, where a notice lies when no control is in its way.
    const QPoint onNotice(root.root->width() / 2, root.root->height() - 10);
    const std::chrono::milliseconds time(1000);

    // The pointer must be known to be elsewhere, or the first notice might be held and never time
    // out.
    QTest::mouseMove(window, away);
    ZuvoSnackBar(root.first, QStringLiteral("unhovered"), time);
    QApplication::processEvents();
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host->currentDuration(), time);
    EXPECT_FALSE(host->isHeld());
    EXPECT_TRUE(QTest::qWaitFor([host] { return host->current() == nullptr; }, 10000));

    for (const bool pointerFirst : { true, false }) {
        SCOPED_TRACE(pointerFirst ? "pointer there first" : "pointer comes later");
        // The system's pointer resting where the notice comes.
        if (pointerFirst) {
            QCursor::setPos(root.root->mapToGlobal(onNotice));
            QApplication::processEvents();
        }
        ZuvoSnackBar(root.first, QStringLiteral("hovered"), time);
        QApplication::processEvents();
        ASSERT_NE(host->current(), nullptr);
        // Checks the premise: the notice really is the widget under that point, or the hover
        // checks would test nothing.
        ASSERT_EQ(root.root->childAt(onNotice), host->current());
        if (!pointerFirst)
            QTest::mouseMove(window, onNotice);
        EXPECT_TRUE(host->isHeld());
        // Waits 1000 * 3 / 2 = 1500 milliseconds, half as long again as the notice would stay
        // without the pointer.
        QTest::qWait(int(time.count()) * 3 / 2);
        ASSERT_NE(host->current(), nullptr);
        EXPECT_TRUE(host->current()->isVisible());
        QTest::mouseMove(window, away);
        // The hold ends as soon as the pointer leaves, but the notice may stay for a while, so its
        // end is waited for.
        EXPECT_FALSE(host->isHeld());
        EXPECT_TRUE(QTest::qWaitFor([host] { return host->current() == nullptr; }, 10000));
    }
}

// A notice keeps clear of what the user may press next: the bottom edge when nothing is there,
// else the top edge, else the lowest free band; with no free band, not over the control the
// pointer rests on (the one just pressed).
TEST(SnackBar, LiesWhereItCoversNoControl)
{
    // Rows of buttons 40 high, by their top in a 700-high page.
    struct Case
    {
        const char *label;
        QList<int> rows;
        // Where the pointer rests: on the button of that row, or nowhere.
        std::optional<int> pressedRow;
        // A condition and not a fixed rectangle, because between two rows more than one position
        // is right.
        std::function<bool(const QRect &notice)> placed;
    };
    // The page is 700 high, so its last row is 699. A button with its top at 650 fills 650 to 689
    // and blocks the foot, and one at 0 fills 0 to 39, so a notice between them must start at 40
    // or lower and end above 650.
    const Case cases[] = {
        { "nothing below", { 100 }, std::nullopt,
            [](const QRect &r) { return r.bottom() == 699; } },
        { "buttons at the foot", { 650 }, 650, [](const QRect &r) { return r.top() == 0; } },
        { "buttons at the foot and the head", { 0, 650 }, 650,
            [](const QRect &r) { return r.top() >= 40 && r.bottom() < 650; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        test::ThemedRoot root(true, QStringLiteral("en"), 1000, 700);
        ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
        // Laid straight onto the root over its whole area and not pushed as a route, so the row
        // numbers are also root coordinates.
        auto *page = new QWidget(root.root.get());
        page->setGeometry(root.root->rect());
        QList<QPushButton *> buttons;
        for (const int top : c.rows) {
            auto *button = new QPushButton(QStringLiteral("Press"), page);
            button->setGeometry(400, top, 200, 40);
            buttons << button;
        }
        page->show();
        // Aims at the middle of the pressed button, which spans 400 to 600 across and is 40 high.
        // Without a pressed row the pointer goes outside the root, so it cannot influence the
        // placing.
        QCursor::setPos(root.root->mapToGlobal(c.pressedRow
                ? QPoint(500, *c.pressedRow + 20)
                : QPoint(-50, -50)));
        ZuvoSnackBar(root.first, QStringLiteral("The link could not be opened."));
        QApplication::processEvents();
        ASSERT_NE(host->current(), nullptr);
        const QRect notice = host->current()->geometry();
        EXPECT_TRUE(c.placed(notice)) << notice.top() << ".." << notice.bottom();
        for (QPushButton *button : std::as_const(buttons))
            EXPECT_FALSE(notice.intersects(button->geometry())) << button->y();
    }

    // Buttons everywhere: it covers some, never the one under the pointer.
    test::ThemedRoot root(true, QStringLiteral("en"), 1000, 700);
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
    auto *page = new QWidget(root.root.get());
    page->setGeometry(root.root->rect());
    QList<QPushButton *> buttons;
    // A step of 44 leaves gaps of only 4 pixels between buttons, so no free band can hold the
    // notice. The tops run from 0 to 660, and the last button ends at the page's bottom edge.
    for (int top = 0; top < 700; top += 44) {
        auto *button = new QPushButton(QStringLiteral("Press"), page);
        button->setGeometry(400, top, 200, 40);
        buttons << button;
    }
    page->show();
    // The lowest button is the hardest choice, as it lies where a notice would go by default.
    QPushButton *pressed = buttons.last();
    QCursor::setPos(pressed->mapToGlobal(pressed->rect().center()));
    ZuvoSnackBar(root.first, QStringLiteral("The link could not be opened."));
    QApplication::processEvents();
    ASSERT_NE(host->current(), nullptr);
    EXPECT_FALSE(host->current()->geometry().intersects(pressed->geometry()));
}

TEST(SnackBar, NothingForAClosingScreenOrWithoutHost)
{
    test::ThemedRoot root;
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
    QWidget *page = root.pushPage(new QLabel(QStringLiteral("page")));
    // Asked for while the page is still open. The page is popped before events run, so the queued
    // notice finds its screen gone and must be dropped.
    ZuvoSnackBar(page, QStringLiteral("late"));
    root.navigator->pop();
    QApplication::processEvents();
    EXPECT_EQ(host->current(), nullptr);

    // A window of its own, outside the themed root, so looking upward from it leads to no host.
    QWidget orphan;
    orphan.show();
    ZuvoSnackBar(&orphan, QStringLiteral("nowhere"));
    QApplication::processEvents();
    EXPECT_TRUE(orphan.findChildren<ZuvoSnackBarView *>().isEmpty());
}

TEST(AppBar, BackArrowByLanguageAndPopsOneRoute)
{
    // Back points toward the start side: left in English and right in Persian.
    for (auto [language, asset] : { std::pair { "en", "assets/icons/arrow-left.svg" },
             std::pair { "fa", "assets/icons/arrow-right.svg" } }) {
        test::ThemedRoot root(true, QString::fromLatin1(language));
        // A page in between, so that going back one step can be told from going back to the first
        // route.
        root.pushPage(new QLabel(QStringLiteral("middle")));
        ZuvoAppBarConfig c;
        c.title = QStringLiteral("Title");
        c.showBack = true;
        auto *bar = new ZuvoAppBar(c);
        root.pushPage(bar);
        // The bar is 64 high at the root's default width, while the next test gets 56 from a
        // narrow one.
        EXPECT_EQ(bar->height(), 64);
        EXPECT_EQ(bar->backButton()->config().svgAsset, QString::fromLatin1(asset));
        const int depth = root.navigator->depth();
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        EXPECT_EQ(root.navigator->depth(), depth - 1);
    }
}

TEST(AppBar, LongTitleWithTrailingIsCutNearHalfTheFreeWidth)
{
    test::ThemedRoot root(true, QStringLiteral("en"), 500); // small spacing set: 56 high
    ZuvoAppBarConfig c;
    // Eighty wide letters are sure to need more than the space left beside the trailing widget.
    c.title = QString(80, QLatin1Char('W'));
    c.trailing = new QLabel(QStringLiteral("t"));
    auto *bar = new ZuvoAppBar(c);
    root.pushPage(bar);
    EXPECT_EQ(bar->height(), 56);
    EXPECT_TRUE(bar->displayedTitle().endsWith(QChar(0x2026)));
    // Takes off 16 at both sides and a gap of 16 around each neighbour of the title. For a bar of
    // 500 with a trailing widget of 8, that leaves 500 - 32 - 16 - 8 - 16 = 428, so the title
    // should be near 214. The tolerance of 12 allows for cutting at whole letters.
    const int free = bar->width() - 2 * 16 - 16 - c.trailing->width() - 16;
    EXPECT_NEAR(bar->titleView()->width(), free / 2, 12);
}

TEST(ErrorState, FixedMessageByLanguageAndEscapeBack)
{
    for (auto [language, message] :
        { std::pair { "en", "An error occurred" }, std::pair { "fa", "خطای پیش آمده" } }) {
        test::ThemedRoot root(true, QString::fromLatin1(language));
        // Without an error callback the view falls back on its fixed message in the root's
        // language.
        auto *view = new ZuvoErrorState({ {}, [] {}, false });
        root.pushPage(view);
        EXPECT_EQ(view->messageText(), QString::fromUtf8(message));
    }
    test::ThemedRoot root;
    int retries = 0;
    ZuvoErrorStateConfig c;
    // Answers differently for any language but English, so the check below also proves that the
    // right code is passed in.
    c.error = [](const QString &lang) {
        return lang == QLatin1String("en") ? QStringLiteral("Server down") : QStringLiteral("x");
    };
    c.onRetry = [&retries] { ++retries; };
    c.showBack = true;
    auto *view = new ZuvoErrorState(c);
    root.pushPage(view);
    EXPECT_EQ(view->messageText(), QStringLiteral("Server down"));
    QTest::mouseClick(view->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    // Escape reaches the view only if the focus is in it. Pushing the page has to put it there,
    // without a click by the user.
    QWidget *focus = view->window()->focusWidget();
    EXPECT_TRUE(focus == view || view->isAncestorOf(focus));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(root.navigator->depth(), 1);

    // On the first route Escape does nothing.
    auto *first = new ZuvoErrorState(c);
    // Makes this view the first route, so there is nothing below it to go back to.
    root.navigator->go(first);
    QApplication::processEvents();
    QTest::keyClick(first, Qt::Key_Escape);
    // The back button is still there on the first route and must be as harmless as Escape.
    QTest::mouseClick(first->backButton(), Qt::LeftButton);
    EXPECT_EQ(root.navigator->top(), first);
}

// The bubble reads in the direction of the control it explains, whatever the language.
TEST(TooltipBubble, TextStartsAtTheAnchorsStartSide)
{
    struct Case
    {
        const char *language;
        Qt::LayoutDirection direction;
    };
    // All four pairings of language and direction, so a bubble that followed the language would
    // fail in two of them.
    for (const Case &c : { Case { "fa", Qt::RightToLeft }, Case { "fa", Qt::LeftToRight },
             Case { "en", Qt::LeftToRight }, Case { "en", Qt::RightToLeft } }) {
        SCOPED_TRACE(std::string(c.language) + (c.direction == Qt::RightToLeft ? " rtl" : " ltr"));
        test::ThemedRoot root(true, QString::fromLatin1(c.language));
        auto *anchor = new QLabel(QStringLiteral("?"));
        QWidget *page = root.pushPage(anchor);
        // Set before the bubble is made, since the bubble takes its direction from the anchor when
        // it is shown.
        page->setLayoutDirection(c.direction);
        ZuvoTooltipBubble *bubble = ZuvoTooltipBubble::showBelow(anchor, QStringLiteral("Saved."));
        ASSERT_NE(bubble, nullptr);
        auto *text = bubble->findChild<ZuvoText *>();
        ASSERT_NE(text, nullptr);
        const QList<test::PaintedText> lines = test::paintedTextLines(text);
        // Two or more lines would make the box of the first one say little about where the text
        // starts.
        ASSERT_EQ(lines.size(), 1);
        const QRectF box = lines.first().box;
        // A short line: near one edge, far from the other.
        if (c.direction == Qt::RightToLeft) {
            // The text must touch the right edge within 2 pixels and leave more than 20 free on
            // the left. The second check is needed because a line filling the whole width would
            // touch both edges.
            EXPECT_NEAR(box.right(), text->width(), 2);
            EXPECT_GT(box.left(), 20);
        } else {
            EXPECT_NEAR(box.left(), 0, 2);
            EXPECT_LT(box.right(), text->width() - 20);
        }
        // Closed by hand, so that no bubble is left when its anchor and root are destroyed at the
        // end of the round.
        bubble->dismiss();
    }
}

} // namespace
} // namespace zuvo
