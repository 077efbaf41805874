/*
 * Checks the FAQ feature from the bottom up: turning JSON into sorted entries, fetching them
 * through datasource and repository from a fake service, and publishing them as bloc state. The
 * model tests are plain function calls. The bloc test uses a repository that holds each request
 * until the test answers it, which lets answers arrive in a different order from the requests.
 */
#include "core/utils/async_primitives.h"
#include "core/utils/json_read.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/data/datasource/faq_datasource.h"
#include "features/support/data/repository/faq_repository.h"
#include "support/fake_service/faq_routes.h"
#include "tickets/ticket_fixture.h"
#include "tickets/ticket_ui_support.h"

#include <QCoroSignal>
#include <QSignalSpy>

namespace zuvo::test {
namespace {

// Reduces entries to their question texts, so one list comparison checks both which entries were
// kept and their order.
QStringList questions(const QList<FaqModel> &items)
{
    QStringList out;
    for (const FaqModel &item : items)
        out << item.question;
    return out;
}

// Accepts a whole JSON document, so a test can pass an array, an object or a bare string as the
// root.
QList<FaqModel> parse(const char *body)
{
    return FaqModel::listFromJson(json::parse(QByteArray(body)));
}

TEST(FaqModelTest, OrderFirstThenServiceOrder)
{
    // Orders 2, none, 1, "3", 2.5 and 1 again: 1s in service order, then 2, 3, then the
    // unordered ones in service order (2.5 counts as none).
    const auto items = parse(R"([
        {"id": 1, "order": 2, "question": "two", "answer": "a"},
        {"id": 2, "question": "none-a", "answer": "a"},
        {"id": 3, "order": 1, "question": "one-a", "answer": "a"},
        {"id": 4, "order": "3", "question": "three", "answer": "a"},
        {"id": 5, "order": 2.5, "question": "none-b", "answer": "a"},
        {"id": 6, "order": 1, "question": "one-b", "answer": "a"},
        {"id": 7, "order": "x", "question": "none-c", "answer": "a"}
    ])");
    EXPECT_EQ(questions(items),
        QStringList({ "one-a", "one-b", "two", "three", "none-a", "none-b", "none-c" }));
    // The sorted list puts "three" at index 3, and its order arrived as the string "3". Index 5 is
    // "none-b", whose 2.5 is not a whole number and so leaves no order.
    EXPECT_EQ(items[3].order, 3);
    EXPECT_FALSE(items[5].order.has_value());
}

TEST(FaqModelTest, FieldsTurnIntoTrimmedText)
{
    // Numbers become text (12 gives "12", 5 gives "5"), a null order counts as none, and an entry
    // without an id is kept with an empty one.
    const auto items = parse(R"([{"id": 12, "question": "  q  ", "answer": 5, "order": null},
        {"question": "no id", "answer": "a"}])");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, "12");
    EXPECT_EQ(items[0].question, "q");
    EXPECT_EQ(items[0].answer, "5");
    EXPECT_EQ(items[1].id, "");
}

TEST(FaqModelTest, ShapesOfTheAnswer)
{
    // A bare array is taken as it is. In an object, "results" wins over "data", but a "results"
    // that is not a list is passed over. Elements that are not objects are skipped, and an unknown
    // key such as "items" gives an empty list.
    const struct
    {
        const char *body;
        QStringList expected;
    } cases[] = {
        { R"([{"question": "q", "answer": "a"}])", { "q" } },
        { R"({"results": [{"question": "r", "answer": "a"}], "data": [{"question": "d", "answer": "a"}]})",
            { "r" } },
        { R"({"results": {}, "data": [{"question": "d", "answer": "a"}]})", { "d" } },
        { R"({"faqs": [{"question": "f", "answer": "a"}, 3, "x"]})", { "f" } },
        { R"({"items": [{"question": "i", "answer": "a"}]})", {} },
        { R"("text")", {} },
        { R"([])", {} },
        // An empty answer or question drops the entry.
        { R"([{"question": "q", "answer": "  "}, {"question": "", "answer": "a"}])", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(questions(parse(c.body)), c.expected) << c.body;
}

class FaqServiceTest : public TicketServiceFixture
{
protected:
    void SetUp() override
    {
        TicketServiceFixture::SetUp();
        // Needs the service that the base SetUp has just prepared.
        faqs = fake::registerFaqRoutes(service);
    }
    // Builds a new repository and datasource on each call, so nothing held in those objects
    // carries over from one request to the next.
    std::shared_ptr<IFaqRepository> faqRepository()
    {
        return std::make_shared<FaqRepositoryIMPL>(
            std::make_shared<FaqDatasourceIMPL>(client, CacheOptions {}));
    }
    std::shared_ptr<fake::FaqFakeState> faqs;
};

TEST_F(FaqServiceTest, AsksInTheLanguageWithoutATokenEveryTime)
{
    for (const char *wrapper : { "", "results", "data", "faqs" })
        faqs->answers.insert("en",
            fake::FaqFakeState::wrapped(fake::sampleFaqs("en"), QString::fromLatin1(wrapper)));
    const auto first = wait(faqRepository()->getFaqs("en"));
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(questions(first.data()),
        QStringList({ "I forgot my password", "How do I buy a subscription?",
            "Downloads on Windows", "Subtitles are out of sync", "Playback keeps stopping" }));
    wait(faqRepository()->getFaqs("fa"));
    EXPECT_EQ(faqs->requestedLanguages, QStringList({ "en", "fa" }));
    EXPECT_FALSE(faqs->sawAuthorization);

    // From here the fake service refuses, and the repository must return a failed result with a
    // message for the viewer instead of throwing.
    faqs->failing = true;
    const auto failed = wait(faqRepository()->getFaqs("en"));
    ASSERT_TRUE(failed.isFailed());
    EXPECT_FALSE(failed.error().getLocalizations("en").isEmpty());
}

// A repository whose answers the test releases in any order.
class HeldFaqRepository : public IFaqRepository
{
public:
    // Copies of a Call share one event and one result slot through the shared pointers. The copy
    // in the list and the copy inside the waiting coroutine therefore see the same answer.
    struct Call
    {
        QString language;
        std::shared_ptr<AsyncEvent> released = std::make_shared<AsyncEvent>();
        std::shared_ptr<std::optional<DataState<QList<FaqModel>>>> result
            = std::make_shared<std::optional<DataState<QList<FaqModel>>>>();
    };
    QList<Call> calls;

    // Not a coroutine itself: it records the call at once and leaves the waiting to hold(), so a
    // test can count requests as soon as they are made.
    QCoro::Task<DataState<QList<FaqModel>>> getFaqs(QString languageCode) override
    {
        Call call;
        call.language = languageCode;
        calls << call;
        return hold(call);
    }
    // The index is the request's position, from 0. The result is stored before the event is set,
    // because hold() reads the slot on waking without checking that it is filled.
    void answer(int index, DataState<QList<FaqModel>> result)
    {
        *calls[index].result = std::move(result);
        calls[index].released->set();
    }

private:
    // Takes the Call by value, so the coroutine owns its copy and does not depend on the list,
    // which may move its elements as it grows.
    static QCoro::Task<DataState<QList<FaqModel>>> hold(Call call)
    {
        co_await call.released->wait();
        co_return DataState<QList<FaqModel>>(**call.result);
    }
};

FaqModel entry(const QString &question)
{
    return FaqModel { QString(), question, QStringLiteral("a"), std::nullopt };
}

// Overlapping requests are neither cancelled nor queued. The second is answered first, then the
// first one fails, and each answer changes the state when it arrives.
TEST(FaqBlocTest, EveryRequestPublishesItsOwnResultAsItEnds)
{
    auto repository = std::make_shared<HeldFaqRepository>();
    FaqBloc bloc(repository);
    bloc.add(FaqRequestEvent { "fa" });
    EXPECT_TRUE(bloc.state().busy);
    EXPECT_EQ(bloc.state().languageCode, "fa");
    bloc.add(FaqRequestEvent { "en" });
    ASSERT_EQ(repository->calls.size(), 2);

    // Created after both requests were added, so it counts only the changes made by answers.
    QSignalSpy changed(&bloc, &BlocBase::changed);
    repository->answer(1, DataState<QList<FaqModel>>::success({ entry("en") }));
    waitUntil([&] { return changed.count() == 1; });
    // Already false although the first request is still open: busy does not count the requests
    // under way.
    EXPECT_FALSE(bloc.state().busy);
    EXPECT_EQ(questions(bloc.state().items), QStringList({ "en" }));

    // The earlier request still lands, after the later one.
    repository->answer(0, DataState<QList<FaqModel>>::failure(ZuvoException::custom("x", "x")));
    waitUntil([&] { return changed.count() == 2; });
    ASSERT_TRUE(bloc.state().error.has_value());
    // The failure adds an error but leaves the items of the earlier success in place.
    EXPECT_EQ(questions(bloc.state().items), QStringList({ "en" }));

    // A new request clears the old items and error at once, before any answer.
    bloc.add(FaqRequestEvent { "en" });
    EXPECT_TRUE(bloc.state().items.isEmpty());
    EXPECT_FALSE(bloc.state().error.has_value());
    // Index 2 is the third request. An empty list is a valid success and must not turn into an
    // error.
    repository->answer(2, DataState<QList<FaqModel>>::success({}));
    waitUntil([&] { return !bloc.state().busy; });
    EXPECT_FALSE(bloc.state().error.has_value());
}

} // namespace
} // namespace zuvo::test
