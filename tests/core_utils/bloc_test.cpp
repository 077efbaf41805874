/*
 * Checks how a bloc runs its events, publishes states and ends its handlers, without letting a
 * clock decide the order. Handlers suspend on a signal held by Gates or by the test, and the test
 * fires that signal to choose who resumes next. CounterBloc puts its events under concurrent,
 * droppable and restartable transforms and logs names on completion, so the log shows what ran and
 * in which order. FetchBloc puts a request between event and state, to see how an answer, a close
 * and destruction end the wait. The blocs keep bare pointers to gates and signals, which therefore
 * have to be declared before them.
 */
#include "core/utils/async_primitives.h"
#include "core/utils/bloc.h"
#include "core/resource/handler_request.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace zuvo;

namespace {

// Work that ends when the test opens its gate, in the order the test chooses: no timing.
class Gates
{
public:
    detail::AsyncSignal *operator[](const QString &name)
    {
        // Whoever asks first, handler or test, creates the gate. The pointer stays valid while
        // Gates lives, because no entry is erased.
        auto &gate = m_gates[name];
        if (!gate)
            gate = std::make_unique<detail::AsyncSignal>();
        return gate.get();
    }
    void open(const QString &name)
    {
        // A firing is not remembered: a handler that starts waiting afterwards keeps waiting.
        // Processing events here lets queued resumptions run, so the test can check the state as
        // soon as this returns.
        emit(*this)[name]->fired();
        QCoreApplication::processEvents();
    }

private:
    std::map<QString, std::unique_ptr<detail::AsyncSignal>> m_gates;
};

struct CounterState
{
    QStringList log;
    int value = 0;
    // Two states are equal when both log and value match; the tests on unchanged states rest on
    // this.
    bool operator==(const CounterState &) const = default;
};

struct Load
{
    QString name;
};
struct Refresh
{
    QString name;
};
struct Search
{
    QString query;
};
struct Set
{
    int value;
};
using CounterEvent = std::variant<Load, Refresh, Search, Set>;

class CounterBloc : public Bloc<CounterState, CounterEvent>
{
public:
    explicit CounterBloc(Gates *gates)
        : Bloc(CounterState {})
        , m_gates(gates)
    {
        on<Load>(EventTransform::concurrent, &CounterBloc::onLoad);
        on<Refresh>(EventTransform::droppable, &CounterBloc::onRefresh);
        on<Search>(EventTransform::restartable, &CounterBloc::onSearch);
        on<Set>(EventTransform::concurrent, &CounterBloc::onSet);
    }
    QStringList aborted;

private:
    QCoro::Task<void> onLoad(Load e, std::shared_ptr<Emitter> em)
    {
        return append(e.name, (*m_gates)[e.name], std::move(em));
    }
    QCoro::Task<void> onRefresh(Refresh e, std::shared_ptr<Emitter> em)
    {
        return append(e.name, (*m_gates)[e.name], std::move(em));
    }
    QCoro::Task<void> onSearch(Search e, std::shared_ptr<Emitter> em)
    {
        // Registered before the wait, so a cancel during it is recorded. The query is copied
        // because this is a plain function and its parameter is gone once it returns.
        em->onCancel([this, q = e.query] { aborted << q; });
        return append(e.query, (*m_gates)[e.query], std::move(em));
    }
    // The coroutine behind the three gated handlers. Its parameters are taken by value, so they
    // live in its frame across the suspension.
    QCoro::Task<void> append(QString name, detail::AsyncSignal *gate, std::shared_ptr<Emitter> emitter)
    {
        co_await qCoro(gate, &detail::AsyncSignal::fired);
        // A superseded or closed handler is still resumed by its gate; it leaves here without
        // publishing.
        if (emitter->isDone())
            co_return;
        // Read after the wait, not before. Two concurrent loads both start from an empty log, so
        // an early copy would let the later one overwrite the name the first had added.
        CounterState next = state();
        next.log << name;
        setState(emitter, next);
    }
    // Nothing is awaited, so the new state is in place by the time add returns.
    QCoro::Task<void> onSet(Set e, std::shared_ptr<Emitter> emitter)
    {
        CounterState next = state();
        next.value = e.value;
        setState(emitter, next);
        co_return;
    }

    Gates *m_gates;
};

} // namespace

TEST(Bloc, ConcurrentEventsAllRunAndStatesFollowCompletionOrder)
{
    Gates gates;
    CounterBloc bloc(&gates);
    bloc.add(Load { "slow" });
    bloc.add(Load { "fast" });
    gates.open("fast");
    gates.open("slow");
    EXPECT_EQ(bloc.state().log, (QStringList { "fast", "slow" }));
}

TEST(Bloc, DroppableIgnoresAnEventOfARunningKind)
{
    Gates gates;
    CounterBloc bloc(&gates);
    bloc.add(Refresh { "first" });
    bloc.add(Refresh { "second" });
    // Opening this gate first would put "second" in the log had its event been run alongside the
    // first.
    gates.open("second");
    gates.open("first");
    // The first handler has ended by now, so the kind is free again and this event runs.
    bloc.add(Refresh { "third" });
    gates.open("third");
    EXPECT_EQ(bloc.state().log, (QStringList { "first", "third" }));
}

TEST(Bloc, RestartableDropsTheSupersededResultAndAbortsItsRequest)
{
    Gates gates;
    CounterBloc bloc(&gates);
    bloc.add(Search { "na" });
    bloc.add(Search { "naruto" });
    // The abort comes from adding the second search, before either gate has opened.
    EXPECT_EQ(bloc.aborted, (QStringList { "na" }));
    gates.open("naruto");
    // The superseded search ends last and is still dropped.
    gates.open("na");
    EXPECT_EQ(bloc.state().log, (QStringList { "naruto" }));
}

TEST(Bloc, ChangedFiresOnlyOnRealChangesAndNothingAfterClose)
{
    Gates gates;
    CounterBloc bloc(&gates);
    QSignalSpy changed(&bloc, &BlocBase::changed);
    bloc.add(Set { 1 });
    // Produces a state equal to the current one, so the count stays at 1.
    bloc.add(Set { 1 });
    EXPECT_EQ(changed.count(), 1);
    // Left waiting on its gate, so that close has a running handler to cancel.
    bloc.add(Search { "late" });
    bloc.close();
    EXPECT_EQ(bloc.aborted, (QStringList { "late" }));
    bloc.add(Set { 2 });
    gates.open("late");
    EXPECT_EQ(bloc.state().value, 1);
    EXPECT_TRUE(bloc.state().log.isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

namespace {

// A widget stand-in that owns what its slot writes to.
class SelectRecorder : public QObject
{
public:
    void show(const int &value) { seen << value; }
    QList<int> seen;
};

} // namespace

TEST(BlocSelect, CallsItsSlotNowAndThenOnlyWhenItsFieldChanges)
{
    Gates gates;
    CounterBloc bloc(&gates);
    QObject context;
    QList<int> seen;
    bloc.select(&CounterState::value, &context, [&](const int &value) {
        seen << value;
        // A slot may add an event: the nested change reaches it after this call.
        if (value == 5)
            bloc.add(Set { 6 });
        seen << value;
    });
    EXPECT_EQ(seen, (QList<int> { 0, 0 }));
    // Changes only the log, so the slot watching value is not called.
    bloc.add(Load { "other field" });
    gates.open("other field");
    bloc.add(Set { 3 });
    bloc.add(Load { "again" });
    gates.open("again");
    bloc.add(Set { 0 });
    bloc.add(Set { 5 });
    EXPECT_EQ(bloc.state().log, (QStringList { "other field", "again" }));
    // The slot records twice per call, which gives pairs for 0, 3 and 0. The last four entries
    // place the pair for 6 between the two 5s: the nested change is delivered while the outer call
    // still runs, whose own value goes on reading 5.
    EXPECT_EQ(seen, (QList<int> { 0, 0, 3, 3, 0, 0, 5, 6, 6, 5 }));
}

TEST(BlocSelect, AProjectionHearsOnlyOfItsOwnValue)
{
    Gates gates;
    CounterBloc bloc(&gates);
    SelectRecorder recorder;
    // The projection yields the log's size. Set leaves it alone and each finished Load raises it
    // by one, hence 0 on connecting, then 1 and 2.
    bloc.selectWith([](const CounterState &state) { return int(state.log.size()); }, &recorder,
        &SelectRecorder::show);
    bloc.add(Set { 7 });
    bloc.add(Load { "first" });
    gates.open("first");
    bloc.add(Set { 8 });
    bloc.add(Load { "second" });
    gates.open("second");
    EXPECT_EQ(recorder.seen, (QList<int> { 0, 1, 2 }));
}

TEST(BlocSelect, NothingReachesTheSlotsOnceTheirContextIsGone)
{
    Gates gates;
    CounterBloc bloc(&gates);
    auto recorder = std::make_unique<SelectRecorder>();
    int lambdaCalls = 0;
    bloc.select(&CounterState::value, recorder.get(), &SelectRecorder::show);
    bloc.select(&CounterState::value, recorder.get(), [&](int) { ++lambdaCalls; });
    bloc.add(Set { 1 });
    ASSERT_EQ(recorder->seen, (QList<int> { 0, 1 }));
    recorder.reset();
    bloc.add(Set { 2 });
    // One call on connecting and one for the first Set; the second Set comes after the context was
    // destroyed.
    EXPECT_EQ(lambdaCalls, 2);
    EXPECT_EQ(bloc.state().value, 2);
}

namespace {

struct FetchState
{
    int value = 0;
    bool loading = false;
    bool operator==(const FetchState &) const = default;
};

// A request whose answer the test gives, or that only ends when its token is cancelled.
struct Fetch
{
    bool honoursToken;
    // Lives in the handler's frame: expires when the frame is gone.
    std::shared_ptr<int> frame;
};

class FetchBloc : public Bloc<FetchState, std::variant<Fetch>>
{
public:
    explicit FetchBloc(detail::AsyncSignal *answer)
        : Bloc(FetchState {})
        , m_answer(answer)
    {
        on<Fetch>(EventTransform::concurrent, &FetchBloc::onFetch);
    }

private:
    static QCoro::Task<DataState<int>> answerOnSignal(detail::AsyncSignal *answer)
    {
        co_await qCoro(answer, &detail::AsyncSignal::fired);
        co_return DataState<int>::success(42);
    }
    static QCoro::Task<DataState<int>> endOnCancel(std::shared_ptr<CancelToken> token)
    {
        // The token parameter shares ownership, which keeps the object behind the bare pointer
        // alive during the wait.
        co_await qCoro(token.get(), &CancelToken::cancelled);
        co_return DataState<int>::failure(ZuvoException::requestCancelled());
    }
    QCoro::Task<void> onFetch(Fetch event, std::shared_ptr<Emitter> emitter)
    {
        // Published before the request starts, so a test can see that the handler got as far as
        // loading.
        setState(emitter, FetchState { state().value, true });
        QCoro::Task<DataState<int>> pending;
        if (event.honoursToken)
            pending = handlerRequest<int>(emitter, &FetchBloc::endOnCancel);
        else
            pending = handlerRequest<int>(emitter, [answer = m_answer] { return answerOnSignal(answer); });
        const DataState<int> result = co_await std::move(pending);
        if (emitter->isDone())
            co_return;
        // A failed request shows as -1, which no test here can mistake for the answer 42.
        setState(emitter, FetchState { result.isSuccess() ? result.data() : -1, false });
    }

    detail::AsyncSignal *m_answer;
};

} // namespace

TEST(BlocRequest, CloseEndsAHandlerWaitingOnARequestThatNeverAnswers)
{
    for (const bool honoursToken : { true, false }) {
        SCOPED_TRACE(honoursToken ? "aborted through the token" : "the call ignores the token");
        detail::AsyncSignal answer;
        FetchBloc bloc(&answer);
        auto frame = std::make_shared<int>(0);
        const std::weak_ptr<int> frameAlive = frame;
        // The only strong reference moves into the event, so the weak one expires exactly when the
        // handler's copy is destroyed.
        bloc.add(Fetch { honoursToken, std::move(frame) });
        QCoreApplication::processEvents();
        ASSERT_FALSE(frameAlive.expired());
        ASSERT_TRUE(bloc.state().loading);
        // Set up after the loading state was published, so it counts only what comes after that.
        QSignalSpy changed(&bloc, &BlocBase::changed);
        bloc.close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frameAlive.expired(); }, 30000));
        // The late answer of the call that ignored the token is dropped.
        emit answer.fired();
        QCoreApplication::processEvents();
        EXPECT_EQ(changed.count(), 0);
        // The handler was cut off while loading, so its last published state stays as it was.
        EXPECT_EQ(bloc.state(), (FetchState { 0, true }));
    }
}

TEST(BlocRequest, AnAnswerReachesTheHandlerAndDestroyingTheHolderEndsAWaitingOne)
{
    detail::AsyncSignal answer;
    {
        FetchBloc bloc(&answer);
        bloc.add(Fetch { false, nullptr });
        emit answer.fired();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bloc.state().loading; }, 30000));
        EXPECT_EQ(bloc.state().value, 42);
    }
    auto frame = std::make_shared<int>(0);
    const std::weak_ptr<int> frameAlive = frame;
    {
        FetchBloc bloc(&answer);
        // The scope ends without a call to close, so destruction alone has to end the waiting
        // handler.
        bloc.add(Fetch { true, std::move(frame) });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return frameAlive.expired(); }, 30000));
}
