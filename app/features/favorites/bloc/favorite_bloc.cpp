/*
 * Keeps the state of the favourites list: whether the user is signed in, the entries, the running
 * flags and the last error. A login check that succeeds queues a request, which starts from a
 * fresh state, while a refresh keeps the entries on show and a next page runs only when the list
 * is idle. Requests and refreshes go through takeOver(), so the newest one stops whichever list
 * fetch is running. Handlers hold the repository or auth manager in a local pointer across the
 * wait and check that the bloc still exists before touching its state.
 */
#include "features/favorites/bloc/favorite_bloc.h"

#include "core/session/auth_manager.h"
#include "features/favorites/data/repository/favorite_repository.h"

namespace zuvo {

// An unset change keeps the old value. clearError wins over error when both are set, and it is the
// way to remove an error, since an unset one means no change.
FavoriteState FavoriteState::copyWith(Changes changes) const
{
    FavoriteState next = *this;
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.loadingMore)
        next.loadingMore = *changes.loadingMore;
    if (changes.refreshing)
        next.refreshing = *changes.refreshing;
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
    if (result.isSuccess()) {
        // The items replace the list and are not appended, for a next page too.
        changes.anime = result.data().items;
        changes.hasNextPage = result.data().paginationInfo.hasNextPage;
        changes.clearError = true;
    } else {
        // The entries and hasNextPage stay unset, so copyWith() keeps them: a failed next page
        // leaves the list in place and can be asked for again.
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
    on<FavoriteHasLoginEvent>(
        EventTransform::concurrent, [this](FavoriteHasLoginEvent event, std::shared_ptr<Emitter>) {
            return hasLogin(std::move(event));
        });
    // Supersession across requests and refreshes is handled by takeOver().
    on<FavoriteRequestEvent>(EventTransform::concurrent,
        [this](FavoriteRequestEvent event, std::shared_ptr<Emitter> emitter) {
            return request(std::move(event), std::move(emitter));
        });
    on<FavoriteNextPageEvent>(
        EventTransform::droppable, [this](FavoriteNextPageEvent, std::shared_ptr<Emitter> emitter) {
            return nextPage(std::move(emitter));
        });
    on<FavoriteRefreshEvent>(EventTransform::concurrent,
        [this](FavoriteRefreshEvent event, std::shared_ptr<Emitter> emitter) {
            return refresh(std::move(event), std::move(emitter));
        });
    on<FavoriteRetryEvent>(
        EventTransform::droppable, [this](FavoriteRetryEvent event, std::shared_ptr<Emitter>) {
            return retry(std::move(event));
        });
}

// Cancels the earlier run's emitter and its fetch, then records the new run. m_listRun is held
// weakly, so lock() gives null once the earlier run is gone. This has to come before the caller
// starts its own fetch, or cancelFetch() would stop that one.
void FavoriteBloc::takeOver(const std::shared_ptr<Emitter> &emitter)
{
    if (const std::shared_ptr<Emitter> running = m_listRun.lock())
        running->cancel();
    // The stopped fetch unwinds as cancelled and leaves the pagination as it was.
    m_repository->cancelFetch();
    m_listRun = emitter;
}

// Without an auth manager the user counts as signed out. Signing out changes just the flag and
// leaves the entries in the state; the request after the next sign-in replaces them.
QCoro::Task<void> FavoriteBloc::hasLogin(FavoriteHasLoginEvent event)
{
    QPointer<FavoriteBloc> self(this);
    const std::shared_ptr<IAuthManager> authManager = m_authManager;
    bool signedIn = false;
    if (authManager) {
        signedIn = co_await authManager->hasLogin();
        if (!self)
            co_return;
    }
    FavoriteState::Changes changes;
    changes.hasLogin = signedIn;
    setState(state().copyWith(changes));
    if (signedIn)
        add(FavoriteRequestEvent { event.languageCode });
}

QCoro::Task<void> FavoriteBloc::request(
    FavoriteRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    QPointer<FavoriteBloc> self(this);
    const std::shared_ptr<IFavoriteRepository> repository = m_repository;
    takeOver(emitter);
    // Starting from a new state drops the old entries and error, and also the refreshing or
    // loadingMore flag of a run that was just stopped. hasLogin has to be set again here, or the
    // screen would fall back to the signed-out view.
    FavoriteState fresh;
    fresh.loading = true;
    fresh.hasLogin = true;
    fresh.lang = event.languageCode;
    setState(emitter, fresh);
    QCoro::Task<FavoritePage> pending = repository->favoritesInitial(event.languageCode);
    const FavoritePage result = co_await std::move(pending);
    if (!self)
        co_return;
    FavoriteState::Changes changes;
    changes.loading = false;
    applyPage(changes, result);
    setState(emitter, state().copyWith(changes));
}

QCoro::Task<void> FavoriteBloc::nextPage(std::shared_ptr<Emitter> emitter)
{
    QPointer<FavoriteBloc> self(this);
    const std::shared_ptr<IFavoriteRepository> repository = m_repository;
    const FavoriteState &current = state();
    // A next page gives way to other list work instead of stopping it, so it does not call
    // takeOver(). It needs a further page and the language the list was loaded in.
    if (current.loading || current.loadingMore || current.refreshing || !current.hasNextPage
        || !current.lang || repository->isFetching())
        co_return;
    const QString language = *current.lang;
    // Recorded so that a later request or refresh can cancel this page.
    m_listRun = emitter;
    FavoriteState::Changes starting;
    starting.loadingMore = true;
    starting.clearError = true;
    setState(emitter, current.copyWith(starting));
    QCoro::Task<FavoritePage> pending = repository->favoritesNext(language);
    const FavoritePage result = co_await std::move(pending);
    if (!self)
        co_return;
    // Stopped by a request or refresh: that one owns the state now, and the flag it set.
    if (emitter->isDone())
        co_return;
    FavoriteState::Changes changes;
    changes.loadingMore = false;
    applyPage(changes, result);
    setState(emitter, state().copyWith(changes));
}

QCoro::Task<void> FavoriteBloc::refresh(
    FavoriteRefreshEvent event, std::shared_ptr<Emitter> emitter)
{
    QPointer<FavoriteBloc> self(this);
    const std::shared_ptr<IFavoriteRepository> repository = m_repository;
    takeOver(emitter);
    FavoriteState::Changes starting;
    starting.refreshing = true;
    // A fetch it stopped cannot end its own flag any more.
    starting.loadingMore = false;
    starting.clearError = true;
    setState(emitter, state().copyWith(starting));
    QCoro::Task<FavoritePage> pending = repository->favoritesInitial(event.languageCode);
    const FavoritePage result = co_await std::move(pending);
    if (!self)
        co_return;
    FavoriteState::Changes changes;
    changes.refreshing = false;
    // The refresh may have stopped a first request that had already set loading, so it ends that
    // flag as well.
    changes.loading = false;
    applyPage(changes, result);
    // The language changes only together with the entries. After a failed refresh the old entries
    // stay, and their next page is still asked for in the old language.
    if (result.isSuccess())
        changes.lang = event.languageCode;
    setState(emitter, state().copyWith(changes));
}

// Does no fetching itself: it queues the matching event, so a retry passes the same checks and
// takeover as a first attempt.
QCoro::Task<void> FavoriteBloc::retry(FavoriteRetryEvent event)
{
    if (event.nextPage)
        add(FavoriteNextPageEvent {});
    else
        add(FavoriteRequestEvent { event.languageCode });
    co_return;
}

} // namespace zuvo
