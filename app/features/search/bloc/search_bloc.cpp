/*
 * Turns search events into a stream of SearchState values: first-page results, further pages,
 * refresh, and the genre and popular lists. Handlers that fetch first emit a state with their busy
 * flag set, then await the repository through handlerRequest and emit a second state built by
 * copyWith. Applying filters and retrying do not fetch themselves; they add request events that
 * the fetching handlers pick up. New searches and resets advance a shared generation counter, by
 * which late search and page answers are recognised and dropped.
 */
#include "features/search/bloc/search_bloc.h"

#include "core/resource/handler_request.h"
#include "features/search/data/repository/search_repository.h"

namespace zuvo {

// Builds the next state from a copy of this one, so a field left unset in the changes keeps its
// present value. An unset optional means "keep", so it cannot also mean "make empty"; the nullable
// query and errors therefore have separate clear flags.
SearchState SearchState::copyWith(Changes c) const
{
    SearchState next = *this;
    // Moving out of the changes is fine because they were passed by value and belong to this call.
    auto take = [](auto &field, auto &given) {
        if (given)
            field = std::move(*given);
    };
    take(next.loading, c.loading);
    take(next.loadingMore, c.loadingMore);
    take(next.refreshing, c.refreshing);
    take(next.loadingGenres, c.loadingGenres);
    take(next.loadingPopular, c.loadingPopular);
    take(next.anime, c.anime);
    take(next.genres, c.genres);
    take(next.popular, c.popular);
    take(next.hasNextPage, c.hasNextPage);
    take(next.lang, c.lang);
    take(next.genresLang, c.genresLang);
    take(next.popularLang, c.popularLang);
    take(next.filters, c.filters);
    // The clear flag wins: if a caller sets both clearError and error, the state ends up with no
    // error. The other clear flags below follow the same order.
    if (c.clearError)
        next.error.reset();
    else if (c.error)
        next.error = std::move(c.error);
    if (c.clearGenresError)
        next.genresError.reset();
    else if (c.genresError)
        next.genresError = std::move(c.genresError);
    if (c.clearPopularError)
        next.popularError.reset();
    else if (c.popularError)
        next.popularError = std::move(c.popularError);
    if (c.clearQuery)
        next.query.reset();
    else if (c.query)
        next.query = std::move(c.query);
    return next;
}

namespace {

using Page = DataState<PaginationModel<AnimeModel>>;

// The failure check must come first, as the error is read only from a failed result. Handlers use
// this to keep a cancelled request from showing up as an error.
bool isSearchCancellation(const Page &result)
{
    return result.isFailed() && result.error().isCancelled();
}

} // namespace

SearchBloc::SearchBloc(std::shared_ptr<ISearchRepository> repository, QObject *parent)
    : Bloc(SearchState {}, parent)
    , m_repository(std::move(repository))
{
    // A new search takes over from the one still running. The droppable handlers below instead
    // ignore an event of their own type while an earlier one is being handled.
    on<SearchRequestEvent>(EventTransform::restartable, &SearchBloc::onSearchRequest);
    // Droppable rather than restartable: restarting would drop the running refresh's end while
    // the guard stops the new one, leaving `refreshing` set for good.
    on<SearchRefreshEvent>(EventTransform::droppable, &SearchBloc::onSearchRefresh);
    on<SearchNextPageEvent>(EventTransform::droppable, &SearchBloc::onSearchNextPage);
    on<SearchRetryEvent>(EventTransform::droppable, &SearchBloc::onSearchRetry);
    on<SearchGenresRequestEvent>(EventTransform::droppable, &SearchBloc::onGenresRequest);
    on<SearchPopularRequestEvent>(EventTransform::droppable, &SearchBloc::onPopularRequest);
    on<SearchFiltersAppliedEvent>(EventTransform::droppable, &SearchBloc::onFiltersApplied);
    on<SearchResetEvent>(EventTransform::droppable, &SearchBloc::onReset);
}

QCoro::Task<void> SearchBloc::onReset(SearchResetEvent, std::shared_ptr<Emitter> emitter)
{
    resetToHome(emitter);
    co_return;
}

// Gives the state shown while page 1 loads. Results already in the list stay there until the
// answer arrives, along with their hasNextPage; the next-page handler is held off meanwhile by the
// loading flag.
SearchState SearchBloc::loadingCopy(
    const QString &query, const QString &language, const SearchFilters &filters) const
{
    SearchState::Changes changes;
    changes.filters = filters;
    changes.loading = true;
    changes.loadingMore = false;
    changes.query = query;
    changes.lang = language;
    changes.clearError = true;
    if (state().anime.isEmpty()) {
        changes.anime = QList<AnimeModel>();
        changes.hasNextPage = false;
    }
    return state().copyWith(std::move(changes));
}

// Clears the search but leaves the language, genres and popular lists alone, so they need no new
// fetch afterwards.
void SearchBloc::resetToHome(const std::shared_ptr<Emitter> &emitter)
{
    // Advancing the counter makes any search or page request still under way stale, so its late
    // answer cannot refill the emptied list.
    ++m_searchGeneration;
    m_repository->resetSearchSession();
    SearchState::Changes changes;
    changes.loading = false;
    changes.loadingMore = false;
    changes.refreshing = false;
    changes.hasNextPage = false;
    changes.anime = QList<AnimeModel>();
    changes.filters = SearchFilters::empty();
    changes.clearQuery = true;
    changes.clearError = true;
    setState(emitter, state().copyWith(std::move(changes)));
}

QCoro::Task<void> SearchBloc::onFiltersApplied(
    SearchFiltersAppliedEvent event, std::shared_ptr<Emitter> emitter)
{
    // Both must be absent to go home: an empty query with an active filter still runs a search.
    if (event.query.isEmpty() && !event.filters.hasActiveFilters()) {
        resetToHome(emitter);
        co_return;
    }
    setState(emitter, loadingCopy(event.query, event.languageCode, event.filters));
    add(SearchRequestEvent { event.query, event.languageCode, event.filters });
}

QCoro::Task<void> SearchBloc::onSearchRequest(
    SearchRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<ISearchRepository> repository = m_repository;
    // Each search remembers its own number. If one search takes 1 and a later one takes 2, the
    // first answer finds 1 != 2 and is dropped.
    const quint64 generation = ++m_searchGeneration;
    setState(emitter, loadingCopy(event.query, event.languageCode, event.filters));
    QCoro::Task<Page> pending = handlerRequest<PaginationModel<AnimeModel>>(emitter,
        [repository, query = event.query, language = event.languageCode, filters = event.filters] {
            return repository->searchInitial(query, language, filters);
        });
    const Page result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    // Superseded by a newer search, or the query moved on (a reset cleared it).
    if (isSearchCancellation(result) || generation != m_searchGeneration
        || state().query != event.query)
        co_return;
    SearchState::Changes changes;
    changes.loading = false;
    if (result.isSuccess()) {
        changes.anime = result.data().items;
        changes.hasNextPage = result.data().paginationInfo.hasNextPage;
        changes.clearError = true;
    } else {
        // No results of the previous search under this query: the full error view shows and
        // its retry runs page 1 again.
        changes.error = result.error();
        changes.anime = QList<AnimeModel>();
        changes.hasNextPage = false;
    }
    setState(emitter, state().copyWith(std::move(changes)));
}

// Reloads page 1 for the event's query with the filters already in the state. The busy check keeps
// it from running alongside a search or another fetch of the repository.
QCoro::Task<void> SearchBloc::onSearchRefresh(
    SearchRefreshEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<ISearchRepository> repository = m_repository;
    if (state().loading || state().refreshing || repository->isFetching())
        co_return;
    SearchState::Changes starting;
    starting.refreshing = true;
    starting.clearError = true;
    setState(emitter, state().copyWith(std::move(starting)));
    QCoro::Task<Page> pending = handlerRequest<PaginationModel<AnimeModel>>(emitter,
        [repository, query = event.query, language = event.languageCode, filters = state().filters] {
            return repository->searchInitial(query, language, filters);
        });
    const Page result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    SearchState::Changes changes;
    // Set before the outcomes are told apart, so that success, failure and cancellation alike end
    // the refresh.
    changes.refreshing = false;
    if (isSearchCancellation(result)) {
        // A newer search took over; the refresh just ends.
    } else if (result.isSuccess()) {
        changes.anime = result.data().items;
        changes.hasNextPage = result.data().paginationInfo.hasNextPage;
        changes.query = event.query;
        changes.lang = event.languageCode;
        changes.clearError = true;
    } else {
        // Only the error is set, so the list from before the refresh stays, unlike a failed new
        // search, which empties it.
        changes.error = result.error();
    }
    setState(emitter, state().copyWith(std::move(changes)));
}

QCoro::Task<void> SearchBloc::onSearchNextPage(SearchNextPageEvent, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<ISearchRepository> repository = m_repository;
    const SearchState &current = state();
    // Besides holding back parallel loads, this guarantees that query and language are set before
    // they are dereferenced below.
    if (current.loading || current.loadingMore || current.refreshing || !current.hasNextPage
        || !current.query || !current.lang || repository->isFetching())
        co_return;
    // Read without advancing, since a page belongs to the search already shown. If that search was
    // 4 and a new one makes it 5, this page's answer is discarded.
    const quint64 generation = m_searchGeneration;
    const QString query = *current.query;
    const QString language = *current.lang;
    SearchState::Changes starting;
    starting.loadingMore = true;
    starting.clearError = true;
    setState(emitter, current.copyWith(std::move(starting)));
    QCoro::Task<Page> pending = handlerRequest<PaginationModel<AnimeModel>>(
        emitter, [repository, query, language] { return repository->searchNext(query, language); });
    const Page result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    // A newer search or a reset already ended this page (its state has loadingMore false); its
    // answer belongs to another list.
    if (generation != m_searchGeneration)
        co_return;
    SearchState::Changes changes;
    changes.loadingMore = false;
    if (isSearchCancellation(result)) {
        // Cancelled by the user's own action: no retry to offer.
    } else if (result.isSuccess()) {
        // The answer replaces the whole list; nothing is appended here.
        changes.anime = result.data().items;
        changes.hasNextPage = result.data().paginationInfo.hasNextPage;
        changes.clearError = true;
    } else {
        changes.error = result.error();
    }
    setState(emitter, state().copyWith(std::move(changes)));
}

// Passes the retry on to the handler that failed. A next-page retry takes query and language from
// the state, while a page 1 retry uses the event's values with the current filters.
QCoro::Task<void> SearchBloc::onSearchRetry(SearchRetryEvent event, std::shared_ptr<Emitter>)
{
    if (event.nextPage)
        add(SearchNextPageEvent {});
    else
        add(SearchRequestEvent { event.query, event.languageCode, state().filters });
    co_return;
}

QCoro::Task<void> SearchBloc::onGenresRequest(
    SearchGenresRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<ISearchRepository> repository = m_repository;
    if (state().loadingGenres)
        co_return;
    // A non-empty list in the requested language is reused unless the event forces a reload. With
    // genres held for "en", another "en" request stops here and "fa" goes on to fetch; an empty
    // list is requested again. Force does not get past the loading check above.
    if (!event.force && state().genresLang == event.languageCode && !state().genres.isEmpty())
        co_return;
    SearchState::Changes starting;
    starting.loadingGenres = true;
    starting.clearGenresError = true;
    setState(emitter, state().copyWith(std::move(starting)));
    QCoro::Task<DataState<QList<GenreModel>>> pending = handlerRequest<QList<GenreModel>>(
        emitter, [repository, language = event.languageCode] { return repository->getGenres(language); });
    const DataState<QList<GenreModel>> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    SearchState::Changes changes;
    changes.loadingGenres = false;
    if (result.isSuccess()) {
        changes.genres = result.data();
        // The language is recorded only together with its list. After a failure both keep their
        // old values, so the next request for the failed language fetches again.
        changes.genresLang = event.languageCode;
        changes.clearGenresError = true;
    } else {
        changes.genresError = result.error();
    }
    setState(emitter, state().copyWith(std::move(changes)));
}

// Works like the genre request but with its own flag, language and error, so either list can load
// or fail without affecting the other.
QCoro::Task<void> SearchBloc::onPopularRequest(
    SearchPopularRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<ISearchRepository> repository = m_repository;
    if (state().loadingPopular)
        co_return;
    // The same reuse rule as for genres: matching language, non-empty list and no force.
    if (!event.force && state().popularLang == event.languageCode && !state().popular.isEmpty())
        co_return;
    SearchState::Changes starting;
    starting.loadingPopular = true;
    starting.clearPopularError = true;
    setState(emitter, state().copyWith(std::move(starting)));
    QCoro::Task<DataState<QList<AnimeModel>>> pending = handlerRequest<QList<AnimeModel>>(
        emitter, [repository, language = event.languageCode] { return repository->getPopular(language); });
    const DataState<QList<AnimeModel>> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    SearchState::Changes changes;
    changes.loadingPopular = false;
    if (result.isSuccess()) {
        changes.popular = result.data();
        changes.popularLang = event.languageCode;
        changes.clearPopularError = true;
    } else {
        // The previous popular list and its language stay in the state next to the error.
        changes.popularError = result.error();
    }
    setState(emitter, state().copyWith(std::move(changes)));
}

} // namespace zuvo
