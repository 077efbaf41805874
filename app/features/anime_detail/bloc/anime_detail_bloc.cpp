#include "features/anime_detail/bloc/anime_detail_bloc.h"

#include "core/di/service_locator.h"
#include "core/resource/handler_request.h"
#include "core/utils/clock.h"
#include "core/utils/detach.h"
#include "features/anime_detail/data/repository/anime_detail_repository.h"
#include "share/favorites/bloc/favorite_bloc.h"

#include <QDebug>

namespace zuvo {

AnimeDetailState AnimeDetailState::copyWith(Changes changes) const
{
    AnimeDetailState next = *this;
    if (changes.animeDetailUp)
        next.animeDetailUp = std::move(changes.animeDetailUp);
    next.loadingUp = changes.loadingUp.value_or(false);
    if (changes.errorUp)
        next.errorUp = std::move(changes.errorUp);
    if (changes.clearFavorite) {
        next.favorite = false;
        next.favoriteId.reset();
    } else {
        if (changes.favorite)
            next.favorite = *changes.favorite;
        if (changes.updateFavoriteId)
            next.favoriteId = changes.favoriteId;
    }
    if (changes.loadingFavorite)
        next.loadingFavorite = *changes.loadingFavorite;
    if (changes.clearErrorFavorite)
        next.errorFavorite.reset();
    else if (changes.errorFavorite)
        next.errorFavorite = std::move(changes.errorFavorite);
    if (changes.clearRating)
        next.userRating.reset();
    else if (changes.updateUserRating)
        next.userRating = changes.userRating;
    if (changes.loadingRating)
        next.loadingRating = *changes.loadingRating;
    if (changes.clearErrorRating)
        next.errorRating.reset();
    else if (changes.errorRating)
        next.errorRating = std::move(changes.errorRating);
    return next;
}

namespace {

void animeDetailSyncFavorites(
    const std::function<std::shared_ptr<FavoriteBloc>()> &lookup, const QString &lang)
{
    const std::shared_ptr<FavoriteBloc> favorites = lookup();
    if (!favorites)
        return;
    if (!favorites->state().hasLogin)
        favorites->add(FavoriteHasLoginEvent { lang });
    else
        favorites->add(FavoriteRefreshEvent { lang });
}

// The favourites list follows a change the service accepted, even when the page closed first.
template<typename T>
QCoro::Task<DataState<T>> animeDetailChangeFavorite(QCoro::Task<DataState<T>> change,
    std::function<std::shared_ptr<FavoriteBloc>()> favorites, QString lang)
{
    DataState<T> result = co_await std::move(change);
    if (result.isSuccess())
        animeDetailSyncFavorites(favorites, lang);
    co_return result;
}

} // namespace

AnimeDetailBloc::AnimeDetailBloc(std::shared_ptr<IAnimeDetailRepository> repository,
    std::shared_ptr<IClock> clock, std::function<std::shared_ptr<FavoriteBloc>()> favorites,
    QObject *parent)
    : Bloc(AnimeDetailState {}, parent)
    , m_repository(std::move(repository))
    , m_clock(clock ? std::move(clock) : SystemClock::instance())
    , m_favorites(std::move(favorites))
{
    if (!m_favorites)
        m_favorites = []() -> std::shared_ptr<FavoriteBloc> {
            return sl().isRegistered<FavoriteBloc>() ? sl().get<FavoriteBloc>() : nullptr;
        };
    // A newer load supersedes the running one (after a language switch, say).
    on<AnimeDetailRequestEvent>(EventTransform::restartable, &AnimeDetailBloc::request);
    on<AnimeCheckFavoriteStatusEvent>(EventTransform::concurrent, &AnimeDetailBloc::checkFavorite);
    on<AnimeAddToFavoriteEvent>(EventTransform::concurrent, &AnimeDetailBloc::addFavorite);
    on<AnimeRemoveFromFavoriteEvent>(EventTransform::concurrent, &AnimeDetailBloc::removeFavorite);
    on<AnimeCheckUserRatingEvent>(EventTransform::concurrent, &AnimeDetailBloc::checkRating);
    on<AnimeSubmitUserRatingEvent>(EventTransform::concurrent, &AnimeDetailBloc::submitRating);
    on<AnimeRemoveUserRatingEvent>(EventTransform::concurrent, &AnimeDetailBloc::removeRating);
    connect(this, &BlocBase::closed, this, [this] { m_catches.clear(); });
}

AnimeDetailBloc::~AnimeDetailBloc() = default;

void AnimeDetailBloc::emitChanges(
    const std::shared_ptr<Emitter> &emitter, AnimeDetailState::Changes changes)
{
    setState(emitter, state().copyWith(std::move(changes)));
}

std::optional<AnimeDetailModel> AnimeDetailBloc::applyAnimeScore(std::optional<double> score) const
{
    const std::optional<AnimeDetailModel> &detail = state().animeDetailUp;
    if (!score || !detail)
        return detail;
    return detail->copyWith(std::nullopt, score);
}

QCoro::Task<void> AnimeDetailBloc::request(
    AnimeDetailRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    const std::optional<AnimeDetailModel> &loaded = state().animeDetailUp;
    if (!loaded || loaded->id != event.id) {
        AnimeDetailState::Changes starting;
        starting.loadingUp = true;
        starting.clearFavorite = true;
        starting.clearRating = true;
        setState(emitter, state().copyWith(starting));
    }
    QCoro::Task<DataState<AnimeDetailModel>> pending = handlerRequest<AnimeDetailModel>(
        emitter, [repository, id = event.id, lang = event.lang](std::shared_ptr<CancelToken> cancel) {
            return repository->animeDetail(id, lang, cancel);
        });
    const DataState<AnimeDetailModel> result = co_await std::move(pending);
    // Superseded or closed: no state, no checks, no offline copy.
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    if (result.isFailed()) {
        changes.errorUp = result.error();
        setState(emitter, state().copyWith(changes));
        co_return;
    }
    changes.animeDetailUp = result.data();
    setState(emitter, state().copyWith(changes));
    add(AnimeCheckFavoriteStatusEvent { event.id });
    add(AnimeCheckUserRatingEvent { event.id });
    scheduleDetailCatch(event.id);
}

void AnimeDetailBloc::scheduleDetailCatch(const QString &id)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    QPointer<AnimeDetailBloc> self(this);
    m_catches.push_back(m_clock->createTimer(false, [self, repository, id] {
        if (!self || self->isClosed())
            return;
        detach(
            [](std::shared_ptr<IAnimeDetailRepository> repository,
                QString id) -> QCoro::Task<void> {
                const DataState<AnimeDetailDlModel> stored
                    = co_await repository->animeDetailCatch(id);
                if (stored.isFailed())
                    qDebug().noquote() << "animeDetailCatch failed: " + stored.error().toString();
            }(repository, id),
            "animeDetailCatch");
    }));
    m_catches.back()->start(catchDelay);
}

QCoro::Task<void> AnimeDetailBloc::checkFavorite(
    AnimeCheckFavoriteStatusEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    AnimeDetailState::Changes starting;
    starting.loadingFavorite = true;
    starting.clearErrorFavorite = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<FavoriteStatusModel>> pending = handlerRequest<FavoriteStatusModel>(
        emitter, [repository, event] { return repository->getFavoriteStatus(event.animeId); });
    const DataState<FavoriteStatusModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    changes.loadingFavorite = false;
    if (result.isSuccess()) {
        changes.favorite = result.data().isFavorite;
        changes.favoriteId = result.data().favoriteId;
        changes.updateFavoriteId = true;
    } else {
        changes.clearFavorite = true;
    }
    emitChanges(emitter, changes);
}

QCoro::Task<void> AnimeDetailBloc::addFavorite(
    AnimeAddToFavoriteEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    AnimeDetailState::Changes starting;
    starting.loadingFavorite = true;
    // The error is the last call's: an earlier one kept here would hide a repeated failure.
    starting.clearErrorFavorite = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<FavoriteStatusModel>> pending = handlerRequest<FavoriteStatusModel>(
        emitter, [repository, favorites = m_favorites, event] {
            return animeDetailChangeFavorite(
                repository->addToFavorite(event.animeId), favorites, event.lang);
        });
    const DataState<FavoriteStatusModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    changes.loadingFavorite = false;
    if (result.isFailed()) {
        changes.errorFavorite = result.error();
        emitChanges(emitter, changes);
        co_return;
    }
    changes.favorite = result.data().isFavorite;
    changes.favoriteId = result.data().favoriteId;
    changes.updateFavoriteId = true;
    emitChanges(emitter, changes);
}

QCoro::Task<void> AnimeDetailBloc::removeFavorite(
    AnimeRemoveFromFavoriteEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    AnimeDetailState::Changes starting;
    starting.loadingFavorite = true;
    starting.clearErrorFavorite = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<bool>> pending = handlerRequest<bool>(
        emitter, [repository, favorites = m_favorites, event] {
            return animeDetailChangeFavorite(
                repository->removeFromFavoriteByAnimeId(event.animeId), favorites, event.lang);
        });
    const DataState<bool> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    changes.loadingFavorite = false;
    if (result.isFailed()) {
        changes.errorFavorite = result.error();
        emitChanges(emitter, changes);
        co_return;
    }
    changes.favorite = false;
    changes.updateFavoriteId = true;
    emitChanges(emitter, changes);
}


QCoro::Task<void> AnimeDetailBloc::checkRating(
    AnimeCheckUserRatingEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    AnimeDetailState::Changes starting;
    starting.loadingRating = true;
    starting.clearErrorRating = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<UserRatingStatusModel>> pending = handlerRequest<UserRatingStatusModel>(
        emitter, [repository, event] { return repository->getUserRating(event.animeId); });
    const DataState<UserRatingStatusModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    changes.loadingRating = false;
    if (result.isFailed()) {
        changes.clearRating = true;
        emitChanges(emitter, changes);
        co_return;
    }
    const UserRatingStatusModel &rating = result.data();
    changes.userRating = rating.hasRated ? rating.score : std::nullopt;
    changes.updateUserRating = true;
    changes.animeDetailUp = applyAnimeScore(rating.animeScore);
    emitChanges(emitter, changes);
}

QCoro::Task<void> AnimeDetailBloc::submitRating(
    AnimeSubmitUserRatingEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    AnimeDetailState::Changes starting;
    starting.loadingRating = true;
    starting.clearErrorRating = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<UserRatingStatusModel>> pending = handlerRequest<UserRatingStatusModel>(
        emitter, [repository, event] { return repository->submitUserRating(event.animeId, event.score); });
    const DataState<UserRatingStatusModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    changes.loadingRating = false;
    if (result.isFailed()) {
        changes.errorRating = result.error();
        emitChanges(emitter, changes);
        co_return;
    }
    const UserRatingStatusModel &rating = result.data();
    changes.userRating = rating.score;
    changes.updateUserRating = true;
    changes.animeDetailUp = applyAnimeScore(rating.animeScore ? rating.animeScore : rating.score);
    emitChanges(emitter, changes);
}

QCoro::Task<void> AnimeDetailBloc::removeRating(
    AnimeRemoveUserRatingEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    AnimeDetailState::Changes starting;
    starting.loadingRating = true;
    starting.clearErrorRating = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<UserRatingStatusModel>> pending = handlerRequest<UserRatingStatusModel>(
        emitter, [repository, event] { return repository->removeUserRating(event.animeId); });
    const DataState<UserRatingStatusModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    changes.loadingRating = false;
    if (result.isFailed()) {
        changes.errorRating = result.error();
        emitChanges(emitter, changes);
        co_return;
    }
    changes.clearRating = true;
    changes.animeDetailUp = applyAnimeScore(result.data().animeScore);
    emitChanges(emitter, changes);
}

} // namespace zuvo
