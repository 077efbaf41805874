/*
 * Keeps the signed-in account's profile state and changes it in answer to events, through the
 * profile repository. A handler emits a busy flag, awaits its call, stops if its emitter ended
 * meanwhile, and otherwise emits the outcome. Actions and contact verification end with a fresh
 * read of the profile, while a profile update uses the user its own call returns. A user received
 * this way also sets the completion gate. Signing out ends the running handlers and empties the
 * state, so code after an await must check the emitter before it touches state or gate.
 */
#include "share/account/bloc/profile_bloc.h"

#include "core/auth/profile_completion_gate.h"
#include "core/resource/handler_request.h"
#include "core/session/auth_manager.h"
#include "share/account/data/repository/profile_repository.h"

#include <QDateTime>

namespace zuvo {

// Works on a copy and overwrites just what the changes carry, so a field left out keeps its old
// value. Leaving an optional field out therefore cannot empty it, which is what the clear flags
// are for.
ProfileState ProfileState::copyWith(const ProfileStateChanges &c) const
{
    ProfileState next = *this;
    if (c.loading)
        next.loading = *c.loading;
    if (c.error)
        next.error = c.error;
    if (c.user)
        next.user = c.user;
    if (c.actionLoading)
        next.actionLoading = *c.actionLoading;
    if (c.contactActionLoading)
        next.contactActionLoading = *c.contactActionLoading;
    if (c.actionError)
        next.actionError = c.actionError;
    if (c.pendingContactOtp)
        next.pendingContactOtp = c.pendingContactOtp;
    if (c.avatarsLoading)
        next.avatarsLoading = *c.avatarsLoading;
    if (c.avatarsError)
        next.avatarsError = c.avatarsError;
    if (c.defaultAvatars)
        next.defaultAvatars = *c.defaultAvatars;
    // The clear flags come after the assignments and win over them: changes that carry an error
    // and also set clearError end with no error.
    if (c.clearError)
        next.error.reset();
    if (c.clearActionError)
        next.actionError.reset();
    if (c.clearPendingContactOtp)
        next.pendingContactOtp.reset();
    if (c.clearAvatarsError)
        next.avatarsError.reset();
    return next;
}

ProfileBloc::ProfileBloc(std::shared_ptr<IProfileRepository> repository,
    LoginNotifier *loginNotifier, GateLookup gate, NowSeconds nowSeconds, QObject *parent)
    : Bloc(ProfileState {}, parent)
    , m_repository(std::move(repository))
    , m_loginNotifier(loginNotifier)
    , m_gate(std::move(gate))
    , m_nowSeconds(std::move(nowSeconds))
{
    // The clock counts in seconds since the epoch, the unit in which onContactOtpResend works out
    // its deadline.
    if (!m_nowSeconds)
        m_nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    if (loginNotifier)
        connect(loginNotifier, &LoginNotifier::changed, this, [this] {
            // Only the change to signed out acts here; signing in leaves the state as it is and
            // loads nothing.
            if (m_loginNotifier && !m_loginNotifier->value())
                resetForSignOut();
        });

    // Handlers may overlap, also two for the same kind of event, so a handler cannot assume that
    // the state it saw before an await is still there after it.
    const auto mode = EventTransform::concurrent;
    on<ProfileRequestEvent>(mode, &ProfileBloc::onRequest);
    on<ProfileUpdateEvent>(mode, &ProfileBloc::onUpdateProfile);
    on<ProfileSetDateOfBirthEvent>(mode, &ProfileBloc::onSetDateOfBirth);
    on<ProfileClaimBirthdayGiftEvent>(mode, &ProfileBloc::onClaimBirthdayGift);
    on<ProfileSetAvatarSlugEvent>(mode, &ProfileBloc::onSetAvatarSlug);
    on<ProfileUploadAvatarEvent>(mode, &ProfileBloc::onUploadAvatar);
    on<ProfileLoadDefaultAvatarsEvent>(mode, &ProfileBloc::onLoadDefaultAvatars);
    on<ProfileContactEmailStartEvent>(mode, &ProfileBloc::onContactEmailStart);
    on<ProfileContactPhoneStartEvent>(mode, &ProfileBloc::onContactPhoneStart);
    on<ProfileContactEmailVerifyEvent>(mode, &ProfileBloc::onContactEmailVerify);
    on<ProfileContactPhoneVerifyEvent>(mode, &ProfileBloc::onContactPhoneVerify);
    on<ProfileContactOtpResendEvent>(mode, &ProfileBloc::onContactOtpResend);
}

// Callers waiting on an action are not forgotten: when its handler resumes, it finds the emitter
// ended and calls the completion with the logout error.
void ProfileBloc::resetForSignOut()
{
    // Handlers still running belong to the account that left: their emitters end here, so they
    // emit nothing and set no gate.
    cancelAll();
    setState(ProfileState {});
}

// Merges the changes into the state as it is now, not as it was when the handler began, so fields
// that another handler set during the wait survive. Returns false, with nothing changed, once the
// emitter has ended; a null emitter does not hold the change back.
bool ProfileBloc::emitChanges(const EmitterPtr &emitter, const ProfileStateChanges &changes)
{
    if (emitter && emitter->isDone())
        return false;
    setState(state().copyWith(changes));
    return true;
}

void ProfileBloc::syncCompletionGate(const EmitterPtr &emitter, const UserModel &user)
{
    if (emitter && emitter->isDone())
        return;
    // The gate is looked up at each use. Without a lookup, or when the lookup finds none, the user
    // still reaches the state and just the gate is skipped.
    if (const auto gate = m_gate ? m_gate() : nullptr)
        gate->setValue(user.requiresProfileCompletion);
}

// Reports the end of an action to whoever sent the event; no error means success. Handlers call it
// after their last emit, so the state already shows the outcome when the completion runs.
void ProfileBloc::complete(const ProfileActionCompletion &completion, const EmitterPtr &emitter,
    std::optional<ZuvoException> error)
{
    if (!completion)
        return;
    // Success on an ended emitter is turned into the logout error, because the new state was not
    // kept for this account. This covers an emitter that ends between the handler's own check and
    // this call. An error already given is passed on as it is.
    completion(emitter && emitter->isDone() && !error ? ZuvoException::logout() : std::move(error));
}

QCoro::Task<void> ProfileBloc::onSetDateOfBirth(ProfileSetDateOfBirthEvent e, EmitterPtr emitter)
{
    // This is a plain function that hands back runAction's task, so the event is gone once it
    // returns. The date is therefore copied into the call, and the completion and emitter are
    // moved into the coroutine's own parameters. The other short handlers below do the same.
    ActionCall call = [date = e.dateOfBirth](IProfileRepository &r) { return r.setDateOfBirth(date); };
    return runAction(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onClaimBirthdayGift(
    ProfileClaimBirthdayGiftEvent e, EmitterPtr emitter)
{
    ActionCall call
        = [reward = e.reward](IProfileRepository &r) { return r.claimBirthdayGift(reward); };
    return runAction(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onSetAvatarSlug(ProfileSetAvatarSlugEvent e, EmitterPtr emitter)
{
    ActionCall call = [slug = e.slug](IProfileRepository &r) { return r.setAvatarBySlug(slug); };
    return runAction(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onUploadAvatar(ProfileUploadAvatarEvent e, EmitterPtr emitter)
{
    ActionCall call = [path = e.filePath](IProfileRepository &r) { return r.uploadAvatar(path); };
    return runAction(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onContactEmailStart(
    ProfileContactEmailStartEvent e, EmitterPtr emitter)
{
    ContactStartCall call = [email = e.email](IProfileRepository &r) { return r.emailAddStart(email); };
    return runContactStart(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onContactPhoneStart(
    ProfileContactPhoneStartEvent e, EmitterPtr emitter)
{
    ContactStartCall call = [phone = e.phone, region = e.region](IProfileRepository &r) {
        return r.phoneAddStart(phone, region);
    };
    return runContactStart(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onContactEmailVerify(
    ProfileContactEmailVerifyEvent e, EmitterPtr emitter)
{
    ActionCall call = [code = e.code, token = e.sessionToken](IProfileRepository &r) {
        return r.emailAddVerify(code, token);
    };
    // Goes through runContactVerify rather than runAction, so the contact busy flag is used and
    // the pending code challenge is dropped on success.
    return runContactVerify(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onContactPhoneVerify(
    ProfileContactPhoneVerifyEvent e, EmitterPtr emitter)
{
    ActionCall call = [code = e.code, token = e.sessionToken](IProfileRepository &r) {
        return r.phoneAddVerify(code, token);
    };
    return runContactVerify(std::move(call), std::move(e.completion), std::move(emitter));
}

QCoro::Task<void> ProfileBloc::onRequest(ProfileRequestEvent event, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        // A silent request sets the flag to false instead of leaving it alone, so it shows no
        // loading state while it runs.
        c.loading = !event.silent;
        c.clearError = c.clearActionError = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<DataState<UserModel>> pending = handlerRequest<UserModel>(
        emitter, [repository = m_repository] { return repository->getProfile(); });
    const DataState<UserModel> result = co_await std::move(pending);
    // The account may have signed out during the wait. This event has no completion, so there is
    // nobody to tell.
    if (emitter->isDone())
        co_return;
    ProfileStateChanges c;
    c.loading = false;
    if (result.isSuccess()) {
        // Set before the new state goes out, so whoever reacts to the new user finds the gate
        // already matching it.
        syncCompletionGate(emitter, result.data());
        c.user = result.data();
        c.clearError = true;
    } else {
        // The user is left out of the changes, so a failed reload keeps the profile loaded earlier
        // beside the error.
        c.error = result.error();
    }
    emitChanges(emitter, c);
}

QCoro::Task<void> ProfileBloc::onUpdateProfile(ProfileUpdateEvent event, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        c.actionLoading = true;
        c.clearActionError = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<DataState<UserModel>> pending = handlerRequest<UserModel>(emitter,
        [repository = m_repository, first = event.firstName, last = event.lastName,
            username = event.username] { return repository->updateProfile(first, last, username); });
    const std::optional<DataState<UserModel>> result = co_await std::move(pending);
    // Even a cancelled update calls its completion, or the caller would wait without an answer.
    if (emitter->isDone())
        co_return complete(event.completion, emitter, ZuvoException::logout());
    ProfileStateChanges c;
    c.actionLoading = false;
    std::optional<ZuvoException> outcome;
    if (result->isSuccess()) {
        syncCompletionGate(emitter, result->data());
        c.user = result->data();
        c.clearActionError = true;
        // A full user has just arrived, so the loading flag of a profile request is lowered too.
        c.loading = false;
    } else {
        // The same error goes to the state and to the completion; on success the outcome stays
        // empty.
        outcome = result->error();
        c.actionError = outcome;
    }
    emitChanges(emitter, c);
    complete(event.completion, emitter, std::move(outcome));
}

// Second half of runAction and runContactVerify: their calls return no data, so the profile is
// read again to show the effect. Returns none on success, the read's error on failure, or the
// logout error when the emitter ended during the read.
QCoro::Task<std::optional<ZuvoException>> ProfileBloc::refreshAfterAction(
    bool clearPendingContactOtp, EmitterPtr emitter)
{
    QCoro::Task<DataState<UserModel>> pending = handlerRequest<UserModel>(
        emitter, [repository = m_repository] { return repository->getProfile(); });
    const DataState<UserModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return ZuvoException::logout();
    ProfileStateChanges c;
    // Serves both callers, so it lowers the busy flag of either kind. Neither caller lowers its
    // own flag on success, which keeps it raised from the start of the action to the end of this
    // read.
    c.actionLoading = false;
    c.contactActionLoading = false;
    // Applied whether the read succeeds or fails, because the verification before it has already
    // gone through.
    c.clearPendingContactOtp = clearPendingContactOtp;
    c.loading = false;
    std::optional<ZuvoException> failure;
    if (result.isSuccess()) {
        syncCompletionGate(emitter, result.data());
        c.user = result.data();
        c.clearActionError = true;
    } else {
        failure = result.error();
        c.actionError = failure;
    }
    emitChanges(emitter, c);
    co_return failure;
}

// Shared path of the actions that answer with success or failure alone. A failed call ends here
// with its error and no new read; a successful one goes on to refreshAfterAction, whose result
// becomes the result of the whole action. The caller can thus get an error although the action
// itself succeeded and just the read failed.
QCoro::Task<void> ProfileBloc::runAction(
    ActionCall call, ProfileActionCompletion completion, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        c.actionLoading = true;
        c.clearActionError = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<EmptyDataState> pending = handlerRequest<std::monostate>(
        emitter, [repository = m_repository, call] { return call(*repository); });
    const EmptyDataState result = co_await std::move(pending);
    if (emitter->isDone())
        co_return complete(completion, emitter, ZuvoException::logout());
    if (result.isFailed()) {
        ProfileStateChanges c;
        c.actionLoading = false;
        c.actionError = result.error();
        emitChanges(emitter, c);
        co_return complete(completion, emitter, result.error());
    }
    // Passes false so that a contact verification still waiting for its code survives an unrelated
    // action such as an avatar change.
    std::optional<ZuvoException> refreshFailure = co_await refreshAfterAction(false, emitter);
    complete(completion, emitter, std::move(refreshFailure));
}

QCoro::Task<void> ProfileBloc::onLoadDefaultAvatars(
    ProfileLoadDefaultAvatarsEvent, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        // The avatar list has its own busy flag and error, so loading it disturbs neither the
        // profile nor an action under way. After a failure the list loaded earlier stays.
        c.avatarsLoading = true;
        c.clearAvatarsError = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<DataState<QList<DefaultAvatarModel>>> pending = handlerRequest<
        QList<DefaultAvatarModel>>(emitter, [repository = m_repository] { return repository->getDefaultAvatars(); });
    const DataState<QList<DefaultAvatarModel>> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    ProfileStateChanges c;
    c.avatarsLoading = false;
    if (result.isSuccess()) {
        c.defaultAvatars = result.data();
        c.clearAvatarsError = true;
    } else {
        c.avatarsError = result.error();
    }
    emitChanges(emitter, c);
}

QCoro::Task<void> ProfileBloc::runContactStart(
    ContactStartCall call, ProfileActionCompletion completion, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        c.contactActionLoading = true;
        // The old challenge is dropped before the new call, so a failed start leaves none pending
        // and a code cannot be matched to an earlier address or number.
        c.clearActionError = c.clearPendingContactOtp = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<DataState<OtpChallengeResponse>> pending = handlerRequest<OtpChallengeResponse>(
        emitter, [repository = m_repository, call] { return call(*repository); });
    const DataState<OtpChallengeResponse> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return complete(completion, emitter, ZuvoException::logout());
    ProfileStateChanges c;
    c.contactActionLoading = false;
    std::optional<ZuvoException> outcome;
    if (result.isSuccess()) {
        c.pendingContactOtp = result.data();
        c.clearActionError = true;
    } else {
        outcome = result.error();
        c.actionError = outcome;
    }
    emitChanges(emitter, c);
    complete(completion, emitter, std::move(outcome));
}

QCoro::Task<void> ProfileBloc::runContactVerify(
    ActionCall call, ProfileActionCompletion completion, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        c.contactActionLoading = true;
        // Unlike runContactStart this keeps the pending challenge, so after a refused code the
        // user can try again with the same one.
        c.clearActionError = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<EmptyDataState> pending = handlerRequest<std::monostate>(
        emitter, [repository = m_repository, call] { return call(*repository); });
    const EmptyDataState result = co_await std::move(pending);
    if (emitter->isDone())
        co_return complete(completion, emitter, ZuvoException::logout());
    if (result.isFailed()) {
        ProfileStateChanges c;
        c.contactActionLoading = false;
        c.actionError = result.error();
        emitChanges(emitter, c);
        co_return complete(completion, emitter, result.error());
    }
    // Passes true: the code was accepted, so its challenge is finished.
    std::optional<ZuvoException> refreshFailure = co_await refreshAfterAction(true, emitter);
    complete(completion, emitter, std::move(refreshFailure));
}

QCoro::Task<void> ProfileBloc::onContactOtpResend(
    ProfileContactOtpResendEvent event, EmitterPtr emitter)
{
    {
        ProfileStateChanges c;
        c.contactActionLoading = true;
        c.clearActionError = true;
        emitChanges(emitter, c);
    }
    QCoro::Task<DataState<OtpChallengeResponse>> pending = handlerRequest<OtpChallengeResponse>(
        emitter, [repository = m_repository, token = event.sessionToken] {
            return repository->contactOtpResend(token);
        });
    const DataState<OtpChallengeResponse> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return complete(event.completion, emitter, ZuvoException::logout());
    ProfileStateChanges c;
    c.contactActionLoading = false;
    std::optional<ZuvoException> outcome;
    if (result.isSuccess()) {
        c.pendingContactOtp = result.data();
        c.clearActionError = true;
    } else if (const ZuvoException &error = result.error(); error.isResendCooldown()) {
        // Refused for the cooldown: only the countdown moves, no error is shown.
        std::optional<qint64> deadline = error.resendAvailableUntil;
        // A deadline sent with the error is preferred. Otherwise it is worked out from the wait:
        // at clock 1000 with 30 seconds to go it becomes 1030. With neither, it stays empty.
        if (!deadline && error.resendAvailableIn)
            deadline = m_nowSeconds() + *error.resendAvailableIn;
        // Values missing from the error fall back to those of the current challenge, and without a
        // pending challenge there is no countdown to move. The outcome stays empty on this path,
        // so the completion reports no error for a cooldown.
        if (const auto &challenge = state().pendingContactOtp)
            c.pendingContactOtp = challenge->copyWith(
                error.resendAvailableIn ? error.resendAvailableIn : challenge->resendAvailableIn,
                deadline ? deadline : challenge->resendAvailableUntil);
        c.clearActionError = true;
    } else {
        outcome = error;
        c.actionError = outcome;
    }
    emitChanges(emitter, c);
    complete(event.completion, emitter, std::move(outcome));
}

} // namespace zuvo
