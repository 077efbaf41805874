/*
 * Loads the titles of one airing day and keeps the state the screen shows. Both events first
 * publish a loading state with the chosen day and no error, then hand over to fetch(), which waits
 * for the repository and publishes titles or an error. Requests may overlap, so fetch() compares
 * its day with the selected one before it touches the list.
 */
#include "features/airing_schedule/bloc/airing_schedule_bloc.h"

#include "core/resource/handler_request.h"
#include "share/catalogue/data/model/airing_day_utils.h"
#include "share/catalogue/data/repository/home_repository.h"

namespace zuvo {

// A field left unset in changes keeps its old value, while loadingList must be stated on each
// call. Clearing the error wins over setting one when both are given.
AiringScheduleState AiringScheduleState::copyWith(bool nextLoadingList, Changes changes) const
{
    AiringScheduleState next = *this;
    next.loadingList = nextLoadingList;
    if (changes.loading)
        next.loading = *changes.loading;
    if (changes.selectedAiringDay)
        next.selectedAiringDay = std::move(*changes.selectedAiringDay);
    if (changes.animeUp)
        next.anime = std::move(*changes.animeUp);
    if (changes.clearError)
        next.error.reset();
    else if (changes.errorUp)
        next.error = std::move(changes.errorUp);
    return next;
}

AiringScheduleState AiringScheduleState::initial()
{
    AiringScheduleState state;
    state.selectedAiringDay = AiringDayUtils::currentApiDay();
    return state;
}

AiringScheduleBloc::AiringScheduleBloc(std::shared_ptr<IHomeRepository> repository, QObject *parent)
    : Bloc(AiringScheduleState::initial(), parent)
    , m_repository(std::move(repository))
{
    on<AiringScheduleLoadEvent>(EventTransform::concurrent, &AiringScheduleBloc::load);
    on<AiringScheduleSelectDayEvent>(EventTransform::concurrent, &AiringScheduleBloc::selectDay);
}

QCoro::Task<void> AiringScheduleBloc::load(
    AiringScheduleLoadEvent event, std::shared_ptr<Emitter> emitter)
{
    // Read once, so the day selected and the day requested agree even if midnight passes in
    // between.
    const QString today = AiringDayUtils::currentApiDay();
    AiringScheduleState::Changes starting;
    starting.loading = true;
    starting.selectedAiringDay = today;
    starting.clearError = true;
    setState(emitter, state().copyWith(true, starting));
    co_await fetch(event.languageCode, today, true, emitter);
}

QCoro::Task<void> AiringScheduleBloc::selectDay(
    AiringScheduleSelectDayEvent event, std::shared_ptr<Emitter> emitter)
{
    const AiringScheduleState &current = state();
    // A tap on the day already shown does nothing while the screen is idle.
    if (event.day == current.selectedAiringDay && !current.loadingList && !current.error)
        co_return;
    AiringScheduleState::Changes starting;
    starting.selectedAiringDay = event.day;
    starting.clearError = true;
    setState(emitter, current.copyWith(true, starting));
    co_await fetch(event.languageCode, event.day, false, emitter);
}

// The arguments are taken by value because the body resumes after a wait, when a referenced
// argument could be gone.
QCoro::Task<void> AiringScheduleBloc::fetch(
    QString language, QString day, bool firstLoad, std::shared_ptr<Emitter> emitter)
{
    // The request holds its own share of the repository, so it does not reach it through the bloc.
    QCoro::Task<DataState<QList<AnimeModel>>> pending = handlerRequest<QList<AnimeModel>>(
        emitter, [repository = m_repository, language, day] {
            return repository->fetchAiringDay(language, day);
        });
    DataState<QList<AnimeModel>> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    AiringScheduleState::Changes changes;
    // Only load() raises this flag, so only its request lowers it, even when its titles are no
    // longer wanted.
    if (firstLoad)
        changes.loading = false;
    // If Monday is requested and Tuesday is chosen before the answer, Monday's result stops here
    // and loadingList stays as Tuesday's request left it.
    if (day != state().selectedAiringDay) {
        // Another day was chosen meanwhile: its own request settles the list.
        if (firstLoad)
            setState(emitter, state().copyWith(state().loadingList, changes));
        co_return;
    }
    if (result.isSuccess()) {
        changes.animeUp = result.data();
    } else {
        // Emptied on failure, so the titles of the day shown before do not remain under the failed
        // one.
        changes.animeUp = QList<AnimeModel> {};
        changes.errorUp = result.error();
    }
    setState(emitter, state().copyWith(false, changes));
}

} // namespace zuvo
