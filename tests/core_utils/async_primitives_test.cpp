/*
 * Pins down when coroutines waiting on the async primitives resume, in which order, and with what
 * result or exception. The helpers are small coroutines that write to a log or counter owned by
 * the test; QCoro starts a task as soon as it is called, so a test can create several, look at the
 * state while they are suspended, and then run the loop until they end. Several checks sit before
 * the loop turns on purpose, since they tell an immediate resume from a later one.
 */
#include "core/utils/async_primitives.h"
#include "core/utils/off_thread.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// The timer lives in the coroutine's frame, so it stays alive while the coroutine is suspended on
// it.
QCoro::Task<void> sleepMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

QCoro::Task<void> critical(AsyncMutex *mutex, QStringList *log, QString name, int ms)
{
    // The guard lives until the coroutine ends, so the mutex is still held when the out line is
    // written.
    auto guard = co_await mutex->lock();
    *log << name + QStringLiteral(" in");
    co_await sleepMs(ms);
    *log << name + QStringLiteral(" out");
}

QCoro::Task<int> countedWork(int *runs, int ms, bool fail)
{
    // Counted before the first suspension, so even a run that nobody waits for would show.
    ++*runs;
    co_await sleepMs(ms);
    if (fail)
        throw std::runtime_error("refused");
    co_return 42;
}

// Waits for the tasks one after another, yet they overlap, because each was already running when
// it was put in the vector. The vector is taken by value so that it lives as long as this
// coroutine.
QCoro::Task<void> all(std::vector<QCoro::Task<void>> tasks)
{
    for (auto &task : tasks)
        co_await std::move(task);
}

} // namespace

TEST(AsyncMutex, SerialisesCriticalSectionsInArrivalOrder)
{
    AsyncMutex mutex;
    QStringList log;
    std::vector<QCoro::Task<void>> tasks;
    // The first holder sleeps longest: without the mutex b would be out after 1 ms, well before a
    // after 20.
    tasks.push_back(critical(&mutex, &log, "a", 20));
    tasks.push_back(critical(&mutex, &log, "b", 1));
    tasks.push_back(critical(&mutex, &log, "c", 5));
    // The first call took the mutex at once, which leaves b and c in the queue.
    EXPECT_EQ(mutex.waiting(), 2);
    QCoro::waitFor(all(std::move(tasks)));
    EXPECT_EQ(log, (QStringList { "a in", "a out", "b in", "b out", "c in", "c out" }));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(SharedTask, RunsOnceForEveryWaiterAndSharesTheResultOrFailure)
{
    for (const bool fail : { false, true }) {
        int runs = 0;
        SharedTask<int> shared(countedWork(&runs, 10, fail));
        int successes = 0;
        int failures = 0;
        // Takes what it needs as parameters, which are copied into the coroutine's frame; the copy
        // of the shared task refers to the same single run.
        auto waiter = [](SharedTask<int> task, int *ok, int *ko) -> QCoro::Task<void> {
            try {
                EXPECT_EQ(co_await task.get(), 42);
                ++*ok;
            } catch (const std::runtime_error &) {
                ++*ko;
            }
        };
        std::vector<QCoro::Task<void>> tasks;
        for (int i = 0; i < 5; ++i)
            tasks.push_back(waiter(shared, &successes, &failures));
        QCoro::waitFor(all(std::move(tasks)));
        // A waiter arriving after the end gets the same answer at once.
        QCoro::waitFor(waiter(shared, &successes, &failures));
        EXPECT_EQ(runs, 1);
        // Five waiters that came early and one that came late make 6, all on the same side.
        EXPECT_EQ(successes, fail ? 0 : 6);
        EXPECT_EQ(failures, fail ? 6 : 0);
    }
}

namespace {

QCoro::Task<QString> textWork()
{
    co_await sleepMs(5);
    co_return QStringLiteral("shared text");
}

QCoro::Task<void> readText(SharedTask<QString> task, QStringList *seen)
{
    *seen << co_await task.get();
}

} // namespace

// Moving the text out for one waiter would leave the others an empty string, so three early
// readers and a late one must all see it whole.
TEST(SharedTask, EveryWaiterGetsTheWholeValueOfAMovableType)
{
    SharedTask<QString> shared(textWork());
    QStringList seen;
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 3; ++i)
        tasks.push_back(readText(shared, &seen));
    QCoro::waitFor(all(std::move(tasks)));
    QCoro::waitFor(readText(shared, &seen));
    EXPECT_EQ(seen, QStringList(4, QStringLiteral("shared text")));
}

namespace {

// Ends inside the emission of the relay's signal, which lets the test choose the exact moment at
// which the task finishes.
QCoro::Task<int> endsOnRelay(detail::AsyncSignal *relay, bool fail)
{
    co_await InTurnWait(relay);
    if (fail)
        throw std::runtime_error("refused");
    co_return 7;
}

QCoro::Task<void> record(QCoro::Task<int> wait, QStringList *log, QString name)
{
    try {
        *log << name + QStringLiteral(" got ") + QString::number(co_await std::move(wait));
    } catch (const std::runtime_error &) {
        *log << name + QStringLiteral(" failed");
    }
}

} // namespace

TEST(SharedTask, AnInTurnWaiterResumesAsTheTaskEndsAndAPlainOneOnALaterTurn)
{
    for (const bool fail : { false, true }) {
        detail::AsyncSignal relay;
        SharedTask<int> shared(endsOnRelay(&relay, fail));
        QStringList log;
        // Both waits have to be in place before the signal is sent. The in-turn one is logged
        // inside the emit call; the plain one comes behind work the loop had already queued.
        QCoro::Task<void> inTurn = record(shared.getInTurn(), &log, QStringLiteral("in turn"));
        QCoro::Task<void> later = record(shared.get(), &log, QStringLiteral("later"));
        // Work the loop already holds when the task ends, as a pending paint would be.
        QMetaObject::invokeMethod(
            &relay, [&log] { log << QStringLiteral("queued"); }, Qt::QueuedConnection);
        emit relay.fired();
        const QString outcome = fail ? QStringLiteral(" failed") : QStringLiteral(" got 7");
        // Checked before the loop has turned: one entry means the plain waiter has not been
        // resumed yet.
        EXPECT_EQ(log, QStringList { "in turn" + outcome });
        QCoro::waitFor(std::move(later));
        EXPECT_EQ(log, (QStringList { "in turn" + outcome, "queued", "later" + outcome }));
        // The wait was for one emission: another resumes nothing.
        emit relay.fired();
        QCoreApplication::processEvents();
        EXPECT_EQ(log.size(), 3);
        EXPECT_TRUE(shared.isFinished());
    }
}

namespace {

// Notes its name once it has a permit, then moves the permit into the test's vector, so the permit
// outlives the coroutine and the test decides when it is released.
QCoro::Task<void> take(
    PermitPool *pool, std::vector<PermitPool::Permit> *held, QStringList *order, QString name)
{
    PermitPool::Permit permit = co_await pool->acquire();
    *order << name;
    held->push_back(std::move(permit));
}

} // namespace

TEST(PermitPool, TheAcquireBeyondThePoolWaitsAndReleasesHandOverInArrivalOrder)
{
    PermitPool pool(80);
    std::vector<PermitPool::Permit> held;
    QStringList order;
    // None of these has to wait, so the pool is empty afterwards and the order holds 80 names.
    for (int i = 0; i < 80; ++i)
        QCoro::waitFor(take(&pool, &held, &order, QString::number(i)));
    EXPECT_EQ(pool.available(), 0);

    QCoro::Task<void> first = take(&pool, &held, &order, "81st");
    QCoro::Task<void> second = take(&pool, &held, &order, "82nd");
    EXPECT_EQ(pool.waiting(), 2);
    EXPECT_EQ(order.size(), 80) << "the 81st acquire waits";

    // Passes the permit to the 81st, still counted as taken. That leaves the 82nd in the queue,
    // and the newcomer makes it two again.
    held.front().release();
    // A newcomer after the release still queues behind the earlier waiters.
    QCoro::Task<void> late = take(&pool, &held, &order, "late");
    EXPECT_EQ(pool.available(), 0) << "the released permit went to the first waiter";
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(order.last(), "81st");
    EXPECT_EQ(pool.waiting(), 2);

    // Two releases for the two remaining waiters, which get them in order of arrival.
    held[1].release();
    held[2].release();
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(late));
    EXPECT_EQ(order.mid(80), (QStringList { "81st", "82nd", "late" }));

    // The vector holds 83 permits by now, three of them released before. Destroying it must return
    // the other 80 and must not count those three again.
    held.clear();
    EXPECT_EQ(pool.available(), 80);
    EXPECT_EQ(pool.waiting(), 0);
}

// The pool may go with its owner while permits are held, handed over, or waited for.
TEST(PermitPool, PermitsAndWaitersOutliveTheirPoolHarmlessly)
{
    // Two permits are taken and two acquires wait, so the pool's end meets a held permit, one
    // being handed over and a waiter with none.
    auto pool = std::make_unique<PermitPool>(2);
    std::vector<PermitPool::Permit> held;
    QStringList order;
    QCoro::waitFor(take(pool.get(), &held, &order, "kept"));
    QCoro::waitFor(take(pool.get(), &held, &order, "released"));
    QCoro::Task<void> handedOver = take(pool.get(), &held, &order, "handed over");
    QCoro::Task<void> waiting = take(pool.get(), &held, &order, "waiting");
    // Passes to the first waiter on the next turn of the loop, after the pool has gone.
    held[1].release();
    pool.reset();

    // The waiters have to resume although no pool is left to serve them; otherwise their
    // coroutines would stay suspended for good.
    ASSERT_TRUE(test::waitUntil([&] { return order.size() == 4; })) << "a waiter was left hanging";
    EXPECT_EQ(order, (QStringList { "kept", "released", "handed over", "waiting" }));
    // Holds for the first permit too, which was never released: with its pool gone it no longer
    // counts as held.
    for (const PermitPool::Permit &permit : held)
        EXPECT_FALSE(permit.isHeld());
    // Destroying a permit must not reach back into the pool that was deleted above.
    held.clear();
}

TEST(AsyncEvent, WaitersResumeOnceSetAndLateWaitersPassAtOnce)
{
    AsyncEvent event;
    int resumed = 0;
    auto waiter = [](AsyncEvent *e, int *count) -> QCoro::Task<void> {
        co_await e->wait();
        ++*count;
    };
    QCoro::Task<void> a = waiter(&event, &resumed);
    QCoro::Task<void> b = waiter(&event, &resumed);
    EXPECT_EQ(resumed, 0);
    // The second call must not resume anyone twice; the count below ends at 2, not 4.
    event.set();
    event.set();
    EXPECT_EQ(resumed, 0) << "waiters resume on a later turn of the loop";
    QCoro::waitFor(std::move(a));
    QCoro::waitFor(std::move(b));
    EXPECT_EQ(resumed, 2);
    QCoro::Task<void> late = waiter(&event, &resumed);
    // The third increment is there before any loop has turned, so the wait went straight through.
    EXPECT_EQ(resumed, 3) << "a set event does not suspend";
    QCoro::waitFor(std::move(late));
    EXPECT_TRUE(event.isSet());
}

namespace {

class SignalWaitSender : public QObject
{
    Q_OBJECT
signals:
    void value(int number);
};

} // namespace

// A second emission, or the time-out in the same turn of the loop as the signal, reaches a wait
// that has already ended: it must not resume it again (ASan sees the stale resume).
TEST(NextSignal, TheFirstOfSignalTimeOutAndSenderEndSettlesTheWaitOnce)
{
    using namespace std::chrono_literals;
    {
        SignalWaitSender sender;
        // The wait listens from this call on, before anyone awaits it, which is why the emission
        // on the next line is caught.
        auto wait = nextSignal(&sender, &SignalWaitSender::value);
        emit sender.value(1);
        emit sender.value(2);
        const auto got = QCoro::waitFor(std::move(wait));
        ASSERT_TRUE(got);
        EXPECT_EQ(std::get<0>(*got), 1);
        emit sender.value(3);
        // Gives a resume that was queued by mistake the chance to run while the test is still
        // watching.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    {
        SignalWaitSender sender;
        auto wait = nextSignal(&sender, &SignalWaitSender::value, 1ms);
        // Burns 20 ms without turning the loop, so the 1 ms time-out is overdue when the signal is
        // sent and both reach the wait together.
        QElapsedTimer due;
        due.start();
        while (!due.hasExpired(20)) { } // the timer is due before the loop runs again
        emit sender.value(4);
        const auto got = QCoro::waitFor(std::move(wait));
        // Either side may win here; if it was the signal, its value has to be the one sent.
        if (got) {
            EXPECT_EQ(std::get<0>(*got), 4);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    {
        SignalWaitSender sender;
        EXPECT_FALSE(QCoro::waitFor(nextSignal(&sender, &SignalWaitSender::value, 10ms)));
    }
    {
        auto *sender = new SignalWaitSender;
        auto wait = nextSignal(sender, &SignalWaitSender::value);
        // There is no time-out on this wait, so the sender's end is the one thing that can settle
        // it.
        delete sender;
        EXPECT_FALSE(QCoro::waitFor(std::move(wait)));
    }
}

namespace {

// A type of its own, so that catching it shows the exception crossed the threads with its exact
// type and not as a plain runtime_error.
struct Refused : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

QCoro::Task<void> readOffThread(QByteArray text, QSemaphore *gate, QStringList *log)
{
    // The work waits for the loop: run on the loop's own thread it would never see the gate open.
    QCoro::Task<QString> reading = offThread([text, gate] {
        // The limit of 10 seconds turns a blocked loop into a readable line in the log instead of
        // a test that hangs.
        if (!gate->tryAcquire(1, 10000))
            return QStringLiteral("the loop did not turn");
        const bool onLoop = QThread::currentThread() == QCoreApplication::instance()->thread();
        return QString::fromUtf8(text + (onLoop ? " on the loop's thread" : " on the pool"));
    });
    *log << co_await std::move(reading);
    // The return type has to be written out: a lambda that only throws would otherwise return void
    // and not match the task of int.
    QCoro::Task<int> failing = offThread([]() -> int { throw Refused("refused"); });
    try {
        co_await std::move(failing);
        *log << QStringLiteral("no failure");
    } catch (const Refused &failure) {
        *log << QString::fromUtf8(failure.what());
    }
}

} // namespace

TEST(OffThread, TheWorkRunsOnThePoolWhileTheLoopTurnsAndItsValueOrExceptionComesBack)
{
    QSemaphore gate;
    QStringList log;
    // Fires once the loop turns, which happens inside waitFor below, so the gate opens only if the
    // work is not blocking the loop's thread.
    QTimer::singleShot(0, [&gate] { gate.release(); });
    QCoro::waitFor(readOffThread("answer", &gate, &log));
    EXPECT_EQ(log, QStringList({ QStringLiteral("answer on the pool"), QStringLiteral("refused") }));
}

#include "async_primitives_test.moc"
