/*
 * Drives a paged list of one home section: events start repository requests, and their answers
 * become new states. A load event picks the section and language, which the other events then
 * reuse, so nothing else runs before it. Each request follows the same path: set a running flag,
 * await the answer, stop if the emitter is done, then clear the flag and merge the answer into the
 * state as it is by then. The flags also serve as guards that keep paging and refreshing from
 * overlapping.
 */
#include "features/home_section_list/bloc/home_section_list_bloc.h"

#include "core/resource/handler_request.h"
#include "share/catalogue/data/repository/home_section_list_repository.h"

namespace zuvo {

// Builds a new state and leaves this one unchanged. The section's args and language pass through
// as they are; only load sets them.
HomeSectionListState HomeSectionListState::copyWith(Changes changes) const
{
    HomeSectionListState next = *this;
    // Tests whether a value was given, not what it is: loading = false is a change, an unset
    // loading is not.
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.loadingMore)
        next.loadingMore = *changes.loadingMore;
    if (changes.refreshing)
        next.refreshing = *changes.refreshing;
    // Clearing wins when both are given; with neither, the old error stays.
    if (changes.clearError)
        next.errorUp.reset();
    else if (changes.errorUp)
        next.errorUp = std::move(changes.errorUp);
    if (changes.animeUp)
        next.animeUp = std::move(*changes.animeUp);
    if (changes.hasNextPage)
        next.hasNextPage = *changes.hasNextPage;
    return next;
}

namespace {

// A page answer as state changes; each caller clears its own running flag.
void applySectionPage(
    HomeSectionListState::Changes &changes, const DataState<PaginationModel<AnimeModel>> &result)
{
    if (result.isSuccess()) {
        // The answer's items replace the list, for a next page too: nothing is appended here.
        changes.animeUp = result.data().items;
        changes.hasNextPage = result.data().paginationInfo.hasNextPage;
        changes.clearError = true;
    } else {
        // A failure leaves the titles and hasNextPage as they were, so the error stands beside
        // what was already loaded and the next page can be tried again.
        changes.errorUp = result.error();
    }
}

} // namespace

HomeSectionListBloc::HomeSectionListBloc(
    std::shared_ptr<IHomeSectionListRepository> repository, QObject *parent)
    : Bloc(HomeSectionListState {}, parent)
    , m_repository(std::move(repository))
{
    // The handlers are registered as concurrent, so nextPage and refresh check the state
    // themselves before they start.
    on<HomeSectionListLoadEvent>(EventTransform::concurrent, &HomeSectionListBloc::load);
    on<HomeSectionListNextPageEvent>(EventTransform::concurrent, &HomeSectionListBloc::nextPage);
    on<HomeSectionListRefreshEvent>(EventTransform::concurrent, &HomeSectionListBloc::refresh);
    on<HomeSectionListRetryEvent>(EventTransform::concurrent, &HomeSectionListBloc::retry);
}

QCoro::Task<void> HomeSectionListBloc::retry(
    HomeSectionListRetryEvent event, std::shared_ptr<Emitter>)
{
    // Before the first load there is nothing to repeat, and the optionals read below would be
    // empty.
    if (!hasSection())
        co_return;
    // Retrying goes through the ordinary events, so a next page passes its usual guards, while a
    // load starts over from an empty state with the same section.
    if (event.nextPage)
        add(HomeSectionListNextPageEvent {});
    else
        add(HomeSectionListLoadEvent { *state().languageCode, *state().args });
}

// Must hold before args or languageCode is dereferenced; load sets the two together.
bool HomeSectionListBloc::hasSection() const
{
    return state().args && state().languageCode;
}

QCoro::Task<void> HomeSectionListBloc::load(
    HomeSectionListLoadEvent event, std::shared_ptr<Emitter> emitter)
{
    // The local pointer, also captured by the request, keeps the repository alive while the
    // coroutine is suspended.
    const std::shared_ptr<IHomeSectionListRepository> repository = m_repository;
    // Starting from a default state drops the titles, error and flags of the section shown before.
    // It is set ahead of the request, so the other handlers see loading at once.
    HomeSectionListState fresh;
    fresh.loading = true;
    fresh.args = event.args;
    fresh.languageCode = event.languageCode;
    setState(emitter, fresh);
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> pending
        = handlerRequest<PaginationModel<AnimeModel>>(emitter,
            [repository, language = event.languageCode, query = event.args.query] {
                return repository->loadInitial(language, query);
            });
    const DataState<PaginationModel<AnimeModel>> result = co_await std::move(pending);
    // Checked right after the wait and before the state is touched, as the handler may have ended
    // meanwhile.
    if (emitter->isDone())
        co_return;
    HomeSectionListState::Changes changes;
    changes.loading = false;
    applySectionPage(changes, result);
    // The state is read again here, so changes made during the wait are kept and only the fields
    // in changes are replaced.
    setState(emitter, state().copyWith(changes));
}

QCoro::Task<void> HomeSectionListBloc::nextPage(
    HomeSectionListNextPageEvent, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IHomeSectionListRepository> repository = m_repository;
    const HomeSectionListState &current = state();
    // Reaching the end of the list can ask for a page repeatedly; while a request runs, or when no
    // page is left, the event is dropped and not queued.
    if (!hasSection() || current.loading || current.loadingMore || current.refreshing
        || !current.hasNextPage || repository->isFetching())
        co_return;
    // Copied before setState replaces the state that current was taken from; the request keeps the
    // section it was started for.
    const QString language = *current.languageCode;
    const HomeListQuery query = current.args->query;
    HomeSectionListState::Changes starting;
    starting.loadingMore = true;
    // An earlier error goes away as the new attempt starts, not only when it succeeds.
    starting.clearError = true;
    setState(emitter, current.copyWith(starting));
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> pending
        = handlerRequest<PaginationModel<AnimeModel>>(
            emitter, [repository, language, query] { return repository->loadNext(language, query); });
    const DataState<PaginationModel<AnimeModel>> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    HomeSectionListState::Changes changes;
    // Cleared on failure as well; otherwise the guard above would block every later page.
    changes.loadingMore = false;
    applySectionPage(changes, result);
    setState(emitter, state().copyWith(changes));
}

QCoro::Task<void> HomeSectionListBloc::refresh(
    HomeSectionListRefreshEvent, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IHomeSectionListRepository> repository = m_repository;
    const HomeSectionListState &current = state();
    // A refresh needs a section but no next page, so hasNextPage is not asked.
    if (!hasSection() || current.loading || current.refreshing || repository->isFetching())
        co_return;
    const QString language = *current.languageCode;
    const HomeListQuery query = current.args->query;
    HomeSectionListState::Changes starting;
    // Unlike load, this keeps the titles in the state while the request runs.
    starting.refreshing = true;
    starting.clearError = true;
    setState(emitter, current.copyWith(starting));
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> pending
        = handlerRequest<PaginationModel<AnimeModel>>(emitter,
            [repository, language, query] { return repository->loadInitial(language, query); });
    const DataState<PaginationModel<AnimeModel>> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    HomeSectionListState::Changes changes;
    // On success the first page takes the place of all pages loaded so far; on failure the old
    // titles remain, with the error beside them.
    changes.refreshing = false;
    applySectionPage(changes, result);
    setState(emitter, state().copyWith(changes));
}

} // namespace zuvo
