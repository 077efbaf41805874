#include "core/utils/async_primitives.h"
#include "core/utils/bloc.h"

#include <QCoreApplication>
#include <QSignalSpy>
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
        auto &gate = m_gates[name];
        if (!gate)
            gate = std::make_unique<detail::AsyncSignal>();
        return gate.get();
    }
    void open(const QString &name)
    {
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
    {
        on<Load>(EventTransform::concurrent, [this, gates](Load e, std::shared_ptr<Emitter> em) {
            return append(this, e.name, (*gates)[e.name], em);
        });
        on<Refresh>(
            EventTransform::droppable, [this, gates](Refresh e, std::shared_ptr<Emitter> em) {
                return append(this, e.name, (*gates)[e.name], em);
            });
        on<Search>(
            EventTransform::restartable, [this, gates](Search e, std::shared_ptr<Emitter> em) {
                em->onCancel([this, q = e.query] { aborted << q; });
                return append(this, e.query, (*gates)[e.query], em);
            });
        on<Set>(EventTransform::concurrent,
            [this](Set e, std::shared_ptr<Emitter> em) { return setValue(this, e.value, em); });
    }
    QStringList aborted;

private:
    static QCoro::Task<void> append(CounterBloc *self, QString name, detail::AsyncSignal *gate,
        std::shared_ptr<Emitter> emitter)
    {
        QPointer<CounterBloc> guard(self);
        co_await qCoro(gate, &detail::AsyncSignal::fired);
        if (!guard)
            co_return;
        CounterState next = self->state();
        next.log << name;
        self->setState(emitter, next);
    }
    static QCoro::Task<void> setValue(
        CounterBloc *self, int value, std::shared_ptr<Emitter> emitter)
    {
        CounterState next = self->state();
        next.value = value;
        self->setState(emitter, next);
        co_return;
    }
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
    gates.open("second");
    gates.open("first");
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
    bloc.add(Set { 1 });
    EXPECT_EQ(changed.count(), 1);
    bloc.add(Search { "late" });
    bloc.close();
    EXPECT_EQ(bloc.aborted, (QStringList { "late" }));
    bloc.add(Set { 2 });
    gates.open("late");
    EXPECT_EQ(bloc.state().value, 1);
    EXPECT_TRUE(bloc.state().log.isEmpty());
    EXPECT_EQ(changed.count(), 1);
}
