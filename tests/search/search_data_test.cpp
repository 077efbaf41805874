/*
 * Checks the search data source and repository without a bloc: the exact addresses sent, how
 * filters are copied and compared, how answers are parsed, and how the repository guards its
 * paging session. Most tests run against the fake HTTP service, using delays to keep a request in
 * flight while the next call is made. The last one swaps in a data source whose answers are
 * released by hand, so that they can arrive out of order. Throughout, a cancelled request has to
 * end as a failed result marked cancelled and leave the repository's list, page and filters to
 * whoever took over.
 */
#include "search/search_fixture.h"

#include "core/network/http_types.h"
#include "core/utils/async_primitives.h"

#include <QCoroSignal>

#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

using Page = DataState<PaginationModel<AnimeModel>>;

// Builds the layers under test by hand over the fixture's client, so a test can take the data
// source alone or put a repository on it.
class SearchDataTest : public SearchFixture
{
protected:
    // A new object on each call, but all of them share the fixture's client and cache options.
    std::shared_ptr<SearchDatasourceIMPL> datasource()
    {
        return std::make_shared<SearchDatasourceIMPL>(client, cacheOptions);
    }
    // Each repository starts with its own empty session. A test about paging or cancelling has to
    // keep one in a variable, while one-off reads can call this inline.
    std::shared_ptr<SearchRepositoryIMPL> repository()
    {
        return std::make_shared<SearchRepositoryIMPL>(datasource());
    }
};

SearchFilters withFields(SearchFilters::Fields fields)
{
    return SearchFilters(std::move(fields));
}

TEST_F(SearchDataTest, SearchAddressesAsSent)
{
    SearchFilters::Fields genre12;
    genre12.genreIds = { QStringLiteral("12") };
    SearchFilters::Fields onePiece;
    onePiece.types = { QStringLiteral("anime"), QStringLiteral("donghua") };
    onePiece.sort = QStringLiteral("score");
    SearchFilters::Fields zeroScore;
    // Zero is a real minimum and is sent as `min_score=0`; it does not count as unset.
    zeroScore.minScore = 0;
    SearchFilters::Fields emptyStatus;
    // A status that is set but holds a null string is left out of the address, yet it still counts
    // as an active filter in the check at the end.
    emptyStatus.status = QString();
    // Filled in a different order from the one in the expected address, where genres come first
    // and the media format last. Within a set the given order is kept: "5" before "2" becomes
    // `genres=5%2C2`.
    SearchFilters::Fields every;
    every.mediaFormats = { QStringLiteral("cinema"), QStringLiteral("series") };
    every.sort = QStringLiteral("latest");
    every.airingDay = QStringLiteral("Monday");
    every.releaseYear = 2019;
    every.maxScore = 9;
    every.minScore = 3;
    every.ageRating = QStringLiteral("teens13");
    every.contentLanguage = QStringLiteral("japanese");
    every.types = { QStringLiteral("animation") };
    every.status = QStringLiteral("releasing");
    every.genreIds = { QStringLiteral("5"), QStringLiteral("2") };
    // The targets pin the encoding as well: in "a,b & (c)!" the comma becomes %2C, spaces become
    // +, the ampersand becomes %26, and the brackets and exclamation mark stay as they are.
    // Persian letters go out as percent-encoded UTF-8.
    const struct
    {
        QString query;
        QString lang;
        SearchFilters filters;
        qint64 page;
        QString target;
    } cases[] = {
        { QString(), "fa", withFields(genre12), 1, "search?q=&lang=fa&page=1&genres=12" },
        { "one piece", "en", withFields(onePiece), 1,
            "search?q=one+piece&lang=en&page=1&type=anime%2Cdonghua&sort=score" },
        { "x", "en", withFields(zeroScore), 2, "search?q=x&lang=en&page=2&min_score=0" },
        { "x", "en", withFields(emptyStatus), 1, "search?q=x&lang=en&page=1" },
        { "ناروتو", "fa", SearchFilters::empty(), 1,
            "search?q=%D9%86%D8%A7%D8%B1%D9%88%D8%AA%D9%88&lang=fa&page=1" },
        { "a,b & (c)!", "en", withFields(every), 3,
            "search?q=a%2Cb+%26+(c)!&lang=en&page=3&genres=5%2C2&status=releasing&type=animation"
            "&language=japanese&age_rating=teens13&min_score=3&max_score=9&release_year=2019"
            "&airing_day=Monday&sort=latest&media_format=cinema%2Cseries" },
    };
    for (const auto &c : cases) {
        // Clears the requests of the previous case, so the comparison below sees exactly one
        // target.
        service.clearRequests();
        wait(datasource()->search(c.query, c.lang, nullptr, c.filters, c.page));
        EXPECT_EQ(queryTargets(), QStringList { c.target }) << c.query.toStdString();
    }
    EXPECT_TRUE(withFields(emptyStatus).hasActiveFilters());
    EXPECT_FALSE(SearchFilters::empty().hasActiveFilters());
    EXPECT_FALSE(withFields(SearchFilters::Fields {}).hasActiveFilters());
}

TEST_F(SearchDataTest, FiltersAreComparedByIdentityAndCopiedWithClearFlags)
{
    EXPECT_TRUE(SearchFilters::empty() == SearchFilters());
    // Two sets without any field are still unequal when one was built from fields. Comparing with
    // `empty()` therefore tells whether filters were reset to the shared empty value, not whether
    // they hold nothing; `hasActiveFilters()` answers that.
    EXPECT_FALSE(withFields({}) == SearchFilters::empty());
    SearchFilters::Changes set;
    set.sort = QStringLiteral("popular");
    set.minScore = 7;
    set.types = OrderedTextSet { QStringLiteral("donghua"), QStringLiteral("anime") };
    const SearchFilters first = SearchFilters::empty().copyWith(set);
    SearchFilters::Changes clear;
    // A clear flag beats a value given in the same change: "latest" is ignored and the sort ends
    // up unset. Fields the change does not mention, such as the minimum score of 7, carry over.
    clear.clearSort = true;
    clear.sort = QStringLiteral("latest");
    clear.maxScore = 8;
    const SearchFilters second = first.copyWith(clear);
    EXPECT_FALSE(second.sort());
    EXPECT_EQ(second.minScore(), 7);
    EXPECT_EQ(second.maxScore(), 8);
    EXPECT_EQ(second.types().joined(), QStringLiteral("donghua,anime"));
    // `copyWith()` leaves its source alone, so the first set still has its sort.
    EXPECT_EQ(first.sort(), QStringLiteral("popular"));
}

TEST_F(SearchDataTest, GenresDropEmptyLabelsAndReadNullAsNone)
{
    auto repo = repository();
    DataState<QList<GenreModel>> genres = wait(repo->getGenres(QStringLiteral("en")));
    ASSERT_TRUE(genres.isSuccess());
    EXPECT_EQ(genres.data().size(), 12);
    EXPECT_EQ(
        genres.data().first(), (GenreModel { QStringLiteral("1"), QStringLiteral("Action") }));
    for (const GenreModel &genre : genres.data())
        EXPECT_NE(genre.id, QStringLiteral("99"));

    // A null body is a successful answer with no genres, not a failure. Each step here asks for a
    // different language, so no two of them share an address.
    search->genresNullBody = true;
    genres = wait(repository()->getGenres(QStringLiteral("fa")));
    ASSERT_TRUE(genres.isSuccess());
    EXPECT_TRUE(genres.data().isEmpty());

    search->genresNullBody = false;
    // Genre ids have to be strings; a numeric one fails the whole answer instead of being
    // converted.
    search->genresNumericId = true;
    genres = wait(repository()->getGenres(QStringLiteral("de")));
    EXPECT_TRUE(genres.isFailed());

    search->faults[QStringLiteral("genres")].errorStatus = 500;
    EXPECT_TRUE(wait(repository()->getGenres(QStringLiteral("it"))).isFailed());
    EXPECT_EQ(searchTargets().first(), QStringLiteral("genres?lang=en"));
}

TEST_F(SearchDataTest, TrendingKeepsTheFirstFour)
{
    const DataState<QList<AnimeModel>> popular
        = wait(repository()->getPopular(QStringLiteral("en")));
    ASSERT_TRUE(popular.isSuccess());
    // The data source passes on all 10 entries, so the cut to the first four happens in the
    // repository.
    const QList<AnimeModel> all = wait(datasource()->getPopular(QStringLiteral("en")));
    ASSERT_EQ(all.size(), 10);
    EXPECT_EQ(popular.data(), all.mid(0, 4));
    // Trending has no address of its own; it is a search sorted by popularity, without a query or
    // page.
    EXPECT_EQ(searchTargets().first(), QStringLiteral("search?sort=popular&lang=en"));
}

TEST_F(SearchDataTest, ANewSearchCancelsTheOneInFlight)
{
    auto repo = repository();
    search->faults[QStringLiteral("search")].delayMs = 300;
    // A QCoro task starts running when it is called, so the request is already in flight before
    // anything waits for it.
    QCoro::Task<Page> first
        = repo->searchInitial(QStringLiteral("blade"), QStringLiteral("en"), SearchFilters());
    // Taken before the second search installs its own token; afterwards the repository would no
    // longer hand out this one.
    const std::shared_ptr<CancelToken> firstToken = repo->inFlightToken();
    ASSERT_TRUE(firstToken);
    QCoro::Task<Page> second
        = repo->searchInitial(QStringLiteral("sky"), QStringLiteral("en"), SearchFilters());
    EXPECT_TRUE(firstToken->isCancelled());
    EXPECT_EQ(firstToken->reason(), QStringLiteral("superseded"));
    const Page firstResult = wait(std::move(first));
    ASSERT_TRUE(firstResult.isFailed());
    EXPECT_TRUE(firstResult.error().isCancelled());
    // The end of the superseded search must not clear the fetching mark, which by now belongs to
    // the second search.
    EXPECT_TRUE(repo->isFetching());
    const Page secondResult = wait(std::move(second));
    ASSERT_TRUE(secondResult.isSuccess());
    EXPECT_FALSE(repo->isFetching());
    ASSERT_FALSE(secondResult.data().items.isEmpty());
    for (const AnimeModel &anime : secondResult.data().items)
        EXPECT_TRUE(anime.title.contains(QStringLiteral("Sky"))) << anime.title.toStdString();
    EXPECT_EQ(repo->getData().items, secondResult.data().items);
}

TEST_F(SearchDataTest, NextPageSendsNothingWhileFetchingOrAfterTheLastPage)
{
    auto repo = repository();
    search->pageSize = 4;
    search->resultCount = 6;
    search->faults[QStringLiteral("search")].delayMs = 200;
    SearchFilters::Fields fields;
    fields.sort = QStringLiteral("top_rated");
    QCoro::Task<Page> first
        = repo->searchInitial(QString(), QStringLiteral("en"), withFields(fields));
    // The first page is still under way, so this sends nothing and succeeds with the list as it
    // stands, which is empty.
    const Page early = wait(repo->searchNext(QString(), QStringLiteral("en")));
    ASSERT_TRUE(early.isSuccess());
    EXPECT_TRUE(early.data().items.isEmpty());
    EXPECT_EQ(wait(std::move(first)).data().items.size(), 4);
    const Page second = wait(repo->searchNext(QString(), QStringLiteral("en")));
    ASSERT_TRUE(second.isSuccess());
    // A next page returns the whole list so far, 4 + 2 = 6, not just the two new entries.
    EXPECT_EQ(second.data().items.size(), 6);
    EXPECT_FALSE(second.data().paginationInfo.hasNextPage);
    // With no further page the call succeeds again with the same six entries and sends no request,
    // as the two targets below confirm.
    const Page after = wait(repo->searchNext(QString(), QStringLiteral("en")));
    EXPECT_EQ(after.data().items.size(), 6);
    // The next page carried the first page's filters.
    EXPECT_EQ(queryTargets(),
        (QStringList { "search?q=&lang=en&page=1&sort=top_rated",
            "search?q=&lang=en&page=2&sort=top_rated" }));
}

TEST_F(SearchDataTest, ResetDuringANextPageForgetsEverything)
{
    auto repo = repository();
    search->pageSize = 4;
    SearchFilters::Fields releasing;
    releasing.status = QStringLiteral("releasing");
    ASSERT_TRUE(
        wait(repo->searchInitial(QStringLiteral("a"), QStringLiteral("en"), withFields(releasing)))
            .isSuccess());
    search->faults[QStringLiteral("search")].delayMs = 300;
    QCoro::Task<Page> next = repo->searchNext(QStringLiteral("a"), QStringLiteral("en"));
    EXPECT_TRUE(repo->isFetching());
    repo->resetSearchSession();
    // The session is cleared within the call, before the cancelled next page has ended.
    EXPECT_FALSE(repo->isFetching());
    EXPECT_TRUE(repo->getData().items.isEmpty());
    EXPECT_TRUE(repo->currentFilters() == SearchFilters::empty());
    const Page result = wait(std::move(next));
    ASSERT_TRUE(result.isFailed());
    EXPECT_TRUE(result.error().isCancelled());
    // Checked again after the cancelled task has finished, since that is when it could have
    // written its page back.
    EXPECT_TRUE(repo->getData().items.isEmpty());
    EXPECT_EQ(repo->page(), 1);
}

TEST_F(SearchDataTest, AFailedFirstPageKeepsThePreviousSearch)
{
    auto repo = repository();
    search->pageSize = 4;
    const Page loaded
        = wait(repo->searchInitial(QStringLiteral("a"), QStringLiteral("en"), SearchFilters()));
    ASSERT_TRUE(loaded.isSuccess());
    search->faults[QStringLiteral("search")].errorStatus = 500;
    const Page failed
        = wait(repo->searchInitial(QStringLiteral("b"), QStringLiteral("en"), SearchFilters()));
    ASSERT_TRUE(failed.isFailed());
    EXPECT_FALSE(failed.error().isCancelled());
    // The repository keeps the last good session when a first page fails. Emptying the shown list
    // on such a failure is left to the layer above.
    EXPECT_EQ(repo->getData().items, loaded.data().items);
    EXPECT_FALSE(repo->isFetching());
}

// Search answers that wait until the test lets them go, whether or not their request was
// cancelled meanwhile: answers already on their way when a newer search took over.
class HeldSearchDatasource : public ISearchDatasource
{
public:
    // Parks each call on a signal of its own until `release()` fires it. The cancel token is
    // ignored on purpose, so the repository itself has to recognise an answer that comes too late.
    QCoro::Task<SearchResponseModel> search(QString query, QString, std::shared_ptr<CancelToken>,
        SearchFilters, qint64 page) override
    {
        const QString key = query + QLatin1Char('#') + QString::number(page);
        // The local pointer keeps the signal alive while the coroutine is suspended, even if a
        // later search with the same key replaces the entry in the map.
        auto gate = std::make_shared<zuvo::detail::AsyncSignal>();
        m_gates.insert(key, gate);
        co_await qCoro(gate.get(), &zuvo::detail::AsyncSignal::fired);
        SearchResponseModel answer;
        answer.count = 2;
        // Page 1 alone names a following page, so one next page can be requested and the list ends
        // there.
        if (page == 1)
            answer.next = QStringLiteral("search?page=2");
        AnimeModel anime;
        // The key doubles as id and title, so a list of ids shows which requests it was built
        // from, such as "new#1".
        anime.id = key;
        anime.title = key;
        answer.results = { anime };
        co_return answer;
    }
    QCoro::Task<QList<AnimeModel>> getPopular(QString) override { co_return {}; }
    QCoro::Task<QList<GenreModel>> getGenres(QString) override { co_return {}; }

    // The key is the query, a hash sign and the page, as in "other#1". The search must already
    // have been started, since that is what creates its signal.
    void release(const QString &key) { emit m_gates.value(key)->fired(); }

private:
    QHash<QString, std::shared_ptr<zuvo::detail::AsyncSignal>> m_gates;
};

QStringList searchIds(const PaginationModel<AnimeModel> &data)
{
    QStringList ids;
    for (const AnimeModel &anime : data.items)
        ids << anime.id;
    return ids;
}

TEST_F(SearchDataTest, AnAnswerOfACancelledRequestChangesNothing)
{
    auto held = std::make_shared<HeldSearchDatasource>();
    auto repo = std::make_shared<SearchRepositoryIMPL>(held);
    const QString en = QStringLiteral("en");

    // A first page superseded by a newer search answers last: the newer list stays.
    QCoro::Task<Page> old = repo->searchInitial(QStringLiteral("old"), en, SearchFilters());
    QCoro::Task<Page> current = repo->searchInitial(QStringLiteral("new"), en, SearchFilters());
    // The newer search is answered first and the older one after it, the order in which a late
    // answer could overwrite the list.
    held->release(QStringLiteral("new#1"));
    ASSERT_TRUE(wait(std::move(current)).isSuccess());
    held->release(QStringLiteral("old#1"));
    const Page superseded = wait(std::move(old));
    ASSERT_TRUE(superseded.isFailed());
    EXPECT_TRUE(superseded.error().isCancelled());
    EXPECT_EQ(searchIds(repo->getData()), QStringList { "new#1" });

    // A next page of a search that was reset answers after the next search's first page: the
    // new list is not extended with it.
    QCoro::Task<Page> next = repo->searchNext(QStringLiteral("new"), en);
    // The reset cancels page 2 of "new" while its answer is still held back; it is let go after
    // "other" has loaded.
    repo->resetSearchSession();
    QCoro::Task<Page> other = repo->searchInitial(QStringLiteral("other"), en, SearchFilters());
    held->release(QStringLiteral("other#1"));
    ASSERT_TRUE(wait(std::move(other)).isSuccess());
    held->release(QStringLiteral("new#2"));
    const Page stale = wait(std::move(next));
    ASSERT_TRUE(stale.isFailed());
    EXPECT_TRUE(stale.error().isCancelled());
    EXPECT_EQ(searchIds(repo->getData()), QStringList { "other#1" });
    // After one loaded page the counter stands at 2, the page to ask for next. The late answer
    // must not move it to 3.
    EXPECT_EQ(repo->page(), 2);
}

} // namespace
} // namespace zuvo::test
