/*
 * Drives a SearchBloc from outside: the tests add events, wait on the flags in its state and
 * compare that state with the requests the fake search service received. The service's `faults`
 * hold an answer back or turn it into an error, which opens a window to add a second event while a
 * request is running. The cases cover new searches, resets, refreshes, retries, next pages, and
 * the genre and trending lists. Many checks read the state right after `add()`, so they also
 * require that the handler changes it before `add()` returns.
 */
#include "search/search_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

const QString en = QStringLiteral("en");

// Gives each test a fresh bloc on top of the fake service, with helpers that turn its asynchronous
// loading into steps a test can wait for.
class SearchBlocTest : public SearchFixture
{
protected:
    // The base set-up must run first, because `search` and `sl()` are used right after it. A page
    // size of 4 keeps the expected list sizes small: 4 after one page, 8 after two full ones.
    void SetUp() override
    {
        SearchFixture::SetUp();
        search->pageSize = 4;
        bloc = sl().get<SearchBloc>();
    }
    // Reverse order of `SetUp()`: the bloc is closed and this reference dropped before the base
    // takes down what the bloc works with.
    void TearDown() override
    {
        bloc->close();
        bloc.reset();
        SearchFixture::TearDown();
    }

    // This is a reference to the bloc's present state, so a test that compares before and after
    // has to copy the part it needs, as `shown` does below.
    const SearchState &state() const { return bloc->state(); }

    // Waits until none of the five loading flags is up. It succeeds at once when nothing has
    // started yet, so the event has to raise its flag before this is called.
    bool settle(int ms = 30000)
    {
        return waitFor(
            [this] {
                return !state().loading && !state().loadingMore && !state().refreshing
                    && !state().loadingGenres && !state().loadingPopular;
            },
            ms);
    }

    // Waits for `loading` to go up before waiting for it to go down; otherwise `settle()` could
    // pass on the idle state from before the search.
    void searchFor(const QString &query, SearchFilters filters = SearchFilters())
    {
        bloc->add(SearchRequestEvent { query, en, std::move(filters) });
        ASSERT_TRUE(waitFor([this] { return state().loading; }));
        ASSERT_TRUE(settle());
    }

    static SearchFilters sorted(const char *sort)
    {
        SearchFilters::Fields fields;
        fields.sort = QString::fromLatin1(sort);
        return SearchFilters(std::move(fields));
    }

    std::shared_ptr<SearchBloc> bloc;
};

TEST_F(SearchBlocTest, ASecondSearchSupersedesTheFirst)
{
    // The 200 ms delay keeps the "blade" request unanswered while "sky" is added.
    search->faults[QStringLiteral("search")].delayMs = 200;
    QList<SearchState> seen;
    // Copies the state at each change, so a "blade" result that showed up briefly and was then
    // replaced would still be caught below.
    QObject::connect(bloc.get(), &BlocBase::changed, bloc.get(), [&] { seen << state(); });
    bloc->add(SearchRequestEvent { QStringLiteral("blade"), en, SearchFilters() });
    bloc->add(SearchRequestEvent { QStringLiteral("sky"), en, SearchFilters() });
    ASSERT_TRUE(settle());
    // Without results the loop below would have nothing to check and would pass for no reason.
    ASSERT_FALSE(state().anime.isEmpty());
    for (const SearchState &s : seen)
        for (const AnimeModel &anime : s.anime)
            EXPECT_TRUE(anime.title.contains(QStringLiteral("Sky")));
    EXPECT_EQ(state().query, QStringLiteral("sky"));
    EXPECT_FALSE(state().error);
}

TEST_F(SearchBlocTest, AResetDropsTheRunningSearch)
{
    search->faults[QStringLiteral("search")].delayMs = 200;
    bloc->add(SearchRequestEvent { QStringLiteral("blade"), en, sorted("latest") });
    ASSERT_TRUE(waitFor([this] { return state().loading; }));
    bloc->add(SearchResetEvent {});
    // Read without waiting: the reset takes effect within `add()`, not when the cancelled request
    // ends.
    EXPECT_FALSE(state().loading);
    EXPECT_FALSE(state().query);
    EXPECT_TRUE(state().filters == SearchFilters::empty());
    // 400 ms outlasts the 200 ms delay, so a late "blade" answer would have arrived by now and
    // filled the list.
    QTest::qWait(400);
    EXPECT_TRUE(state().anime.isEmpty());
    EXPECT_FALSE(state().error);

    // A filter application with nothing to search resets too.
    searchFor(QStringLiteral("blade"));
    ASSERT_FALSE(state().anime.isEmpty());
    bloc->add(SearchFiltersAppliedEvent { SearchFilters::empty(), QString(), en });
    EXPECT_TRUE(state().anime.isEmpty());
    EXPECT_FALSE(state().query);
}

TEST_F(SearchBlocTest, ANewSearchKeepsShownResultsUntilItsAnswer)
{
    searchFor(QStringLiteral("a"));
    const QList<AnimeModel> shown = state().anime;
    ASSERT_TRUE(state().hasNextPage);
    search->faults[QStringLiteral("search")].delayMs = 200;
    bloc->add(SearchFiltersAppliedEvent { sorted("latest"), QStringLiteral("a"), en });
    EXPECT_TRUE(state().loading);
    // The old list and its `hasNextPage` stay on show while the new answer is pending, and are
    // replaced when it comes.
    EXPECT_EQ(state().anime, shown);
    EXPECT_TRUE(state().hasNextPage);
    ASSERT_TRUE(settle());

    bloc->add(SearchResetEvent {});
    // After the reset there is no old list to keep, so `hasNextPage` is false during loading. The
    // query is null, but the sort filter alone is enough to start a search, sent with an empty
    // `q`.
    bloc->add(SearchFiltersAppliedEvent { sorted("latest"), QString(), en });
    EXPECT_TRUE(state().loading);
    EXPECT_FALSE(state().hasNextPage);
    ASSERT_TRUE(settle());
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=&lang=en&page=1&sort=latest"));
}

TEST_F(SearchBlocTest, AFailedNewSearchLeavesNoOldResultsAndRetriesPageOne)
{
    searchFor(QStringLiteral("a"));
    ASSERT_FALSE(state().anime.isEmpty());
    // The fault applies to each search request from here until `faults` is cleared.
    search->faults[QStringLiteral("search")].errorStatus = 500;
    searchFor(QStringLiteral("b"), sorted("score"));
    EXPECT_TRUE(state().error);
    // The results of "a" must not remain under the failed query "b". A failed refresh differs: it
    // keeps its list.
    EXPECT_TRUE(state().anime.isEmpty());
    EXPECT_FALSE(state().hasNextPage);
    // Load-more has nothing to append to.
    const int sent = searchCount();
    bloc->add(SearchNextPageEvent {});
    EXPECT_FALSE(state().loadingMore);
    EXPECT_EQ(searchCount(), sent);

    search->faults.clear();
    // With false as the last field the retry asks for the first page. The event carries no
    // filters, so `sort=score` in the address below must come from the failed search.
    bloc->add(SearchRetryEvent { QStringLiteral("b"), en, false });
    ASSERT_TRUE(waitFor([this] { return state().loading; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=b&lang=en&page=1&sort=score"));
    EXPECT_FALSE(state().error);
    EXPECT_FALSE(state().anime.isEmpty());
}

TEST_F(SearchBlocTest, AFailedRefreshKeepsItsList)
{
    searchFor(QStringLiteral("a"));
    const QList<AnimeModel> shown = state().anime;
    search->faults[QStringLiteral("search")].errorStatus = 500;
    bloc->add(SearchRefreshEvent { QStringLiteral("a"), en });
    EXPECT_TRUE(state().refreshing);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(state().error);
    // A refresh repeats the same query, so the old list still fits it and stays beside the error.
    EXPECT_EQ(state().anime, shown);
}

TEST_F(SearchBlocTest, ARefreshWhileOneRunsIsIgnored)
{
    searchFor(QStringLiteral("a"));
    search->faults[QStringLiteral("search")].delayMs = 200;
    const int sent = searchCount();
    bloc->add(SearchRefreshEvent { QStringLiteral("a"), en });
    bloc->add(SearchRefreshEvent { QStringLiteral("a"), en });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(state().refreshing);
    // One more request rather than two: the second refresh was dropped, not queued behind the
    // first.
    EXPECT_EQ(searchCount(), sent + 1);
}

TEST_F(SearchBlocTest, ARefreshCancelledByANewSearchEndsQuietly)
{
    searchFor(QStringLiteral("a"));
    search->faults[QStringLiteral("search")].delayMs = 300;
    bloc->add(SearchRefreshEvent { QStringLiteral("a"), en });
    ASSERT_TRUE(state().refreshing);
    bloc->add(SearchRequestEvent { QStringLiteral("sky"), en, SearchFilters() });
    // Waits for `refreshing` alone, because the "sky" search may still be loading. The error is
    // checked at this point and again after settling, so a short-lived cancellation error is seen
    // too.
    ASSERT_TRUE(waitFor([this] { return !state().refreshing; }, 30000));
    EXPECT_FALSE(state().error);
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().query, QStringLiteral("sky"));
    EXPECT_FALSE(state().error);
    EXPECT_TRUE(state().anime.first().title.contains(QStringLiteral("Sky")));
}

TEST_F(SearchBlocTest, ANextPageCancelledByTheUserEndsWithoutError)
{
    // Runs both ways of cancelling a next page: false starts a new search, true resets.
    for (const bool byReset : { false, true }) {
        searchFor(QStringLiteral("a"));
        ASSERT_TRUE(state().hasNextPage);
        search->faults[QStringLiteral("search")].delayMs = 300;
        bloc->add(SearchNextPageEvent {});
        ASSERT_TRUE(state().loadingMore);
        if (byReset)
            bloc->add(SearchResetEvent {});
        else
            bloc->add(SearchRequestEvent { QStringLiteral("sky"), en, SearchFilters() });
        ASSERT_TRUE(settle());
        // Outlasts the 300 ms delay, so a late answer of the cancelled page would have been added
        // before the checks.
        QTest::qWait(400);
        EXPECT_FALSE(state().loadingMore);
        EXPECT_FALSE(state().error) << byReset;
        if (byReset)
            EXPECT_TRUE(state().anime.isEmpty());
        else
            EXPECT_TRUE(state().anime.first().title.contains(QStringLiteral("Sky")));
        // The delay must not carry over into the next round's first search.
        search->faults.clear();
    }
}

TEST_F(SearchBlocTest, NextPagesAppendAndStopAtTheEnd)
{
    // Before any search: nothing to page.
    bloc->add(SearchNextPageEvent {});
    EXPECT_FALSE(state().loadingMore);
    // Six results at four per page: page 1 brings 4, page 2 the last 2, and then `hasNextPage` is
    // false.
    search->resultCount = 6;
    searchFor(QStringLiteral("a"));
    ASSERT_EQ(state().anime.size(), 4);
    bloc->add(SearchNextPageEvent {});
    ASSERT_TRUE(state().loadingMore);
    // A second one while the first runs is dropped.
    bloc->add(SearchNextPageEvent {});
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().anime.size(), 6);
    EXPECT_FALSE(state().hasNextPage);
    bloc->add(SearchNextPageEvent {});
    EXPECT_FALSE(state().loadingMore);
    // Two requests in all, so the events before the search, during the running page and after the
    // last page sent nothing.
    EXPECT_EQ(
        queryTargets(), (QStringList { "search?q=a&lang=en&page=1", "search?q=a&lang=en&page=2" }));

    // A failed next page keeps the list; its retry asks for the same page again.
    search->resultCount.reset();
    searchFor(QStringLiteral("a"));
    search->faults[QStringLiteral("search")].errorStatus = 500;
    bloc->add(SearchNextPageEvent {});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(state().error);
    EXPECT_EQ(state().anime.size(), 4);
    search->faults.clear();
    // True as the last field retries the next page. The failure did not advance the page number,
    // so page 2 is asked for again, not page 3.
    bloc->add(SearchRetryEvent { QStringLiteral("a"), en, true });
    ASSERT_TRUE(waitFor([this] { return state().anime.size() == 8; }));
    EXPECT_EQ(queryTargets().last(), QStringLiteral("search?q=a&lang=en&page=2"));
}

TEST_F(SearchBlocTest, GenresAndTrendingLoadOncePerLanguage)
{
    QSignalSpy changes(bloc.get(), &BlocBase::changed);
    bloc->add(SearchGenresRequestEvent { en, false });
    bloc->add(SearchPopularRequestEvent { en, false });
    // Dropped while running, whatever their language.
    bloc->add(SearchGenresRequestEvent { QStringLiteral("fa"), true });
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().genres.size(), 12);
    EXPECT_EQ(state().genresLang, en);
    EXPECT_EQ(state().popular.size(), 4);
    // The spy's count is kept to show that asking again for a loaded language does not even emit a
    // change.
    const int before = int(changes.size());
    bloc->add(SearchGenresRequestEvent { en, false });
    EXPECT_EQ(changes.size(), before);

    search->faults[QStringLiteral("genres")].errorStatus = 500;
    bloc->add(SearchGenresRequestEvent { QStringLiteral("fa"), false });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(state().genresError);
    // A failed load for "fa" leaves the "en" list and its language in place, so the two still
    // match.
    EXPECT_EQ(state().genres.size(), 12);
    EXPECT_EQ(state().genresLang, en);

    search->faults.clear();
    // True forces a reload although "en" is already loaded.
    bloc->add(SearchGenresRequestEvent { en, true });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(state().genresError);
    // The first load and the forced one. The unforced repeat in between sent no request.
    EXPECT_EQ(searchTargets().count(QStringLiteral("genres?lang=en")), 2);

    // Searches and resets leave them alone.
    searchFor(QStringLiteral("a"));
    bloc->add(SearchResetEvent {});
    EXPECT_EQ(state().genres.size(), 12);
    EXPECT_EQ(state().popular.size(), 4);
    EXPECT_EQ(state().lang, en);
}

} // namespace
} // namespace zuvo::test
