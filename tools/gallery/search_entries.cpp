// Sheets of the Search tab, its filter sheet and a genre's results, fed by in-memory answers.
#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/data/repository/search_repository.h"
#include "features/search/genre_search_screen.h"
#include "features/search/search_screen.h"
#include "features/search/widgets/search_filters_sheet.h"
#include "gallery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

namespace zuvo::gallery {

// Builds the entries for the search tab, its filter sheet and a genre's results. A sample
// repository takes two answer kinds, one for the genre and popular lists and one for the results,
// so the home page can be full while a search fails or hangs. A SearchBloc over it feeds the
// screen, and an entry's step then types a query, applies filters or opens the sheet and runs the
// event loop for a set time. The function declared here lies outside the unnamed namespace, so it
// links to a definition elsewhere.
AnimeModel galleryAnime(int i, bool releasing);

namespace {

enum class Answer { cards, failure, pending };

QList<AnimeModel> sampleCards(int from, int count)
{
    QList<AnimeModel> out;
    for (int i = from; i < from + count; ++i) {
        // Numbers divisible by three are marked as releasing: of the popular cards 10 to 13 that
        // is 12 alone, and of the results 400 to 411 it is 402, 405, 408 and 411.
        AnimeModel anime = galleryAnime(i, i % 3 == 0);
        anime.urlCover = QStringLiteral("https://m1.zuvo.example/ok/cover-%1.png").arg(i);
        out << anime;
    }
    return out;
}

QList<GenreModel> sampleGenres(bool persian)
{
    // The two lists have to keep the same order and at least nine labels each, because the loop
    // below reads both by the same index. The id is the position plus one, so "3" is Comedy in
    // either language.
    static const char *const en[] = { "Action", "Adventure", "Comedy", "Drama", "Fantasy",
        "Romance", "Sci-Fi", "Slice of Life with a very long label indeed", "Sports" };
    static const char *const fa[] = { "اکشن", "ماجراجویی", "کمدی", "درام", "فانتزی", "عاشقانه",
        "علمی تخیلی", "برشی از زندگی با برچسبی بسیار بلند", "ورزشی" };
    QList<GenreModel> out;
    for (int i = 0; i < 9; ++i)
        out << GenreModel { QString::number(i + 1), QString::fromUtf8(persian ? fa[i] : en[i]) };
    return out;
}

// A free function that takes its value by copy: after the wait it needs nothing from the
// repository, which may be gone. A pending answer ends as a failure once the entry is over.
template <typename T> QCoro::Task<DataState<T>> answer(Answer kind, T value)
{
    if (kind == Answer::pending) {
        co_await untilTheEntryEnds();
        kind = Answer::failure;
    }
    if (kind == Answer::failure)
        co_return DataState<T>::failure(ZuvoException(
            QStringLiteral("Search unavailable."), QStringLiteral("جستجو در دسترس نیست.")));
    co_return DataState<T>::success(std::move(value));
}

class SampleSearchRepository : public ISearchRepository
{
public:
    SampleSearchRepository(Answer lists, Answer results)
        : m_lists(lists)
        , m_results(results)
    { }
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchInitial(
        QString, QString, SearchFilters) override
    {
        PaginationModel<AnimeModel> page { sampleCards(400, 12), PaginationInfoModel::initial() };
        return answer(m_results, page);
    }
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchNext(QString, QString) override
    {
        // The next page repeats the first one, with the same 12 cards, and follows the same answer
        // kind.
        return searchInitial({}, {}, {});
    }
    QCoro::Task<DataState<QList<GenreModel>>> getGenres(QString language) override
    {
        // Any language other than "fa" gets the English labels.
        return answer(m_lists, sampleGenres(language == u"fa"));
    }
    QCoro::Task<DataState<QList<AnimeModel>>> getPopular(QString) override
    {
        return answer(m_lists, sampleCards(10, 4));
    }
    void resetSearchSession() override { }
    void cancelInFlightSearch() override { }
    // Stays false even while an answer is pending, so the loading state on the page cannot come
    // from here.
    bool isFetching() const override { return false; }

private:
    Answer m_lists;
    Answer m_results;
};

QWidget *searchTab(Answer lists, Answer results = Answer::cards)
{
    auto bloc
        = std::make_shared<SearchBloc>(std::make_shared<SampleSearchRepository>(lists, results));
    return new SearchScreen(bloc);
}

// searchTab() returns the screen as the page, which findChild() would miss because it looks at
// descendants only.
SearchScreen *searchScreenOf(QWidget *page)
{
    if (auto *screen = qobject_cast<SearchScreen *>(page))
        return screen;
    return page->findChild<SearchScreen *>();
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Types a query and waits for the debounced search and the covers.
void typeQuery(QWidget *page)
{
    if (auto *screen = searchScreenOf(page)) {
        // insert() adds the text at the cursor, as typing does, where setText() would replace the
        // content.
        screen->field()->insert(QStringLiteral("Blade"));
        settle(2500);
    }
}

// A query far longer than the results line, in either script.
void typeLongQuery(QWidget *page, const QString &query)
{
    if (auto *screen = searchScreenOf(page)) {
        screen->field()->insert(query);
        settle(2500);
    }
}

void typeLongLatinQuery(QWidget *page)
{
    typeLongQuery(page,
        QStringLiteral("the long winter voyage of the northern lighthouse keepers and their "
                       "ghosts across the frozen sea, with smugglers and a choir"));
}

void typeLongPersianQuery(QWidget *page)
{
    typeLongQuery(page,
        QStringLiteral("سفر طولانی زمستانی نگهبانان فانوس دریایی شمال و ارواحشان بر دریای "
                       "یخ\u200Cزده همراه قاچاقچیان و گروه همسرایان در شب\u200Cهای بی\u200Cپایان "
                       "زمستان"));
}

void applySort(QWidget *page)
{
    if (auto *screen = searchScreenOf(page)) {
        SearchFilters::Fields fields;
        fields.sort = QStringLiteral("popular");
        // Hands the filters straight to the screen, so a search starts without a typed query or an
        // open sheet.
        screen->onFiltersChosen(SearchFilters(std::move(fields)));
        settle(300);
    }
}

// Turns the sheet's task into one without a result for detach(). The chosen filters are dropped,
// and taking the task by value keeps it alive in this coroutine until the sheet closes.
QCoro::Task<void> awaitSheet(QCoro::Task<std::optional<SearchFilters>> sheet)
{
    co_await std::move(sheet);
}

void openFilters(QWidget *page)
{
    SearchFilters::Fields fields;
    fields.status = QStringLiteral("releasing");
    fields.types = { QStringLiteral("donghua") };
    fields.minScore = 7;
    fields.releaseYear = 2019;
    fields.airingDay = QStringLiteral("Friday");
    // Genre 3 is Comedy in sampleGenres(), so one genre chip starts out selected.
    fields.genreIds = { QStringLiteral("3") };
    // The task ends when the sheet closes, which this step never brings about, so it is detached
    // and not waited for. The genre labels follow the page's language.
    detach(awaitSheet(showSearchFiltersModal(page,
               sampleGenres(StyledCVontext(page).languageCode() == QLatin1String("fa")),
               SearchFilters(std::move(fields)))),
        "gallery filter sheet");
    settle(600);
}

QWidget *genreResults(Answer results)
{
    auto bloc = std::make_shared<SearchBloc>(
        std::make_shared<SampleSearchRepository>(Answer::cards, results));
    // Id 5 matches Fantasy in sampleGenres(). The spaces around the name are deliberate sample
    // input, so keep them when changing it.
    return new GenreSearchScreen(QStringLiteral("5"), QStringLiteral("  Fantasy  "), bloc);
}

} // namespace

// The pending and error results keep Answer::cards for the lists, so the home page loads as usual
// and applySort() then brings up the state to show. The home entries need no step.
std::vector<Entry> searchEntries()
{
    return {
        { QStringLiteral("search_home"), [] { return searchTab(Answer::cards); }, { 1000, 800 } },
        { QStringLiteral("search_home_loading"), [] { return searchTab(Answer::pending); },
            { 1000, 700 } },
        { QStringLiteral("search_home_error"), [] { return searchTab(Answer::failure); },
            { 1000, 700 } },
        { QStringLiteral("search_results"), [] { return searchTab(Answer::cards); }, { 1100, 900 },
            typeQuery },
        { QStringLiteral("search_results_long_query"), [] { return searchTab(Answer::cards); },
            { 720, 700 }, typeLongLatinQuery },
        { QStringLiteral("search_results_long_query_persian"),
            [] { return searchTab(Answer::cards); }, { 720, 700 }, typeLongPersianQuery },
        { QStringLiteral("search_results_pending"),
            [] { return searchTab(Answer::cards, Answer::pending); }, { 1000, 700 }, applySort },
        { QStringLiteral("search_results_error"),
            [] { return searchTab(Answer::cards, Answer::failure); }, { 1000, 700 }, applySort },
        { QStringLiteral("search_filter_sheet"), [] { return searchTab(Answer::cards); },
            { 900, 1000 }, openFilters },
        // A window of the smallest usual height: every section, the buttons still in view.
        { QStringLiteral("search_filter_sheet_1280x720"), [] { return searchTab(Answer::cards); },
            { 1280, 720 }, openFilters },
        { QStringLiteral("genre_search"), [] { return genreResults(Answer::cards); }, { 1100, 800 },
            waitForCovers },
        { QStringLiteral("genre_search_error"), [] { return genreResults(Answer::failure); },
            { 900, 700 } },
    };
}

} // namespace zuvo::gallery
