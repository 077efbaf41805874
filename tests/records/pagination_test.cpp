/*
 * Drives the page mapper, the page accumulator and the fetching helper without a network. A
 * FakeService holds prepared pages and the numbers that must fail, and records each number asked
 * for, so a test can tell a real request from an answer taken from the accumulated list. Its
 * fetcher suspends on a timer, which makes the state in the middle of a fetch observable. The
 * tests build up from mapping one answer to failures, refreshes and overlapping fetches on one
 * BasePagination.
 */
#include "core/resource/paginated_repository_helper.h"

#include "support/wait.h"
#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zuvo;

namespace {

using Response = PaginatedListResponse<int>;

Response page(qint64 count, QList<int> results, bool hasNext)
{
    return { count, hasNext ? std::optional<QString>("next") : std::nullopt, results };
}

// A fake list service: answers pages from a table after a short delay, fails where told to.
struct FakeService
{
    QMap<qint64, Response> pages;
    QSet<qint64> failing;
    QList<qint64> requested;
};

QCoro::Task<Response> fetchFrom(FakeService *service, qint64 number)
{
    // Recorded before the wait and the failure check, so a failed request counts too; that is why
    // page 2 appears twice in the failure test.
    service->requested.append(number);
    QTimer timer;
    timer.start(5);
    co_await timer;
    if (service->failing.contains(number))
        throw std::runtime_error("page failed");
    // A number without an entry in the table yields a default Response, not a failure.
    co_return service->pages.value(number);
}

auto fetcherOf(FakeService *service)
{
    // The lambda is not a coroutine itself: fetchFrom copies the pointer and the number into its
    // own frame, so the lambda may go away while a request is suspended. The service must outlive
    // the request.
    return [service](qint64 number) { return fetchFrom(service, number); };
}

TEST(PaginationMapper, MapsOneAnswer)
{
    // Total pages are the item count divided by the length of this answer, rounded up: 50 / 24
    // gives 3. The limit is that length as well.
    const auto m = PaginationMapper::fromListResponse(page(50, QList<int>(24, 1), true), 1);
    EXPECT_EQ(m.paginationInfo, (PaginationInfoModel { 50, 3, 1, 24, true }));
    // With no results there is nothing to divide by: the info reports one page and a limit of 0,
    // and keeps the page number passed in.
    const auto empty = PaginationMapper::fromListResponse(page(0, {}, false), 2);
    EXPECT_EQ(empty.paginationInfo, (PaginationInfoModel { 0, 1, 2, 0, false }));
    EXPECT_EQ(PaginationInfoModel::initial().toJson().dump(),
        R"({"totalItems":1,"totalPages":1,"currentPage":1,"limit":24,"hasNextPage":true})");
}

TEST(BasePagination, AddItemsAndReset)
{
    BasePagination<int> p;
    EXPECT_TRUE(p.hasNextPage());
    EXPECT_EQ(p.getData().paginationInfo.limit, 24);
    // page() is the number to request next, so adding page 1 with more to come moves it to 2.
    p.addItems({ { 1, 2 }, { 4, 2, 1, 2, true } });
    EXPECT_EQ(p.page(), 2);
    p.addItems({ { 3 }, { 4, 2, 2, 1, false } });
    EXPECT_EQ(p.page(), 2); // the last page does not move the counter
    EXPECT_EQ(p.getData().items, QList<int>({ 1, 2, 3 }));
    EXPECT_FALSE(p.hasNextPage());
    p.reset();
    EXPECT_TRUE(p.getData().items.isEmpty());
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(p.info(), PaginationInfoModel::initial());
}

TEST(PaginatedRepositoryHelper, AccumulatesPagesAcrossAFailure)
{
    FakeService service;
    service.pages = { { 1, page(7, { 1, 2, 3 }, true) }, { 2, page(7, { 4, 5, 6 }, true) },
        { 3, page(7, { 7 }, false) } };
    BasePagination<int> p;

    auto r
        = test::wait(PaginatedRepositoryHelper::fetchFirstPage<int>(fetcherOf(&service), &p));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.data().items, QList<int>({ 1, 2, 3 }));

    service.failing = { 2 };
    r = test::wait(PaginatedRepositoryHelper::fetchNextPage<int>(fetcherOf(&service), &p));
    ASSERT_FALSE(r.isSuccess());
    EXPECT_EQ(p.getData().items, QList<int>({ 1, 2, 3 }));
    // The counter must stay at 2 after the failure, so that the retry asks for the same page and
    // no items are skipped.
    EXPECT_EQ(p.page(), 2);
    EXPECT_FALSE(p.isFetching());

    service.failing.clear();
    r = test::wait(PaginatedRepositoryHelper::fetchNextPage<int>(fetcherOf(&service), &p));
    ASSERT_TRUE(r.isSuccess());
    r = test::wait(PaginatedRepositoryHelper::fetchNextPage<int>(fetcherOf(&service), &p));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.data().items, QList<int>({ 1, 2, 3, 4, 5, 6, 7 }));
    // The last answer holds a single item, so the limit drops to 1 and the total becomes 7 / 1 = 7
    // pages.
    EXPECT_EQ(r.data().paginationInfo, (PaginationInfoModel { 7, 7, 3, 1, false }));
    EXPECT_EQ(service.requested, QList<qint64>({ 1, 2, 2, 3 }));

    // No next page: answered without a request.
    r = test::wait(PaginatedRepositoryHelper::fetchNextPage<int>(fetcherOf(&service), &p));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.data().items.size(), 7);
    EXPECT_EQ(service.requested.size(), 4);

    // A failed refresh keeps the list; a successful one replaces it with the first page.
    service.failing = { 1 };
    r = test::wait(PaginatedRepositoryHelper::fetchFirstPage<int>(fetcherOf(&service), &p));
    EXPECT_FALSE(r.isSuccess());
    EXPECT_EQ(p.getData().items.size(), 7);
    service.failing.clear();
    r = test::wait(PaginatedRepositoryHelper::fetchFirstPage<int>(fetcherOf(&service), &p));
    EXPECT_EQ(r.data().items, QList<int>({ 1, 2, 3 }));
    EXPECT_EQ(p.page(), 2);
}

// Overlaps two fetches on one pagination. A QCoro task runs on creation up to its first
// suspension, so the first fetch is in progress when the second is called. It is awaited last,
// which lets it finish while the service and the pagination still exist.
QCoro::Task<void> fetchTwice(
    FakeService *service, BasePagination<int> *p, std::optional<PageResult<int>> *first,
    std::optional<PageResult<int>> *second)
{
    auto running = PaginatedRepositoryHelper::fetchFirstPage<int>(fetcherOf(service), p);
    // The first fetch is suspended in its request now; the second answers at once.
    *second = co_await PaginatedRepositoryHelper::fetchNextPage<int>(fetcherOf(service), p);
    // The second call must not clear the flag that belongs to the first. EXPECT is used because
    // ASSERT expands to a plain return, which a coroutine does not allow.
    EXPECT_TRUE(p->isFetching());
    *first = co_await running;
}

TEST(PaginatedRepositoryHelper, FetchDuringFetchAnswersWithAccumulated)
{
    FakeService service;
    service.pages = { { 1, page(4, { 1, 2 }, true) }, { 2, page(4, { 3, 4 }, false) } };
    BasePagination<int> p;
    // Seeded with an item and a next page, so the second fetch is not answered merely because the
    // list has ended. The 9 also shows that a first-page fetch keeps the old list until its own
    // answer arrives.
    p.addItems({ { 9 }, { 1, 1, 1, 1, true } });

    std::optional<PageResult<int>> first, second;
    test::wait(fetchTwice(&service, &p, &first, &second));
    ASSERT_TRUE(second->isSuccess());
    EXPECT_EQ(second->data().items, QList<int>({ 9 }));
    ASSERT_TRUE(first->isSuccess());
    EXPECT_EQ(first->data().items, QList<int>({ 1, 2 }));
    EXPECT_EQ(service.requested, QList<qint64>({ 1 }));
    EXPECT_FALSE(p.isFetching());
}

} // namespace
