/*
 * Loads the carousel, the rows and today's titles into one HomeState, and mirrors the stored
 * user's avatar into the same state. A load emits twice: once when it starts and once when its
 * three answers are in. Both handlers publish a modified copy of the current state, so what one
 * writes survives the other as long as the copy is taken just before the emit.
 */
#include "features/home/bloc/home_bloc.h"

#include "core/db/hive_boxes.h"
#include "core/db/stored_user.h"
#include "core/resource/handler_request.h"
#include "share/catalogue/data/repository/home_repository.h"

namespace zuvo {

// An empty optional in `changes` keeps the current value, so rows or carousel can be replaced here
// but not removed.
HomeState HomeState::copyWith(bool nextRefreshing, Changes changes) const
{
    HomeState next = *this;
    next.refreshing = nextRefreshing;
    if (changes.loadingUp)
        next.loadingUp = *changes.loadingUp;
    if (changes.clearError)
        next.errorUp.reset();
    else if (changes.errorUp)
        next.errorUp = std::move(changes.errorUp);
    if (changes.sliderUp)
        next.sliderUp = std::move(changes.sliderUp);
    if (changes.animeUp)
        next.animeUp = std::move(changes.animeUp);
    if (changes.todayAiringAnimeUp)
        next.todayAiringAnimeUp = std::move(*changes.todayAiringAnimeUp);
    return next;
}

// Starts from a default state, so whatever isn't copied here is dropped; a new field that must
// outlive a reload needs its own line.
HomeState HomeState::clean() const
{
    HomeState next;
    next.loadingUp = true;
    next.sliderUp = sliderUp;
    next.animeUp = animeUp;
    next.refreshing = true;
    next.avatarUrl = avatarUrl;
    return next;
}

namespace {

// The picture of the stored user under key 0; a box that is not open counts as no user.
std::optional<QString> homeStoredAvatar()
{
    if (const std::optional<UserModel> user = storedUser())
        return user->avatarUrl;
    return std::nullopt;
}

} // namespace

HomeBloc::HomeBloc(std::shared_ptr<IHomeRepository> repository, QObject *parent)
    : Bloc(HomeState {}, parent)
    , m_repository(std::move(repository))
{
    on<HomeGetAnimeEvent>(EventTransform::restartable, &HomeBloc::getAnime);
    on<HomeStoredUserEvent>(EventTransform::concurrent, &HomeBloc::followStoredUser);
}

QCoro::Task<void> HomeBloc::followStoredUser(HomeStoredUserEvent, std::shared_ptr<Emitter> emitter)
{
    // The box may open after the first ask; each ask tries again until it follows.
    try {
        Box *box = &HiveBoxes::userInformation();
        // Asking again with the same box must not connect twice, or one change would be read
        // twice.
        if (box != m_userBox) {
            if (m_userBox)
                disconnect(m_userBox, nullptr, this, nullptr);
            connect(box, &Box::changed, this, [this] { readStoredUser(nullptr); });
            m_userBox = box;
        }
    } catch (const std::exception &) { }
    // The connection reports later changes; this reads the value already there, even when the box
    // was not reachable.
    readStoredUser(emitter);
    co_return;
}

// `emitter` is null when a box change, not an event, causes the read.
void HomeBloc::readStoredUser(const std::shared_ptr<Emitter> &emitter)
{
    HomeState next = state();
    next.avatarUrl = homeStoredAvatar();
    setState(emitter, std::move(next));
}

QCoro::Task<void> HomeBloc::getAnime(HomeGetAnimeEvent event, std::shared_ptr<Emitter> emitter)
{
    const std::shared_ptr<IHomeRepository> repository = m_repository;
    const bool force = event.forceRefresh;
    // Rows on screen stay during a forced refresh; a forced retry after a failed first load has
    // none and goes through clean().
    if (force && state().animeUp) {
        HomeState::Changes refreshing;
        refreshing.clearError = true;
        setState(emitter, state().copyWith(true, refreshing));
    } else {
        setState(emitter, state().clean());
    }

    const QString language = event.languageCode;
    // The three calls run at once.
    auto sliderTask = handlerRequest<QList<AnimeModel>>(
        emitter, [repository, language, force] { return repository->slider(language, force); });
    auto sectionsTask = handlerRequest<AnimeHomeModel>(emitter, [repository, language, force] {
        return repository->fetchHomeSections(language, force);
    });
    auto todayTask = handlerRequest<QList<AnimeModel>>(emitter, [repository, language, force] {
        return repository->fetchAiringDay(language, QString::fromLatin1("today"), force);
    });
    DataState<QList<AnimeModel>> slider = co_await std::move(sliderTask);
    DataState<AnimeHomeModel> sections = co_await std::move(sectionsTask);
    DataState<QList<AnimeModel>> today = co_await std::move(todayTask);
    if (emitter->isDone())
        co_return;

    HomeState::Changes changes;
    changes.loadingUp = false;
    // Today's titles are optional: if they alone fail, the load succeeds and their list stays as
    // the start left it.
    if (slider.isSuccess() && sections.isSuccess()) {
        changes.sliderUp = slider.data();
        changes.animeUp = sections.data();
        if (today.isSuccess())
            changes.todayAiringAnimeUp = today.data();
    } else {
        changes.errorUp = slider.isFailed() ? slider.error() : sections.error();
    }
    // Reads state() afresh, so an avatar changed during the awaits is kept.
    setState(emitter, state().copyWith(false, changes));
}

} // namespace zuvo
