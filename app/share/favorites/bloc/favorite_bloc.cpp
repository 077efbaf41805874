/*
 * Turns the events of the favourites list into states: a sign-in check leads to the first page,
 * and next pages, refreshes and retries follow. One list fetch owns the state at a time. A request
 * or refresh stops the running one through takeOver(), while a next page gives way if anything is
 * loading. Handlers look at their emitter again after each wait, because a stopped one must not
 * write over its successor's state.
 */
#include "share/favorites/bloc/favorite_bloc.h"

#include "core/resource/handler_request.h"
#include "core/session/auth_manager.h"
#include "share/favorites/data/repository/favorite_repository.h"

namespace zuvo {

// A field left unset in the changes keeps its old value, which also means that lang cannot be
// emptied this way.
FavoriteState FavoriteState::copyWith(Changes changes) const
{
    FavoriteState next = *this;
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.loadingMore)
        next.loadingMore = *changes.loadingMore;
    if (changes.refreshing)
        next.refreshing = *changes.refreshing;
    // An unset error means no change, so removing one needs its own flag, which wins if both are
    // given.
    if (changes.clearError)
        next.error.reset();
    else if (changes.error)
        next.error = std::move(changes.error);
    if (changes.anime)
        next.anime = std::move(*changes.anime);
    if (changes.hasNextPage)
        next.hasNextPage = *changes.hasNextPage;
    if (changes.hasLogin)
        next.hasLogin = *changes.hasLogin;
    if (changes.lang)
        next.lang = std::move(changes.lang);
    return next;
}

namespace {

using FavoritePage = DataState<PaginationModel<FavoriteModel>>;

// A page answer as state changes; each caller clears its own running flag.
void applyPage(FavoriteState::Changes &changes, const FavoritePage &result)
{
    // On success the items replace the list instead of being appended to it. On failure the list
    // and hasNextPage stay, so the error appears beside what was already loaded.
    if (result.isSuccess()) {
        changes.anime = result.data().items;
        changes.hasNextPage = result.data().paginationInfo.hasNextPage;
        changes.clearError = true;
    } else {
        changes.error = result.error();
    }
}

} // namespace

FavoriteBloc::FavoriteBloc(std::shared_ptr<IFavoriteRepository> repository,
    std::shared_ptr<IAuthManager> authManager, QObject *parent)
    : Bloc(FavoriteState {}, parent)
    , m_repository(std::move(repository))
    , m_authManager(std::move(authManager))
{
    on<FavoriteHasLoginEvent>(EventTransform::concurrent, &FavoriteBloc::hasLogin);
    // Supersession across requests and refreshes is handled by takeOver().
    on<FavoriteRequestEvent>(EventTransform::concurrent, &FavoriteBloc::request);
    // Next-page events arriving while one is being handled are dropped, so repeated triggers do
    // not queue up more pages.
    on<FavoriteNextPageEvent>(EventTransform::droppable, &FavoriteBloc::nextPage);
    on<FavoriteRefreshEvent>(EventTransform::concurrent, &FavoriteBloc::refresh);
    on<FavoriteRetryEvent>(EventTransform::droppable, &FavoriteBloc::retry);
}

void FavoriteBloc::takeOver(const std::shared_ptr<Emitter> &emitter)
{
    // The emitter is cancelled before the fetch, so that the old handler already finds itself done
    // when the stopped fetch wakes it. The link is weak: a run that has ended and released its
    // emitter leaves nothing to cancel.
    if (const std::shared_ptr<Emitter> running = m_listRun.lock())
        running->cancel();
    // The stopped fetch unwinds as cancelled and leaves the pagination as it was.
    m_repository->cancelFetch();
    m_listRun = emitter;
}

QCoro::Task<void> FavoriteBloc::hasLogin(
    FavoriteHasLoginEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAuthManager> authManager = m_authManager;
    bool signedIn = false;
    // Without an auth manager the user counts as signed out, and no list is requested.
    if (authManager) {
        signedIn = co_await authManager->hasLogin();
        if (emitter->isDone())
            co_return;
    }
    FavoriteState::Changes changes;
    changes.hasLogin = signedIn;
    setState(emitter, state().copyWith(changes));
    if (signedIn)
        add(FavoriteRequestEvent { event.languageCode });
}

QCoro::Task<void> FavoriteBloc::request(
    FavoriteRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IFavoriteRepository> repository = m_repository;
    takeOver(emitter);
    // Starts from a default state, so the old list, error and flags vanish at once, unlike in
    // refresh(). hasLogin has to be set again for that reason.
    FavoriteState fresh;
    fresh.loading = true;
    fresh.hasLogin = true;
    fresh.lang = event.languageCode;
    setState(emitter, fresh);
    QCoro::Task<FavoritePage> pending = handlerRequest<PaginationModel<FavoriteModel>>(emitter,
        [repository, language = event.languageCode] { return repository->favoritesInitial(language); });
    const FavoritePage result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    FavoriteState::Changes changes;
    changes.loading = false;
    applyPage(changes, result);
    // The state is read again after the wait, so changes made by other handlers meanwhile are
    // kept.
    setState(emitter, state().copyWith(changes));
}

QCoro::Task<void> FavoriteBloc::nextPage(FavoriteNextPageEvent, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IFavoriteRepository> repository = m_repository;
    const FavoriteState &current = state();
    // Needs a language set by an earlier request or refresh, a further page, and no other fetch
    // running, including one the flags do not show.
    if (current.loading || current.loadingMore || current.refreshing || !current.hasNextPage
        || !current.lang || repository->isFetching())
        co_return;
    // Copied because current refers to the bloc's own state, which the setState() below replaces.
    const QString language = *current.lang;
    // Registers the run without takeOver(), as there is nothing to stop, so that a later request
    // or refresh can cancel it.
    m_listRun = emitter;
    FavoriteState::Changes starting;
    starting.loadingMore = true;
    starting.clearError = true;
    setState(emitter, current.copyWith(starting));
    QCoro::Task<FavoritePage> pending = handlerRequest<PaginationModel<FavoriteModel>>(
        emitter, [repository, language] { return repository->favoritesNext(language); });
    const FavoritePage result = co_await std::move(pending);
    // Stopped by a request or refresh: that one owns the state now, and the flag it set.
    if (emitter->isDone())
        co_return;
    FavoriteState::Changes changes;
    changes.loadingMore = false;
    applyPage(changes, result);
    setState(emitter, state().copyWith(changes));
}

// Keeps the present list in the state while the first page is fetched again.
QCoro::Task<void> FavoriteBloc::refresh(
    FavoriteRefreshEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IFavoriteRepository> repository = m_repository;
    takeOver(emitter);
    FavoriteState::Changes starting;
    starting.refreshing = true;
    // A fetch it stopped cannot end its own flag any more.
    starting.loadingMore = false;
    starting.clearError = true;
    setState(emitter, state().copyWith(starting));
    QCoro::Task<FavoritePage> pending = handlerRequest<PaginationModel<FavoriteModel>>(emitter,
        [repository, language = event.languageCode] { return repository->favoritesInitial(language); });
    const FavoritePage result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    FavoriteState::Changes changes;
    changes.refreshing = false;
    // The refresh may have stopped a first request, which can no longer clear its own loading
    // flag.
    changes.loading = false;
    applyPage(changes, result);
    // The language changes only together with the list. If a list in "fa" is refreshed in "en" and
    // that fails, next pages go on in "fa".
    if (result.isSuccess())
        changes.lang = event.languageCode;
    setState(emitter, state().copyWith(changes));
}

// Only adds the matching event again, so the repeated work obeys that handler's own checks. A
// next-page retry keeps the list, the other one starts over.
QCoro::Task<void> FavoriteBloc::retry(FavoriteRetryEvent event, std::shared_ptr<Emitter>)
{
    if (event.nextPage)
        add(FavoriteNextPageEvent {});
    else
        add(FavoriteRequestEvent { event.languageCode });
    co_return;
}

} // namespace zuvo
