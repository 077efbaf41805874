/*
 * Runs the ticket list and detail screens in a test window against a scripted repository, checking
 * what a user sees and can do. Pushing a screen makes it send its own request; the test answers
 * that call, waits until the screen's body or items reflect the new bloc state, and then clicks,
 * types or scrolls. Further tests cover the day separators of a conversation and which links may
 * open. The detail tests build on the list fixture and share its repository and bloc through
 * open().
 */
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "features/tickets/widgets/ticket_conversation.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "features/tickets/widgets/ticket_reply_composer.h"
#include "features/tickets/widgets/ticket_sheets.h"
#include "support/click_in_window.h"
#include "support/pull_to_refresh.h"
#include "tickets/scripted_ticket_repository.h"
#include "tickets/ticket_ui_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

using Tickets = QList<TicketModel>;

// The staff flag sets both the sender's name and isAdmin, so the two cannot disagree. Without a
// time the message is undated, which matters for the separators.
TicketMessageModel message(const QString &text, bool staff, std::optional<QDateTime> at)
{
    TicketMessageModel m;
    m.senderName = staff ? QStringLiteral("Support") : QStringLiteral("sample_user");
    m.message = text;
    m.isAdmin = staff;
    m.createdAt = at;
    return m;
}

TicketModel rated(const QString &id, std::optional<qint64> rating, const QString &status)
{
    TicketModel t = ticket(id, status);
    t.rating = rating;
    return t;
}

class TicketScreensTest : public ::testing::Test
{
protected:
    void settle() { QApplication::processEvents(); }
    // Ends calls a test left open on purpose, such as the quiet re-fetch after a reply, so none is
    // still waiting when the fixture goes away.
    void TearDown() override { repository->endUnanswered(); }
    std::shared_ptr<ScriptedTicketRepository> repository
        = std::make_shared<ScriptedTicketRepository>();
    // Has to follow repository, since its initialiser reads that member.
    std::shared_ptr<TicketBloc> bloc = std::make_shared<TicketBloc>(repository);
};

TEST_F(TicketScreensTest, TheLaterOfTheTwoStartRequestsDecides)
{
    // Both outcomes are tried with the same order of answers, so a screen that kept the first
    // result or preferred success would fail one round.
    for (const bool successLast : { true, false }) {
        NoticeRoot root;
        auto scripted = std::make_shared<ScriptedTicketRepository>();
        auto holder = std::make_shared<TicketBloc>(scripted);
        holder->add(TicketListRequestEvent { false }); // the route's own request
        auto *screen = new TicketsListScreen(holder);
        root.pushPage(screen);
        // calls[0] is the request added above and calls[1] the one the screen sent when it was
        // shown.
        ASSERT_EQ(scripted->count("list"), 2);
        EXPECT_EQ(screen->body(), TicketsListScreen::Body::spinner);
        if (successLast) {
            scripted->calls[0]->fail<Tickets>("down");
            settle();
            scripted->calls[1]->succeed(Tickets { ticket("1") });
        } else {
            scripted->calls[0]->succeed(Tickets { ticket("1") });
            settle();
            scripted->calls[1]->fail<Tickets>("down");
        }
        ASSERT_TRUE(waitUntil([&] { return screen->body() != TicketsListScreen::Body::spinner; }));
        // The first answer may already have taken the body off the spinner, so the second needs
        // another pass before the final check.
        settle();
        EXPECT_EQ(screen->body(),
            successLast ? TicketsListScreen::Body::list : TicketsListScreen::Body::error)
            << successLast;
    }
}

TEST_F(TicketScreensTest, RateOfferRatingMarkAndStatusBadge)
{
    NoticeRoot root;
    auto *screen = new TicketsListScreen(bloc);
    root.pushPage(screen);
    repository->last("list")->succeed(
        Tickets { rated("1", 4, "closed"), rated("2", std::nullopt, "closed"),
            rated("3", std::nullopt, "open"), rated("4", std::nullopt, "answered"),
            rated("5", std::nullopt, "pending_review"), rated("6", 0, "closed") });
    ASSERT_TRUE(waitUntil([&] { return screen->items().size() == 6; }));
    // Rows run parallel to the tickets above. The mark needs a rating, and 0 is one; the rate
    // action needs a closed ticket without a rating, which leaves ticket 2 alone.
    const struct
    {
        bool mark;
        bool rate;
        const char *badge;
    } expected[] = {
        { true, false, "Closed" },
        { false, true, "Closed" },
        { false, false, "Open" },
        { false, false, "Answered" },
        { false, false, "pending_review" },
        { true, false, "Closed" },
    };
    const auto items = screen->items();
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->ratingLabel() != nullptr, expected[i].mark) << i;
        EXPECT_EQ(items[i]->rateAction() != nullptr, expected[i].rate) << i;
        // The badge shows an unknown status such as "pending_review" as it was sent.
        EXPECT_EQ(items[i]->statusBadge()->text(), expected[i].badge) << i;
    }
    EXPECT_EQ(items[0]->ratingLabel()->text(), "4/5");
    EXPECT_EQ(items[1]->rateAction()->text(), "Rate ticket");

    // The rate action opens the sheet and does not open the ticket.
    items[1]->rateAction()->tap();
    settle();
    EXPECT_EQ(root.navigator->modalCount(), 1);
    // The action lies inside a card that opens its ticket when tapped, so a tap passed on to the
    // card would show here as a detail request.
    EXPECT_EQ(repository->count("detail"), 0);
}

TEST_F(TicketScreensTest, FailedPullToRefreshShowsTheErrorAndRetryBringsTheListBack)
{
    NoticeRoot root;
    auto *screen = new TicketsListScreen(bloc);
    root.pushPage(screen);
    repository->last("list")->succeed(Tickets { ticket("1") });
    ASSERT_TRUE(waitUntil([&] { return screen->body() == TicketsListScreen::Body::list; }));

    pullDownToRefresh(screen->list());
    settle();
    // A refresh by pulling is not silent: the spinner takes the place of the list until the answer
    // arrives.
    EXPECT_EQ(screen->body(), TicketsListScreen::Body::spinner);
    repository->last("list")->fail<Tickets>("offline");
    ASSERT_TRUE(waitUntil([&] { return screen->body() == TicketsListScreen::Body::error; }));
    ASSERT_NE(screen->errorState(), nullptr);
    EXPECT_TRUE(screen->errorState()->messageText().contains("offline"));

    // Opening the screen and pulling have sent requests already, so the retry is measured as a
    // difference.
    const int before = repository->count("list");
    QTest::mouseClick(screen->errorState()->retryButton(), Qt::LeftButton);
    ASSERT_EQ(repository->count("list"), before + 1);
    repository->last("list")->succeed(Tickets { ticket("1"), ticket("2") });
    // Two items tell the retried answer from the first one, which had a single ticket.
    ASSERT_TRUE(waitUntil([&] { return screen->items().size() == 2; }));
    EXPECT_EQ(screen->body(), TicketsListScreen::Body::list);
}

// Scrolled to its end, the list leaves its last card clear of the round add button above it.
TEST_F(TicketScreensTest, TheLastCardsDateIsNotUnderTheAddButtonAtTheEndOfTheList)
{
    // Persian reads right to left and mirrors the page, so the date and the button change places
    // and both layouts need checking.
    for (const QString &language : { QStringLiteral("en"), QStringLiteral("fa") }) {
        NoticeRoot root(language);
        auto scripted = std::make_shared<ScriptedTicketRepository>();
        auto holder = std::make_shared<TicketBloc>(scripted);
        auto *screen = new TicketsListScreen(holder);
        root.pushPage(screen);
        Tickets tickets;
        for (int i = 1; i <= 14; ++i) {
            TicketModel t = ticket(QString::number(i));
            // Fourteen different days give every card its own date, so the last date can be found
            // by its text.
            t.createdAt = QDateTime(QDate(2026, 3, i), QTime(10, 30));
            tickets << t;
        }
        scripted->last("list")->succeed(tickets);
        ASSERT_TRUE(waitUntil([&] { return screen->items().size() == tickets.size(); }));
        PaginationScrollView *scroll = screen->list()->scrollView();
        // In a list that fits its page there is nothing to scroll, and the checks below would
        // prove nothing.
        ASSERT_GT(scroll->maxScrollExtent(), 0) << "the list must be taller than its page";
        // The wheel, as a hand brings the end into view.
        ASSERT_TRUE(waitUntil([&] {
            // Every poll sends one more step of the wheel until the offset reaches the end, so the
            // number of steps need not be known.
            wheelInWindow(scroll->viewport(), std::nullopt, -120);
            return scroll->scrollOffset() >= scroll->maxScrollExtent();
        }));
        QApplication::processEvents();

        TicketListItem *last = screen->items().last();
        ZuvoText *date = nullptr;
        // The label is found by the text the card reports. An empty date is ruled out first, as it
        // would match any empty label.
        for (ZuvoText *text : last->findChildren<ZuvoText *>())
            if (!last->dateText().isEmpty() && text->text() == last->dateText())
                date = text;
        ASSERT_NE(date, nullptr) << language.toStdString();
        auto *button = screen->findChild<QWidget *>(QStringLiteral("TicketAddButton"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(date->isVisible() && button->isVisible());
        // The date, the button and the card have different parents, so their places are mapped to
        // window coordinates before they are compared.
        const QRect dateInWindow(date->mapTo(date->window(), QPoint()), date->size());
        const QRect buttonInWindow(button->mapTo(button->window(), QPoint()), button->size());
        const QRect cardInWindow(last->mapTo(last->window(), QPoint()), last->size());
        EXPECT_FALSE(dateInWindow.intersects(buttonInWindow))
            << language.toStdString() << ": date " << dateInWindow.top() << ".."
            << dateInWindow.bottom() << ", button from " << buttonInWindow.top();
        // Stricter than the check above: the whole card must end higher than the button begins,
        // even where the date would miss it sideways.
        EXPECT_LT(cardInWindow.bottom(), buttonInWindow.top()) << language.toStdString();
        // Nothing of the date is cut at the page's foot either.
        const QRect pageInWindow(
            scroll->viewport()->mapTo(scroll->window(), QPoint()), scroll->viewport()->size());
        EXPECT_TRUE(pageInWindow.contains(dateInWindow)) << language.toStdString();
    }
}

TEST(TicketConversationRows, SeparatorsByLocalDayAndAroundUndatedMessages)
{
    NoticeRoot root;
    // Gives the rows a widget inside the page tree, from which they take the language of the day
    // names.
    QWidget *context = root.pushPage(new QWidget);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime yesterday = now.addDays(-1);
    // Flattens rows to text, with separators in brackets and messages bare, so that one string
    // list states both content and order.
    const auto rows = [&](const QList<TicketMessageModel> &messages) {
        QStringList out;
        for (const TicketConversationRow &row : ticketConversationRows(messages, context))
            out << (std::holds_alternative<QString>(row)
                    ? QStringLiteral("[") + std::get<QString>(row) + QStringLiteral("]")
                    : std::get<TicketMessageModel>(row).message);
        return out;
    };
    EXPECT_EQ(rows({ message("a", false, now), message("b", true, now), message("c", false, now) }),
        QStringList({ "[Today]", "a", "b", "c" }));
    // The undated "b" gets no separator and also ends the run of its day: "c" is from the same day
    // as "a", yet "[Yesterday]" is written again before it.
    EXPECT_EQ(rows({ message("a", false, yesterday), message("b", true, std::nullopt),
                  message("c", false, yesterday), message("d", true, now) }),
        QStringList({ "[Yesterday]", "a", "b", "[Yesterday]", "c", "[Today]", "d" }));
    // An undated message at the start has no day to announce, so the first separator waits for
    // "b".
    EXPECT_EQ(rows({ message("a", false, std::nullopt), message("b", true, now) }),
        QStringList({ "a", "[Today]", "b" }));
    EXPECT_TRUE(rows({}).isEmpty());
}

class TicketDetailTest : public TicketScreensTest
{
protected:
    // Shows a detail screen and answers the request it sends when pushed, returning once the
    // ticket is on view. It uses the fixture's current bloc and repository, so a test that swaps
    // them must do so before calling it.
    TicketDetailScreen *open(NoticeRoot &root, TicketModel shown)
    {
        auto *screen = new TicketDetailScreen(shown.id, bloc, {});
        root.pushPage(screen);
        repository->last("detail")->succeed(shown);
        EXPECT_TRUE(waitUntil([&] { return screen->body() == TicketDetailScreen::Body::ticket; }));
        settle();
        return screen;
    }
    // Counts message bubbles alone, leaving out the day separators in the same column.
    static int bubbles(TicketDetailScreen *screen)
    {
        return int(screen->messageColumn()->findChildren<TicketMessageBubble *>().size());
    }
};

TEST_F(TicketDetailTest, AReplyAppendsAtOnceClearsTheComposerAndRefetchesQuietly)
{
    NoticeRoot root;
    TicketModel shown = ticket("21", "open");
    shown.messages = { message("first", false, QDateTime::currentDateTime()) };
    TicketDetailScreen *screen = open(root, shown);
    ASSERT_NE(screen->composer(), nullptr);
    // The controller holds what the user would have typed. send() gets its text as an argument, so
    // this copy is here to prove that success clears it.
    screen->replyController()->setText(QStringLiteral("thanks"));
    screen->composer()->setAttachments({ QStringLiteral("/tmp/a.png") });
    screen->send(QStringLiteral("thanks"), { QStringLiteral("/tmp/a.png") });
    ASSERT_EQ(repository->count("reply"), 1);
    EXPECT_EQ(repository->last("reply")->arguments, QStringList({ "21", "thanks", "/tmp/a.png" }));
    // Taken before the reply is answered, because its success starts a re-fetch.
    const int details = repository->count("detail");
    repository->last("reply")->succeed(message("thanks", false, QDateTime::currentDateTime()));
    // The second bubble appears while that re-fetch is still unanswered, so it can come only from
    // the reply's own result.
    ASSERT_TRUE(waitUntil([&] { return bubbles(screen) == 2; }));
    EXPECT_EQ(screen->replyController()->text(), "");
    // The token moves from 0 to 1 with the successful reply, once for the text and attachments
    // together.
    EXPECT_EQ(screen->resetToken(), 1);
    EXPECT_TRUE(screen->composer()->attachments().isEmpty());
    EXPECT_EQ(repository->count("detail"), details + 1);
    EXPECT_EQ(screen->body(), TicketDetailScreen::Body::ticket);
    // A reply alone does not count as a change to report back; closing the ticket does, as the
    // next test shows.
    EXPECT_FALSE(screen->changed());

    // Nothing to send: nothing is sent.
    screen->send(QString(), {});
    EXPECT_EQ(repository->count("reply"), 1);
}

TEST_F(TicketDetailTest, AClosedTicketOffersTheRatingOnceAndReportsTheChange)
{
    NoticeRoot root;
    TicketDetailScreen *screen = open(root, ticket("21", "open"));
    EXPECT_EQ(screen->appBar()->actionText(), "Close ticket");
    // The event goes straight to the bloc, past the confirming sheet, as this test is about what
    // follows the close.
    bloc->add(TicketCloseSubmitEvent { "21" });
    settle();
    EXPECT_TRUE(screen->appBar()->isShowingSpinner());
    repository->last("close")->succeed(ticket("21", "closed"));
    // The one modal is the rating sheet, which opens by itself when the ticket turns closed and
    // unrated.
    ASSERT_TRUE(waitUntil([&] { return root.navigator->modalCount() == 1; }));
    EXPECT_TRUE(screen->changed());
    // A closed ticket takes no more replies, so the composer is removed and the bar's action
    // changes from closing to rating.
    EXPECT_EQ(screen->composer(), nullptr);
    EXPECT_EQ(screen->appBar()->actionText(), "Rate ticket");

    // Dismissed: not offered again on this visit, whatever happens next.
    root.navigator->pop();
    settle();
    // Brings the same closed and unrated ticket in again, the very state that opened the sheet the
    // first time.
    bloc->add(TicketDetailRequestEvent { "21" });
    repository->last("detail")->succeed(ticket("21", "closed"));
    settle();
    // Two passes leave room for a sheet that would open one step after the new state arrives.
    settle();
    EXPECT_EQ(root.navigator->modalCount(), 0);
}

TEST_F(TicketDetailTest, AClosingAfterAFailedReplyOffersTheRatingWithoutTheOldError)
{
    NoticeRoot root;
    TicketDetailScreen *screen = open(root, ticket("21", "open"));
    ASSERT_NE(screen->composer(), nullptr);
    QWidget *field = screen->composer()->messageField()->editor();
    field->setFocus();
    // The keys go to whichever widget holds the focus, since the editor may hand its focus on to
    // an inner one.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("still broken"));
    QTest::mouseClick(screen->composer()->sendButton(), Qt::LeftButton);
    ASSERT_EQ(repository->count("reply"), 1);
    repository->last("reply")->fail<TicketMessageModel>(QStringLiteral("reply refused"));
    ASSERT_TRUE(waitUntil([&] { return root.shownNotice() == QStringLiteral("reply refused"); }));
    // The notice goes away after its time, as on screen.
    root.notices->hideCurrent();
    // Starting from no notice means that anything seen later was shown anew and is not left over
    // from the reply.
    ASSERT_EQ(root.shownNotice(), QString());

    QTest::mouseClick(screen->appBar()->actionButton(), Qt::LeftButton);
    CloseTicketSheet *sheet = nullptr;
    // The sheet is assigned inside the condition, so it is valid as soon as the wait succeeds.
    ASSERT_TRUE(waitUntil(
        [&] { return (sheet = root.root->findChild<CloseTicketSheet *>()) != nullptr; }));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_EQ(repository->count("close"), 1);
    // The close publishes new states after the failed reply was reported, and those must not raise
    // the old message again.
    EXPECT_EQ(root.shownNotice(), QString());
    repository->last("close")->succeed(ticket("21", "closed"));
    ASSERT_TRUE(waitUntil([&] { return root.root->findChild<RateTicketSheet *>() != nullptr; }));
    EXPECT_TRUE(screen->ratingOffered());
    EXPECT_TRUE(screen->changed());
    EXPECT_EQ(root.shownNotice(), QString());
}

TEST_F(TicketDetailTest, AClosedTicketThatCameBackRatedOffersNothing)
{
    NoticeRoot root;
    TicketDetailScreen *screen = open(root, ticket("21", "answered"));
    bloc->add(TicketCloseSubmitEvent { "21" });
    // The answer is closed and rated at once, so there is nothing left to offer, though the visit
    // still counts as a change.
    repository->last("close")->succeed(rated("21", 5, "closed"));
    ASSERT_TRUE(waitUntil([&] { return screen->appBar()->isShowingRating(); }));
    settle();
    EXPECT_EQ(root.navigator->modalCount(), 0);
    EXPECT_FALSE(screen->ratingOffered());
    EXPECT_TRUE(screen->changed());
}

TEST_F(TicketDetailTest, BubbleSidesFollowTheReadingDirection)
{
    for (const char *language : { "en", "fa" }) {
        NoticeRoot root { QString::fromLatin1(language) };
        auto scripted = std::make_shared<ScriptedTicketRepository>();
        // open() reads the fixture's members, so they are replaced for each language; otherwise
        // the second round would start with the first round's selection.
        repository = scripted;
        bloc = std::make_shared<TicketBloc>(scripted);
        TicketModel shown = ticket("21", "open");
        const QDateTime now = QDateTime::currentDateTime();
        shown.messages = { message("mine", false, now), message("staff", true, now) };
        TicketDetailScreen *screen = open(root, shown);
        const auto list = screen->messageColumn()->findChildren<TicketMessageBubble *>();
        ASSERT_EQ(list.size(), 2);
        // The middle of a bubble, in screen coordinates, is set against half the screen's width,
        // which tells the side without depending on margins.
        const auto centreX = [screen](TicketMessageBubble *bubble) {
            return bubble->bubble()->mapTo(screen, bubble->bubble()->rect().center()).x();
        };
        const bool userOnLeft = centreX(list[0]) < screen->width() / 2;
        const bool staffOnLeft = centreX(list[1]) < screen->width() / 2;
        // In English the user's messages stand on the left and the staff's on the right; in
        // Persian the two sides swap.
        EXPECT_EQ(userOnLeft, QLatin1String(language) == "en") << language;
        EXPECT_EQ(staffOnLeft, QLatin1String(language) == "fa") << language;
        // A bubble may take up to 82 percent of the width, plus one pixel for rounding: on a
        // screen 375 wide that is 307.5, cut to 307, so at most 308.
        EXPECT_LE(list[0]->bubble()->width(), int(screen->width() * 0.82) + 1);
    }
}

TEST(TicketLinks, OnlyWebAndMailAddressesOpen)
{
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = {
        { "https://zuvo.example/help", true },
        { "http://zuvo.example", true },
        { "mailto:help@zuvo.example", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "zuvo://open", false },
        { "https://", false },
        { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isOpenableLink(QString::fromLatin1(c.url)), c.opens) << c.url;
}

} // namespace
} // namespace zuvo::test
