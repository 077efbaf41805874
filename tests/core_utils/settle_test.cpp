/*
 * Checks the helpers that add an event to a bloc and wait until its state has settled, as a pull
 * to refresh needs. SettleListBloc imitates a paged list: each load raises a flag, waits on a
 * named gate and lowers the flag once the test opens it. A test wraps the wait in settleRecordEnd,
 * which sets a shared flag at the end. It then drains the event loop to prove that the wait still
 * holds, opens a gate or closes the bloc, and expects the flag to be set.
 */
#include "core/utils/async_primitives.h"
#include "core/utils/settle.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace zuvo;

namespace {

struct SettleListState
{
    bool loading = false;
    bool loadingMore = false;
    bool refreshing = false;
    int pages = 0;
    bool operator==(const SettleListState &) const = default;
};

struct SettleFirstPage
{
};
struct SettleNextPage
{
};
struct SettleRefresh
{
};
using SettleListEvent = std::variant<SettleFirstPage, SettleNextPage, SettleRefresh>;

// A paged list whose loads end when the test opens their gate. Like the app's lists it turns a
// refresh down while a load runs, and (when told to) with nothing to refresh.
class SettleListBloc : public Bloc<SettleListState, SettleListEvent>
{
public:
    explicit SettleListBloc(bool refusesRefresh)
        : Bloc(SettleListState {})
        , m_refusesRefresh(refusesRefresh)
    {
        on<SettleFirstPage>(EventTransform::concurrent, &SettleListBloc::onFirst);
        on<SettleNextPage>(EventTransform::concurrent, &SettleListBloc::onNext);
        on<SettleRefresh>(EventTransform::concurrent, &SettleListBloc::onRefresh);
    }
    void open(const QString &gate)
    {
        // The wait on this signal may resume through the event loop, so events are processed
        // before returning.
        emit this->gate(gate)->fired();
        QCoreApplication::processEvents();
    }

private:
    detail::AsyncSignal *gate(const QString &name)
    {
        auto &gate = m_gates[name];
        if (!gate)
            gate = std::make_unique<detail::AsyncSignal>();
        return gate.get();
    }
    // Shared by the three handlers; the member pointer chooses which flag marks the load as
    // running.
    QCoro::Task<void> load(
        bool SettleListState::*flag, QString name, std::shared_ptr<Emitter> emitter)
    {
        SettleListState starting = state();
        starting.*flag = true;
        setState(emitter, starting);
        // A bloc destroyed while this waits takes the gate with it: the wait then ends too.
        const bool opened
            = (co_await nextSignal(gate(name), &detail::AsyncSignal::fired)).has_value();
        // Without a value the gate was destroyed along with the bloc, so that test comes first and
        // neither state nor members are touched after it.
        if (!opened || emitter->isDone())
            co_return;
        // Read again because another load may have ended meanwhile. With a first and a next page
        // running, writing back the earlier copy would raise the loading flag that the first page
        // had already lowered.
        SettleListState ended = state();
        ended.*flag = false;
        ++ended.pages;
        setState(emitter, ended);
    }
    QCoro::Task<void> onFirst(SettleFirstPage, std::shared_ptr<Emitter> emitter)
    {
        return load(&SettleListState::loading, QStringLiteral("first"), std::move(emitter));
    }
    QCoro::Task<void> onNext(SettleNextPage, std::shared_ptr<Emitter> emitter)
    {
        return load(&SettleListState::loadingMore, QStringLiteral("next"), std::move(emitter));
    }
    QCoro::Task<void> onRefresh(SettleRefresh, std::shared_ptr<Emitter> emitter)
    {
        // The reference is used only before the suspension below, while the state cannot change
        // under it.
        const SettleListState &now = state();
        if (m_refusesRefresh || now.loading || now.loadingMore || now.refreshing)
            co_return;
        // The early co_return makes this function a coroutine, so it has to await the load and
        // cannot hand back its task as the other two handlers do.
        co_await load(
            &SettleListState::refreshing, QString::fromLatin1("refresh"), std::move(emitter));
    }

    bool m_refusesRefresh;
    std::map<QString, std::unique_ptr<detail::AsyncSignal>> m_gates;
};

// The flag is shared, so this coroutine and the test can each outlive the other's copy.
QCoro::Task<void> settleRecordEnd(QCoro::Task<void> wait, std::shared_ptr<bool> ended)
{
    co_await std::move(wait);
    *ended = true;
}

// Lets every queued resumption run, so a wait that was going to end has ended.
void settleDrain()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

bool settleEnds(const std::shared_ptr<bool> &ended)
{
    return QTest::qWaitFor([&] { return *ended; }, 30000);
}

} // namespace

TEST(PagedListRefresh, EndsWhenTheListHasSettled)
{
    struct Case
    {
        const char *name;
        bool refusesRefresh;
        // Loads that run before the refresh is pulled.
        QList<SettleListEvent> before;
        // Gates opened after the pull; the wait ends only with the last.
        QStringList gates;
    };
    // In the turned-down cases the refresh gate is not listed, because no refresh load is there to
    // wait on it.
    const Case cases[] = {
        { "the refresh runs and ends with its answer", false, {}, { "refresh" } },
        { "turned down during a next page: ends with that page", false, { SettleNextPage {} },
            { "next" } },
        { "turned down during the first page: ends with it", false, { SettleFirstPage {} },
            { "first" } },
        { "two loads run: ends with the later one", false,
            { SettleFirstPage {}, SettleNextPage {} }, { "first", "next" } },
        { "turned down with nothing loading: ends at once", true, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto bloc = std::make_shared<SettleListBloc>(c.refusesRefresh);
        for (const SettleListEvent &event : c.before)
            bloc->add(event);
        auto ended = std::make_shared<bool>(false);
        QCoro::Task<void> recorder
            = settleRecordEnd(refreshPagedList(bloc, SettleRefresh {}), ended);
        for (const QString &gate : c.gates) {
            settleDrain();
            // Checked before each gate, so with "first" and "next" running, the wait must still
            // hold after the first page has ended.
            EXPECT_FALSE(*ended) << "before " << gate.toStdString();
            bloc->open(gate);
        }
        EXPECT_TRUE(settleEnds(ended));
        EXPECT_TRUE(pagedListSettled(bloc->state()));
    }
}

TEST(PagedListRefresh, EndsWhenTheHolderCloses)
{
    auto bloc = std::make_shared<SettleListBloc>(false);
    auto ended = std::make_shared<bool>(false);
    QCoro::Task<void> recorder = settleRecordEnd(refreshPagedList(bloc, SettleRefresh {}), ended);
    // Shows that the refresh was accepted, so the close below interrupts a load that is really
    // running.
    ASSERT_TRUE(bloc->state().refreshing);
    settleDrain();
    ASSERT_FALSE(*ended);
    bloc->close();
    EXPECT_TRUE(settleEnds(ended));
}

TEST(AddAndSettle, WaitsForTheGivenStateOnly)
{
    // Only the refresh flag: a next page still loading does not hold the wait.
    auto bloc = std::make_shared<SettleListBloc>(false);
    auto ended = std::make_shared<bool>(false);
    QCoro::Task<void> recorder
        = settleRecordEnd(addAndSettle(bloc, SettleRefresh {},
                              [](const SettleListState &s) { return !s.refreshing; }),
            ended);
    // Accepted although a refresh runs, since onNext has no check of its own. Its gate stays shut,
    // which is why loadingMore is still true at the end.
    bloc->add(SettleNextPage {});
    settleDrain();
    EXPECT_FALSE(*ended);
    bloc->open(QStringLiteral("refresh"));
    EXPECT_TRUE(settleEnds(ended));
    EXPECT_TRUE(bloc->state().loadingMore);
}
