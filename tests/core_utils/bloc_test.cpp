#include "core/utils/bloc.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

QCoro::Task<void> sleepMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

struct CounterState
{
    QStringList log;
    int value = 0;
    bool operator==(const CounterState &) const = default;
};

struct Load
{
    QString name;
    int delayMs;
};
struct Refresh
{
    QString name;
    int delayMs;
};
struct Search
{
    QString query;
    int delayMs;
};
struct Set
{
    int value;
};
using CounterEvent = std::variant<Load, Refresh, Search, Set>;

class CounterBloc : public Bloc<CounterState, CounterEvent>
{
public:
    CounterBloc() : Bloc(CounterState{})
    {
        on<Load>(EventTransform::concurrent, [this](Load e, std::shared_ptr<Emitter> em) {
            return append(this, e.name, e.delayMs, em);
        });
        on<Refresh>(EventTransform::droppable, [this](Refresh e, std::shared_ptr<Emitter> em) {
            return append(this, e.name, e.delayMs, em);
        });
        on<Search>(EventTransform::restartable, [this](Search e, std::shared_ptr<Emitter> em) {
            em->onCancel([this, q = e.query] { aborted << q; });
            return append(this, e.query, e.delayMs, em);
        });
        on<Set>(EventTransform::concurrent, [this](Set e, std::shared_ptr<Emitter> em) {
            return setValue(this, e.value, em);
        });
    }
    QStringList aborted;

private:
    static QCoro::Task<void> append(CounterBloc *self, QString name, int delayMs,
                                    std::shared_ptr<Emitter> emitter)
    {
        QPointer<CounterBloc> guard(self);
        co_await sleepMs(delayMs);
        if (!guard)
            co_return;
        CounterState next = self->state();
        next.log << name;
        self->setState(emitter, next);
    }
    static QCoro::Task<void> setValue(CounterBloc *self, int value, std::shared_ptr<Emitter> emitter)
    {
        CounterState next = self->state();
        next.value = value;
        self->setState(emitter, next);
        co_return;
    }
};

void settle(int ms)
{
    test::wait(sleepMs(ms));
}

} // namespace

TEST(Bloc, ConcurrentEventsAllRunAndStatesFollowCompletionOrder)
{
    CounterBloc bloc;
    bloc.add(Load{ "slow", 40 });
    bloc.add(Load{ "fast", 5 });
    settle(80);
    EXPECT_EQ(bloc.state().log, (QStringList{ "fast", "slow" }));
}

TEST(Bloc, DroppableIgnoresAnEventOfARunningKind)
{
    CounterBloc bloc;
    bloc.add(Refresh{ "first", 20 });
    bloc.add(Refresh{ "second", 1 });
    settle(50);
    bloc.add(Refresh{ "third", 1 });
    settle(20);
    EXPECT_EQ(bloc.state().log, (QStringList{ "first", "third" }));
}

TEST(Bloc, RestartableDropsTheSupersededResultAndAbortsItsRequest)
{
    CounterBloc bloc;
    bloc.add(Search{ "na", 30 });
    bloc.add(Search{ "naruto", 5 });
    settle(60);
    EXPECT_EQ(bloc.state().log, (QStringList{ "naruto" }));
    EXPECT_EQ(bloc.aborted, (QStringList{ "na" }));
}

TEST(Bloc, ChangedFiresOnlyOnRealChangesAndNothingAfterClose)
{
    CounterBloc bloc;
    QSignalSpy changed(&bloc, &BlocBase::changed);
    bloc.add(Set{ 1 });
    bloc.add(Set{ 1 });
    EXPECT_EQ(changed.count(), 1);
    bloc.add(Search{ "late", 10 });
    bloc.close();
    EXPECT_EQ(bloc.aborted, (QStringList{ "late" }));
    bloc.add(Set{ 2 });
    settle(30);
    EXPECT_EQ(bloc.state().value, 1);
    EXPECT_TRUE(bloc.state().log.isEmpty());
    EXPECT_EQ(changed.count(), 1);
}
