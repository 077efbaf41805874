/*
 * Loads one anime's record and keeps the viewer's favourite and rating beside it in a single
 * state. A successful load stores the record, queues the favourite and rating checks, and starts a
 * timer for the offline copy. The checks and the viewer's changes share requestPart, which marks
 * its half as loading, runs the call and folds the answer in. New states are made with copyWith
 * from the current one, so answers that overlap build on each other. Accepted favourite changes
 * are also passed on to the shared favourites list.
 */
#include "features/anime_detail/bloc/anime_detail_bloc.h"

#include "core/resource/handler_request.h"
#include "core/utils/clock.h"
#include "core/utils/detach.h"
#include "features/anime_detail/data/repository/anime_detail_repository.h"
#include "share/favorites/bloc/favorite_bloc.h"

#include <QDebug>

namespace zuvo {

// Fields left out of the changes keep their value, except loadingUp, which falls back to false.
// That is how the result of a load ends the loading state without saying so.
AnimeDetailState AnimeDetailState::copyWith(Changes changes) const
{
    AnimeDetailState next = *this;
    if (changes.animeDetailUp)
        next.animeDetailUp = std::move(changes.animeDetailUp);
    next.loadingUp = changes.loadingUp.value_or(false);
    if (changes.errorUp)
        next.errorUp = std::move(changes.errorUp);
    // Clearing wins over new values given in the same change.
    if (changes.clearFavorite) {
        next.favorite = false;
        next.favoriteId.reset();
    } else {
        if (changes.favorite)
            next.favorite = *changes.favorite;
        // An empty id is a real value here, so a separate flag says whether to write it. The flag
        // with no id erases the old one.
        if (changes.updateFavoriteId)
            next.favoriteId = changes.favoriteId;
    }
    if (changes.loadingFavorite)
        next.loadingFavorite = *changes.loadingFavorite;
    if (changes.clearErrorFavorite)
        next.errorFavorite.reset();
    else if (changes.errorFavorite)
        next.errorFavorite = std::move(changes.errorFavorite);
    // The same scheme as for the favourite id: updateUserRating with an empty rating means the
    // viewer has not rated.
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
    // The list is looked up at the time of the change, and having none is allowed. A list that
    // does not know of a login yet is sent the login event instead of a refresh.
    const std::shared_ptr<FavoriteBloc> favorites = lookup ? lookup() : nullptr;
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
    // The refresh is part of the call itself and uses nothing of the detail bloc. Placed after the
    // wait in requestPart it would be skipped once the emitter is done.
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
    // A newer load supersedes the running one (after a language switch, say).
    on<AnimeDetailRequestEvent>(EventTransform::restartable, &AnimeDetailBloc::request);
    // Concurrent handling lets the favourite and rating calls run side by side without one
    // cancelling the other.
    on<AnimeCheckFavoriteStatusEvent>(EventTransform::concurrent, &AnimeDetailBloc::checkFavorite);
    on<AnimeAddToFavoriteEvent>(EventTransform::concurrent, &AnimeDetailBloc::addFavorite);
    on<AnimeRemoveFromFavoriteEvent>(EventTransform::concurrent, &AnimeDetailBloc::removeFavorite);
    on<AnimeCheckUserRatingEvent>(EventTransform::concurrent, &AnimeDetailBloc::checkRating);
    on<AnimeSubmitUserRatingEvent>(EventTransform::concurrent, &AnimeDetailBloc::submitRating);
    on<AnimeRemoveUserRatingEvent>(EventTransform::concurrent, &AnimeDetailBloc::removeRating);
    // Closing drops the timers still waiting; their callback tests for a closed bloc as well.
    connect(this, &BlocBase::closed, this, [this] { m_catches.clear(); });
}

AnimeDetailBloc::~AnimeDetailBloc() = default;

void AnimeDetailBloc::emitChanges(
    const std::shared_ptr<Emitter> &emitter, AnimeDetailState::Changes changes)
{
    // The state is read at the moment of emitting, not when the call began, so an answer that
    // arrived in between is not overwritten.
    setState(emitter, state().copyWith(std::move(changes)));
}

// Without a new score the record is returned as it is. Without a record the result is empty, which
// copyWith takes as no change.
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
    // Asking again for the record already held, as a language switch does, shows no loading state
    // and keeps the favourite and rating. For another id both are cleared first, so the new page
    // does not start with the old anime's heart and score.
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
    // An earlier record is left in the state beside the error.
    if (result.isFailed()) {
        changes.errorUp = result.error();
        setState(emitter, state().copyWith(changes));
        co_return;
    }
    changes.animeDetailUp = result.data();
    setState(emitter, state().copyWith(changes));
    // The checks come after the record is stored, because the rating answer also writes the
    // average score into it.
    add(AnimeCheckFavoriteStatusEvent { event.id });
    add(AnimeCheckUserRatingEvent { event.id });
    scheduleDetailCatch(event.id);
}

// Saves the offline copy once catchDelay has passed. The repository is held by the callback, while
// the bloc is watched weakly, so a waiting timer does not rely on the bloc still being there.
void AnimeDetailBloc::scheduleDetailCatch(const QString &id)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    QPointer<AnimeDetailBloc> self(this);
    m_catches.push_back(m_clock->createTimer(false, [self, repository, id] {
        if (!self || self->isClosed())
            return;
        // The repository and id are passed as parameters, which a coroutine copies into its own
        // frame. Captures would belong to the temporary lambda and be gone after the first
        // suspension. A failure is just logged, as the page does not depend on this copy.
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

// Shared course of the favourite and rating calls. The part picks which half of the state is
// touched, call does the work, and apply turns a good answer into changes. clearOnFailure
// separates checks from changes made by the viewer.
template <typename T>
QCoro::Task<void> AnimeDetailBloc::requestPart(std::shared_ptr<Emitter> emitter,
    AnimeDetailPart part, std::function<QCoro::Task<DataState<T>>()> call,
    std::function<void(const T &, AnimeDetailState::Changes &)> apply, bool clearOnFailure)
{
    const bool favorite = part == AnimeDetailPart::favorite;
    AnimeDetailState::Changes starting;
    (favorite ? starting.loadingFavorite : starting.loadingRating) = true;
    // The error is the last call's: an earlier one kept here would hide a repeated failure.
    (favorite ? starting.clearErrorFavorite : starting.clearErrorRating) = true;
    emitChanges(emitter, starting);
    QCoro::Task<DataState<T>> pending = handlerRequest<T>(emitter, std::move(call));
    const DataState<T> result = co_await std::move(pending);
    // Once the emitter is done the answer is dropped and apply does not run.
    if (emitter->isDone())
        co_return;
    AnimeDetailState::Changes changes;
    (favorite ? changes.loadingFavorite : changes.loadingRating) = false;
    // A failed check resets its half and stores no error, so the viewer is not told. A failed add,
    // submit or removal keeps the value shown before and stores the error for the page to report.
    if (result.isSuccess())
        apply(result.data(), changes);
    else if (clearOnFailure)
        (favorite ? changes.clearFavorite : changes.clearRating) = true;
    else
        (favorite ? changes.errorFavorite : changes.errorRating) = result.error();
    emitChanges(emitter, changes);
}

namespace {

void animeDetailApplyFavorite(const FavoriteStatusModel &status, AnimeDetailState::Changes &changes)
{
    changes.favorite = status.isFavorite;
    changes.favoriteId = status.favoriteId;
    // Set even when the answer has no id, so an id from an earlier answer does not linger.
    changes.updateFavoriteId = true;
}

} // namespace

QCoro::Task<void> AnimeDetailBloc::checkFavorite(
    AnimeCheckFavoriteStatusEvent event, std::shared_ptr<Emitter> emitter)
{
    // This function returns while the call is still pending, so the lambda holds its own copies of
    // the repository and the event.
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    return requestPart<FavoriteStatusModel>(
        std::move(emitter), AnimeDetailPart::favorite,
        [repository, event] { return repository->getFavoriteStatus(event.animeId); },
        animeDetailApplyFavorite, true);
}

// The heart is not switched ahead of the answer: favourite and id are written from the status the
// service returns, and a failure leaves them as they were.
QCoro::Task<void> AnimeDetailBloc::addFavorite(
    AnimeAddToFavoriteEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    return requestPart<FavoriteStatusModel>(
        std::move(emitter), AnimeDetailPart::favorite,
        [repository, favorites = m_favorites, event] {
            return animeDetailChangeFavorite(
                repository->addToFavorite(event.animeId), favorites, event.lang);
        },
        animeDetailApplyFavorite, false);
}

QCoro::Task<void> AnimeDetailBloc::removeFavorite(
    AnimeRemoveFromFavoriteEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    return requestPart<bool>(
        std::move(emitter), AnimeDetailPart::favorite,
        [repository, favorites = m_favorites, event] {
            return animeDetailChangeFavorite(
                repository->removeFromFavoriteByAnimeId(event.animeId), favorites, event.lang);
        },
        [](const bool &, AnimeDetailState::Changes &changes) {
            changes.favorite = false;
            changes.updateFavoriteId = true;
        },
        false);
}

QCoro::Task<void> AnimeDetailBloc::checkRating(
    AnimeCheckUserRatingEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    return requestPart<UserRatingStatusModel>(
        std::move(emitter), AnimeDetailPart::rating,
        [repository, event] { return repository->getUserRating(event.animeId); },
        [this](const UserRatingStatusModel &rating, AnimeDetailState::Changes &changes) {
            // A score that comes with hasRated false is ignored.
            changes.userRating = rating.hasRated ? rating.score : std::nullopt;
            changes.updateUserRating = true;
            changes.animeDetailUp = applyAnimeScore(rating.animeScore);
        },
        true);
}

QCoro::Task<void> AnimeDetailBloc::submitRating(
    AnimeSubmitUserRatingEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    return requestPart<UserRatingStatusModel>(
        std::move(emitter), AnimeDetailPart::rating,
        [repository, event] { return repository->submitUserRating(event.animeId, event.score); },
        [this](const UserRatingStatusModel &rating, AnimeDetailState::Changes &changes) {
            changes.userRating = rating.score;
            changes.updateUserRating = true;
            // If the answer has no average, the viewer's own score stands in for it: a score of 8
            // alone shows 8, while 8 with an average of 7.4 shows 7.4.
            changes.animeDetailUp
                = applyAnimeScore(rating.animeScore ? rating.animeScore : rating.score);
        },
        false);
}

QCoro::Task<void> AnimeDetailBloc::removeRating(
    AnimeRemoveUserRatingEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IAnimeDetailRepository> repository = m_repository;
    return requestPart<UserRatingStatusModel>(
        std::move(emitter), AnimeDetailPart::rating,
        [repository, event] { return repository->removeUserRating(event.animeId); },
        [this](const UserRatingStatusModel &rating, AnimeDetailState::Changes &changes) {
            // The viewer's rating goes whatever the answer holds. The average changes if a new one
            // was sent, otherwise the record stays as it is.
            changes.clearRating = true;
            changes.animeDetailUp = applyAnimeScore(rating.animeScore);
        },
        false);
}

} // namespace zuvo
