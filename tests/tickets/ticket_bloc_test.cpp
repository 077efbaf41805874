/*
 * Feeds events to a TicketBloc and answers its repository calls by hand, so a test chooses when
 * and in what order results arrive. Adding an event records a call on the scripted repository at
 * once; the test completes that call with succeed or fail, and settle() runs the event loop so
 * that the result reaches the state. Checks between the event and the answer therefore see the
 * request in flight, and checks after settle() see its outcome. Where the number of notifications
 * matters, a signal spy counts them.
 */
#include "share/tickets/bloc/ticket_bloc.h"
#include "tickets/scripted_ticket_repository.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// GoogleTest builds a new fixture for every test, so recorded calls and the spy's count start at
// zero each time.
class TicketBlocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        repository = std::make_shared<ScriptedTicketRepository>();
        bloc = std::make_unique<TicketBloc>(repository);
        // The spy needs a living bloc to connect to, so it comes last and sees just the publishes
        // made after construction.
        spy = std::make_unique<QSignalSpy>(bloc.get(), &BlocBase::changed);
    }

    // Runs what is pending in the event loop once and does not wait for later events. An answered
    // call shows in the state after this, not straight after succeed or fail.
    static void settle() { QCoreApplication::processEvents(); }
    const TicketState &state() const { return bloc->state(); }

    // Shows a ticket by a detail request answered at once.
    void select(const TicketModel &shown)
    {
        // The request uses the id of the ticket it will be answered with, so the selection that
        // follows matches the request.
        bloc->add(TicketDetailRequestEvent { shown.id });
        repository->last("detail")->succeed(shown);
        settle();
        ASSERT_EQ(state().selectedTicket->id, shown.id);
    }

    // Members are destroyed in reverse order: the spy goes before the bloc it watches, and the
    // bloc before the fixture's hold on the repository.
    std::shared_ptr<ScriptedTicketRepository> repository;
    std::unique_ptr<TicketBloc> bloc;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(TicketBlocTest, ListRequests)
{
    // The flag is the silent switch: false raises the loading state, while true leaves it down, as
    // the later steps show.
    bloc->add(TicketListRequestEvent { false });
    EXPECT_TRUE(state().loading);
    // The template argument has to name the result type of the call being answered, here the list
    // of tickets.
    repository->last("list")->fail<QList<TicketModel>>("down");
    settle();
    EXPECT_FALSE(state().loading);
    ASSERT_TRUE(state().error);
    // Kept as a value, because the later checks compare it with errors of the same text. Equality
    // of two TicketErrors covers more than their message.
    const TicketError firstError = state().error;

    // A silent failure changes nothing, and publishes nothing.
    const int published = spy->count();
    bloc->add(TicketListRequestEvent { true });
    EXPECT_FALSE(state().loading);
    repository->last("list")->fail<QList<TicketModel>>("down");
    settle();
    EXPECT_EQ(spy->count(), published);
    EXPECT_EQ(state().error, firstError);

    // The same failure again is a new error that observers see.
    bloc->add(TicketListRequestEvent { false });
    repository->last("list")->fail<QList<TicketModel>>("down");
    settle();
    ASSERT_TRUE(state().error);
    EXPECT_NE(state().error, firstError);
    // The text is equal while the errors themselves differ, so an observer comparing old and new
    // state still notices the second failure.
    EXPECT_EQ(state().error->error, firstError->error);

    // A silent success clears the error.
    bloc->add(TicketListRequestEvent { true });
    repository->last("list")->succeed(QList<TicketModel> { ticket("1"), ticket("2") });
    settle();
    EXPECT_FALSE(state().error);
    EXPECT_EQ(state().tickets.size(), 2);
}

TEST_F(TicketBlocTest, OverlappingListsLastFinisherWins)
{
    // Neither request cancels the other; both are recorded, calls[0] being the older one.
    bloc->add(TicketListRequestEvent { false });
    bloc->add(TicketListRequestEvent { false });
    ASSERT_EQ(repository->count("list"), 2);
    repository->calls[1]->succeed(QList<TicketModel> { ticket("new") });
    settle();
    // The older call is answered last and its two tickets replace the single "new" one. Results
    // land in order of arrival, not in order of request.
    repository->calls[0]->succeed(QList<TicketModel> { ticket("old1"), ticket("old2") });
    settle();
    EXPECT_EQ(state().tickets.size(), 2);
    EXPECT_EQ(state().tickets[0].id, "old1");
}

TEST_F(TicketBlocTest, DetailRequests)
{
    // No ticket is shown yet, so this request raises the spinner and its failure goes to
    // detailError, unlike the quiet case further down.
    bloc->add(TicketDetailRequestEvent { "7" });
    EXPECT_TRUE(state().detailLoading);
    repository->last("detail")->fail<TicketModel>("missing");
    settle();
    EXPECT_FALSE(state().detailLoading);
    EXPECT_TRUE(state().detailError);

    select(ticket("7"));
    EXPECT_FALSE(state().detailError);
    // Quiet: the shown ticket is fetched without a spinner; its failure lands in replyError.
    bloc->add(TicketDetailRequestEvent { "7" });
    EXPECT_FALSE(state().detailLoading);
    repository->last("detail")->fail<TicketModel>("gone");
    settle();
    EXPECT_FALSE(state().detailError);
    ASSERT_TRUE(state().replyError);
    EXPECT_EQ(state().replyError->error, "gone");
    // A failed quiet fetch leaves the shown ticket in place.
    EXPECT_EQ(state().selectedTicket->id, "7");
}

TEST_F(TicketBlocTest, ReplyToTheShownTicketAppendsThenRefetchesQuietly)
{
    select(ticket("7"));
    bloc->add(TicketReplySubmitEvent { "7", QStringLiteral("hi"), {} });
    EXPECT_TRUE(state().replyLoading);
    TicketMessageModel message;
    message.message = QStringLiteral("hi");
    repository->last("reply")->succeed(message);
    settle();
    EXPECT_FALSE(state().replyLoading);
    ASSERT_EQ(state().selectedTicket->messages.size(), 1);
    EXPECT_EQ(state().selectedTicket->messages[0].message, "hi");
    // One request came from select(), the second was sent by the bloc itself once the reply
    // succeeded.
    ASSERT_EQ(repository->count("detail"), 2);
    EXPECT_FALSE(state().detailLoading);
    TicketModel fetched = ticket("7");
    fetched.subject = QStringLiteral("fresh");
    repository->last("detail")->succeed(fetched);
    settle();
    // The fetched ticket replaces the shown one as a whole, including the message appended a
    // moment ago.
    EXPECT_EQ(state().selectedTicket->subject, "fresh");
}

TEST_F(TicketBlocTest, ReplyWhileAnotherTicketIsShown)
{
    select(ticket("7"));
    bloc->add(TicketReplySubmitEvent { "9", QStringLiteral("hi"), {} });
    repository->last("reply")->succeed(TicketMessageModel {});
    settle();
    EXPECT_EQ(state().selectedTicket->id, "7");
    // The reply belongs to ticket 9, so nothing may be appended to ticket 7.
    EXPECT_TRUE(state().selectedTicket->messages.isEmpty());
    // The re-fetch is for another id: it shows the spinner and then selects the replied ticket.
    EXPECT_TRUE(state().detailLoading);
    EXPECT_EQ(repository->last("detail")->arguments, QStringList { "9" });
    repository->last("detail")->succeed(ticket("9"));
    settle();
    EXPECT_EQ(state().selectedTicket->id, "9");
}

TEST_F(TicketBlocTest, ReplyFailureKeepsTheSelection)
{
    select(ticket("7"));
    bloc->add(TicketReplySubmitEvent { "7", QStringLiteral("hi"), {} });
    repository->last("reply")->fail<TicketMessageModel>("closed");
    settle();
    EXPECT_FALSE(state().replyLoading);
    EXPECT_EQ(state().replyError->error, "closed");
    // The single request is the one from select(): a failed reply starts no re-fetch.
    EXPECT_EQ(repository->count("detail"), 1);
}

TEST_F(TicketBlocTest, CloseReplacesTheSelectionAndLeavesTheList)
{
    bloc->add(TicketListRequestEvent { false });
    repository->last("list")->succeed(QList<TicketModel> { ticket("3") });
    settle();
    select(ticket("7"));
    bloc->add(TicketCloseSubmitEvent { "3" });
    EXPECT_TRUE(state().closeLoading);
    repository->last("close")->succeed(ticket("3", "closed"));
    settle();
    EXPECT_FALSE(state().closeLoading);
    // The answer to a close becomes the selection even though ticket 7 was shown when it was sent.
    EXPECT_EQ(state().selectedTicket->id, "3");
    // The list keeps its own copy of ticket 3, which the close does not touch, so it still reads
    // "open".
    EXPECT_EQ(state().tickets[0].status, "open");

    bloc->add(TicketCloseSubmitEvent { "3" });
    repository->last("close")->fail<TicketModel>("already");
    settle();
    EXPECT_EQ(state().closeError->error, "already");
}

TEST_F(TicketBlocTest, RatingUpdatesListAndSelection)
{
    bloc->add(TicketListRequestEvent { false });
    repository->last("list")->succeed(QList<TicketModel> { ticket("3"), ticket("4") });
    settle();
    select(ticket("4"));

    // A ticket outside the list: list untouched, selection untouched.
    bloc->add(TicketRateSubmitEvent { "8", 5, std::nullopt });
    TicketModel rated8 = ticket("8", "closed");
    rated8.rating = 5;
    repository->last("rate")->succeed(rated8);
    settle();
    EXPECT_EQ(state().tickets.size(), 2);
    EXPECT_EQ(state().selectedTicket->id, "4");
    EXPECT_FALSE(state().selectedTicket->rating);

    bloc->add(TicketRateSubmitEvent { "4", 3, QStringLiteral("ok") });
    EXPECT_TRUE(state().rateLoading);
    TicketModel rated4 = ticket("4", "closed");
    rated4.rating = 3;
    repository->last("rate")->succeed(rated4);
    settle();
    EXPECT_FALSE(state().rateLoading);
    // The list entry with the matching id is replaced in place: index 1 is ticket 4, and ticket 3
    // at index 0 stays unrated.
    EXPECT_EQ(state().tickets[1].rating, 3);
    EXPECT_EQ(state().tickets[0].rating, std::nullopt);
    EXPECT_EQ(state().selectedTicket->rating, 3);
}

TEST_F(TicketBlocTest, CreationAndClear)
{
    bloc->add(TicketCreateSubmitEvent { "S", std::nullopt, std::nullopt, { "/a.pdf" } });
    EXPECT_TRUE(state().createLoading);
    EXPECT_EQ(
        repository->last("create")->arguments, (QStringList { "S", "<none>", "<none>", "/a.pdf" }));
    // A clear while the creation runs; the creation's result still lands.
    bloc->add(TicketClearCreateStateEvent {});
    EXPECT_FALSE(state().createLoading);
    repository->last("create")->succeed(ticket("50"));
    settle();
    ASSERT_TRUE(state().createdTicket);
    EXPECT_EQ(state().createdTicket->id, "50");
    // A created ticket is held in createdTicket alone and is not inserted into the list.
    EXPECT_TRUE(state().tickets.isEmpty());

    bloc->add(TicketCreateSubmitEvent { "S", QStringLiteral("bug"), QStringLiteral("m"), {} });
    // A new submission drops the earlier created ticket at once, before its own answer is known.
    EXPECT_FALSE(state().createdTicket);
    repository->last("create")->fail<TicketModel>("no");
    settle();
    EXPECT_FALSE(state().createdTicket);
    EXPECT_EQ(state().createError->error, "no");
}

TEST_F(TicketBlocTest, ClosedHolderDropsLateResultsAndRefetches)
{
    select(ticket("7"));
    bloc->add(TicketListRequestEvent { false });
    bloc->add(TicketReplySubmitEvent { "7", QStringLiteral("hi"), {} });
    // Counted after the events above, since starting a request publishes too.
    const int published = spy->count();
    bloc->close();
    repository->last("list")->succeed(QList<TicketModel> { ticket("1") });
    repository->last("reply")->succeed(TicketMessageModel {});
    settle();
    EXPECT_EQ(spy->count(), published);
    EXPECT_TRUE(state().tickets.isEmpty());
    // A successful reply would normally send a second detail request; after close() it must not.
    EXPECT_EQ(repository->count("detail"), 1);
    bloc->add(TicketListRequestEvent { false });
    // An event added after close() reaches no repository call, so the count stays at the one made
    // before.
    EXPECT_EQ(repository->count("list"), 1);
}

TEST_F(TicketBlocTest, EveryPublishReachesObservers)
{
    bloc->add(TicketClearCreateStateEvent {});
    bloc->add(TicketClearCreateStateEvent {});
    // The second clear changes nothing in the state and is still published. No settle() is needed,
    // because these events publish during add().
    EXPECT_EQ(spy->count(), 2);
}

} // namespace
} // namespace zuvo::test
