/*
 * Runs the splash version check and publishes its progress as successive states. An event first
 * emits a loading state without an error, then awaits the repository, then emits either the
 * answer's fields or the error. Both emissions go through copyWith, so fields that a step doesn't
 * set carry over from the state current at that moment.
 */
#include "features/splash/bloc/splash_bloc.h"

#include "core/resource/handler_request.h"
#include "features/splash/data/repository/splash_repository.h"
#include "share/platform_service/platform_service.h"

namespace zuvo {

SplashState SplashState::copyWith(bool nextLoading, Changes changes) const
{
    SplashState next = *this;
    next.loading = nextLoading;
    // clearError wins over a given error; with neither, the old error stays.
    if (changes.clearError)
        next.error.reset();
    else if (changes.error)
        next.error = std::move(changes.error);
    // An empty optional means "keep", so a copy can replace a version but cannot reset it to none.
    if (changes.forceVersion)
        next.forceVersion = std::move(changes.forceVersion);
    if (changes.flexibleVersion)
        next.flexibleVersion = std::move(changes.flexibleVersion);
    if (changes.stableNotes)
        next.stableNotes = std::move(*changes.stableNotes);
    if (changes.latestNotes)
        next.latestNotes = std::move(*changes.latestNotes);
    if (changes.forceUpdate)
        next.forceUpdate = *changes.forceUpdate;
    if (changes.flexibleUpdate)
        next.flexibleUpdate = *changes.flexibleUpdate;
    return next;
}

SplashBloc::SplashBloc(AppVersionInfo packageInfo, std::shared_ptr<ISplashRepository> repository,
    std::shared_ptr<IPlatformService> platformService, QObject *parent)
    : Bloc(SplashState {}, parent)
    , m_packageInfo(std::move(packageInfo))
    , m_repository(std::move(repository))
    , m_platformService(std::move(platformService))
{
    on<SplashCheckVersionEvent>(EventTransform::concurrent, &SplashBloc::checkWindowsVersion);
}

QCoro::Task<void> SplashBloc::checkWindowsVersion(
    SplashCheckVersionEvent event, std::shared_ptr<Emitter> emitter)
{
    // The local copy keeps the repository alive while the coroutine is suspended, and the lambda
    // captures values instead of this.
    const std::shared_ptr<ISplashRepository> repository = m_repository;
    SplashState::Changes starting;
    starting.clearError = true;
    setState(emitter, state().copyWith(true, starting));
    const QString version = m_packageInfo.version;
    QCoro::Task<DataState<VersionCheckModel>> pending = handlerRequest<VersionCheckModel>(
        emitter, [repository, version, language = event.languageCode] {
            return repository->checkWindowsVersion(version, language);
        });
    DataState<VersionCheckModel> result = co_await std::move(pending);
    // The emitter may have finished during the wait; in that case the state is neither read nor
    // changed.
    if (emitter->isDone())
        co_return;
    SplashState::Changes changes;
    if (result.isSuccess()) {
        const VersionCheckModel &answer = result.data();
        changes.forceVersion = answer.stable.version;
        changes.stableNotes = answer.stable.notes;
        changes.flexibleVersion = answer.latest.version;
        changes.latestNotes = answer.latest.notes;
        changes.forceUpdate = answer.forceUpdate;
        changes.flexibleUpdate = answer.flexibleUpdate;
    } else {
        // Only the error is set, so earlier results survive. If a first check gave forceUpdate
        // true and a second fails, the state has loading false, the new error and forceUpdate
        // still true.
        changes.error = result.error();
    }
    setState(emitter, state().copyWith(false, changes));
}

} // namespace zuvo
