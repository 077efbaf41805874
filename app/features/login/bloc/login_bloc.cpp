/*
 * Runs the sign-in card's requests and turns their outcomes into states. A request handler first
 * emits a loading state, then awaits a repository call wrapped by loginRequest and bounded, and
 * last emits either a failure or the success fields. States pass through emitChanges and copyWith,
 * where the loading action resets unless named, so a closing state ends the busy phase without
 * saying so. Code starts from a phone number and from a channel choice share applyOtpStartResult,
 * and both code checks share verifyOtp. uiMode and previousUiMode carry the way between the card's
 * pages and back.
 */
#include "features/login/bloc/login_bloc.h"

#include "core/network/http_types.h"
#include "core/resource/handler_request.h"
#include "features/login/data/repository/login_repository.h"
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QTimer>

namespace zuvo {

LoginState LoginState::copyWith(const LoginStateChanges &c) const
{
    LoginState next = *this;
    next.loadingAction = c.loadingAction.value_or(LoginLoadingAction::none);
    // clearError wins over an error named in the same change.
    next.error = c.clearError ? std::nullopt : c.error;
    // The test is for presence, not for the value, so a named false is applied too.
    if (c.loginSuccess)
        next.loginSuccess = c.loginSuccess;
    if (c.signUpSuccess)
        next.signUpSuccess = c.signUpSuccess;
    if (c.uiMode)
        next.uiMode = *c.uiMode;
    if (c.previousUiMode)
        next.previousUiMode = c.previousUiMode;
    if (c.otpChallenge)
        next.otpChallenge = c.otpChallenge;
    if (c.channelOptions)
        next.channelOptions = *c.channelOptions;
    if (c.channelChoiceIdentifier)
        next.channelChoiceIdentifier = c.channelChoiceIdentifier;
    if (c.channelChoiceRegion)
        next.channelChoiceRegion = c.channelChoiceRegion;
    // The clears run after the assignments: a change that both names a challenge and clears it
    // ends without one.
    if (c.clearOtpChallenge)
        next.otpChallenge.reset();
    if (c.clearChannelChoice) {
        next.channelOptions.clear();
        next.channelChoiceIdentifier.reset();
        next.channelChoiceRegion.reset();
    }
    return next;
}

// What a code start answered, with the values the channel choice needs.
struct OtpStartOutcome
{
    DataState<AuthFlowResult> result;
    QString identifier;
    QString region;
    // Becomes previousUiMode when a challenge comes back, so it is the page that clearing the code
    // returns to.
    LoginUiMode returnMode;
};

namespace {

// The token is made by bounded; a call has to pass it on to the repository, or the bound aborts
// nothing.
template <typename T>
using RepositoryCall
    = std::function<QCoro::Task<DataState<T>>(ILoginRepository &, std::shared_ptr<CancelToken>)>;

// Runs a repository call under the bound. When the bound passes first the request is aborted
// and the call's failure becomes the time-out; a reply already in hand goes on to be stored.
// A thrown exception comes back as a failed state, so handlers only look at the state.
template <typename T>
QCoro::Task<DataState<T>> bounded(std::shared_ptr<ILoginRepository> repository,
    std::chrono::milliseconds bound, RepositoryCall<T> call)
{
    auto token = std::make_shared<CancelToken>();
    QTimer timer;
    timer.setSingleShot(true);
    // The token is the receiver of the connection, and the coroutine frame holds both it and the
    // timer until the call has ended.
    QObject::connect(&timer, &QTimer::timeout, token.get(), &CancelToken::cancel);
    timer.start(bound);
    // Kept for later instead of being answered inside the catch, so the timer is stopped on both
    // paths before the answer is chosen.
    std::exception_ptr thrown;
    std::optional<DataState<T>> result;
    try {
        // The call is made inside the try, so an exception thrown before any task is returned is
        // caught like one thrown while waiting.
        QCoro::Task<DataState<T>> pending = call(*repository, token);
        result = co_await std::move(pending);
    } catch (...) {
        thrown = std::current_exception();
    }
    timer.stop();
    // After an exception result is empty, so this return has to come before the reads of result
    // below.
    if (thrown)
        co_return DataState<T>::failure(ZuvoException::toZuvoException(thrown));
    // All three conditions are needed. With a bound of 30 s, a call that fails as cancelled after
    // the timer fired becomes a time-out; one that still succeeds keeps its success, and a failure
    // of another kind keeps its own error.
    if (token->isCancelled() && result->isFailed() && result->error().isCancelled())
        co_return DataState<T>::failure(LoginBloc::timeoutError());
    DataState<T> answer = *result;
    co_return answer;
}

// The bounded call as a handler's request. Only the bound aborts it: a sign-in the user sent
// still completes and is stored when the card closed meanwhile; the handler ends at once.
template <typename T>
QCoro::Task<DataState<T>> loginRequest(const std::shared_ptr<Emitter> &emitter,
    std::shared_ptr<ILoginRepository> repository, std::chrono::milliseconds bound,
    RepositoryCall<T> call)
{
    // The lambda owns the repository pointer and the call, so a running request does not reach
    // back into the bloc for them.
    return handlerRequest<T>(emitter, [repository = std::move(repository), bound, call = std::move(call)] {
        return bounded<T>(repository, bound, call);
    });
}

} // namespace

LoginBloc::LoginBloc(std::shared_ptr<ILoginRepository> repository,
    std::chrono::milliseconds requestBound, NowSeconds nowSeconds, QObject *parent)
    : Bloc(LoginState {}, parent)
    , m_repository(std::move(repository))
    , m_requestBound(requestBound)
    , m_nowSeconds(std::move(nowSeconds))
{
    // The default argument is an empty function, and calling that would throw, so the system clock
    // takes its place.
    if (!m_nowSeconds)
        m_nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    // Every kind runs as it comes: the two drops look at the state's running request.
    const auto mode = EventTransform::concurrent;
    // Since handlers overlap, one may find the state changed by another when its reply arrives.
    on<SetLoginUiModeEvent>(mode, &LoginBloc::onSetUiMode);
    on<ClearOtpChallengeEvent>(mode, &LoginBloc::onClearOtp);
    on<LoginWithPasswordEvent>(mode, &LoginBloc::onPasswordLogin);
    on<LoginPhoneOtpStartEvent>(mode, &LoginBloc::onPhoneOtpStart);
    on<LoginOtpChannelChoiceEvent>(mode, &LoginBloc::onChannelChoice);
    on<LoginOtpVerifyEvent>(mode, &LoginBloc::onLoginOtpVerify);
    on<RegisterOtpVerifyEvent>(mode, &LoginBloc::onRegisterOtpVerify);
    on<OtpResendEvent>(mode, &LoginBloc::onOtpResend);
    on<SignUpEvent>(mode, &LoginBloc::onSignUp);
}

ZuvoException LoginBloc::timeoutError()
{
    return ZuvoException::fromTexts(&AppLocalizations::errorRequestTimedOutInApp);
}

// Borrows the repository's missing-tokens error, so both failures are reported alike.
ZuvoException LoginBloc::requestFailedError()
{
    return LoginRepositoryIMPL::missingTokensError();
}

// The handlers' single way to set the state. The copy starts from the state of this moment, not
// from the one the handler began with, so fields changed during a request survive unless they are
// named or reset by copyWith. A null emitter is accepted and counts as open.
void LoginBloc::emitChanges(const EmitterPtr &emitter, const LoginStateChanges &changes)
{
    // States of a handler whose holder was closed are discarded.
    if (emitter && emitter->isDone())
        return;
    setState(state().copyWith(changes));
}

// Leaves uiMode, the challenge and the channel options unnamed, so the card stays on its page with
// its data and the user can try again.
void LoginBloc::emitFailure(const EmitterPtr &emitter, std::optional<ZuvoException> error)
{
    LoginStateChanges c;
    c.loadingAction = LoginLoadingAction::none;
    c.error = error ? std::move(error) : requestFailedError();
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onSetUiMode(SetLoginUiModeEvent event, EmitterPtr emitter)
{
    LoginStateChanges c;
    c.uiMode = event.mode;
    // Read before the new state is set, so it is the page being left: going from emailUsername to
    // phone stores emailUsername.
    c.previousUiMode = state().uiMode;
    c.clearOtpChallenge = c.clearChannelChoice = c.clearError = true;
    emitChanges(emitter, c);
    co_return;
}

QCoro::Task<void> LoginBloc::onClearOtp(ClearOtpChallengeEvent, EmitterPtr emitter)
{
    LoginStateChanges c;
    // Goes back one step. From otpVerify with phone remembered, the first clear shows phone; the
    // next line resets the memory, so a second clear shows emailUsername.
    c.uiMode = state().previousUiMode.value_or(LoginUiMode::emailUsername);
    c.previousUiMode = LoginUiMode::emailUsername;
    c.clearOtpChallenge = c.clearChannelChoice = c.clearError = true;
    emitChanges(emitter, c);
    co_return;
}

QCoro::Task<void> LoginBloc::onPasswordLogin(LoginWithPasswordEvent event, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::password;
        // Lowered before the request, so a true from an earlier sign-in does not remain while this
        // one runs or after it fails.
        c.loginSuccess = false;
        c.clearError = c.clearOtpChallenge = true;
        emitChanges(emitter, c);
    }
    // The event is captured by value because the request can go on after this handler has ended.
    RepositoryCall<LoginModel> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.loginWithPassword(event.identifier, event.password, token);
          };
    QCoro::Task<DataState<LoginModel>> pending
        = loginRequest<LoginModel>(emitter, m_repository, m_requestBound, std::move(call));
    const DataState<LoginModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isFailed())
        co_return emitFailure(emitter, result.error());
    LoginStateChanges c;
    c.loginSuccess = true;
    c.clearError = true;
    emitChanges(emitter, c);
}

// Sorts a code start into four endings: a failure, a channel to pick, a code to enter, or a
// finished sign-in. Both start handlers come through here, so a change affects the two alike.
void LoginBloc::applyOtpStartResult(const EmitterPtr &emitter, const OtpStartOutcome &outcome)
{
    if (outcome.result.isFailed())
        return emitFailure(emitter, outcome.result.error());
    const AuthFlowResult &flow = outcome.result.data();
    LoginStateChanges c;
    c.clearError = true;
    if (const auto *challenge = std::get_if<AuthFlowOtpChallenge>(&flow)) {
        c.previousUiMode = outcome.returnMode;
        // A channel has to be picked first. The identifier and region are stored beside the
        // options so that the choice can be sent for the same account, and an older challenge is
        // removed because no code can be entered yet.
        if (challenge->challenge.needsChannelChoice) {
            c.uiMode = LoginUiMode::channelChoice;
            c.channelOptions = challenge->challenge.options;
            c.channelChoiceIdentifier = outcome.identifier;
            c.channelChoiceRegion = outcome.region;
            c.clearOtpChallenge = true;
        } else {
            c.uiMode = LoginUiMode::otpVerify;
            c.otpChallenge = challenge->challenge;
            // The options have served their purpose once there is a challenge to verify.
            c.clearChannelChoice = true;
        }
    } else {
        // Any answer that is not a challenge counts as signed in, with no code asked for.
        c.loginSuccess = true;
        c.clearOtpChallenge = true;
        c.uiMode = LoginUiMode::emailUsername;
    }
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onPhoneOtpStart(LoginPhoneOtpStartEvent event, EmitterPtr emitter)
{
    // A repeated start is dropped while one is running; without this check the concurrent mode
    // would send both. It looks for this kind only, so a start during another kind of request
    // still runs.
    if (state().loadingAction == LoginLoadingAction::phoneOtp)
        co_return;
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::phoneOtp;
        c.loginSuccess = false;
        c.clearError = true;
        c.previousUiMode = LoginUiMode::phone;
        emitChanges(emitter, c);
    }
    const QString region = QString::fromLatin1("+98");
    RepositoryCall<AuthFlowResult> call
        = [event, region](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              // No channel is chosen yet; onChannelChoice makes the same call again with one.
              return repository.loginOtpStart(event.phone, region, std::nullopt, token);
          };
    QCoro::Task<DataState<AuthFlowResult>> pending
        = loginRequest<AuthFlowResult>(emitter, m_repository, m_requestBound, std::move(call));
    const DataState<AuthFlowResult> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    // The phone and region travel with the result because applyOtpStartResult stores them if a
    // channel is needed.
    const OtpStartOutcome outcome { result, event.phone, region, LoginUiMode::phone };
    applyOtpStartResult(emitter, outcome);
}

QCoro::Task<void> LoginBloc::onChannelChoice(LoginOtpChannelChoiceEvent event, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::channelChoice;
        c.clearError = true;
        emitChanges(emitter, c);
    }
    RepositoryCall<AuthFlowResult> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.loginOtpStart(event.identifier, event.region, event.channel, token);
          };
    QCoro::Task<DataState<AuthFlowResult>> pending
        = loginRequest<AuthFlowResult>(emitter, m_repository, m_requestBound, std::move(call));
    const DataState<AuthFlowResult> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    // Keeps the way back across the extra page. A start from phone stores phone as previousUiMode
    // and shows channelChoice; after the choice, phone is read here and stored again with
    // otpVerify, so clearing the code leads to phone and not to channelChoice.
    const LoginUiMode returnMode
        = state().previousUiMode.value_or(LoginUiMode::emailUsername);
    const OtpStartOutcome outcome { result, event.identifier, event.region, returnMode };
    applyOtpStartResult(emitter, outcome);
}

QCoro::Task<void> LoginBloc::onLoginOtpVerify(LoginOtpVerifyEvent event, EmitterPtr emitter)
{
    // The strings are moved into by-value parameters, so the verifyOtp coroutine owns them; its
    // task is returned directly, without a second coroutine around it.
    return verifyOtp(std::move(event.sessionToken), std::move(event.code), false, std::move(emitter));
}

QCoro::Task<void> LoginBloc::onRegisterOtpVerify(RegisterOtpVerifyEvent event, EmitterPtr emitter)
{
    return verifyOtp(std::move(event.sessionToken), std::move(event.code), true, std::move(emitter));
}

// Checks a code for both sign-in and registration. The flag picks the repository call and decides
// whether signUpSuccess is raised as well.
QCoro::Task<void> LoginBloc::verifyOtp(
    QString sessionToken, QString code, bool registration, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::otpVerify;
        c.loginSuccess = false;
        c.clearError = true;
        emitChanges(emitter, c);
    }
    RepositoryCall<LoginModel> call
        = [sessionToken, code, registration](
              ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              // Both calls take the code first and the session token second, the reverse of this
              // method's own parameters; all are QString, so the compiler would not notice a swap.
              return registration ? repository.registerVerify(code, sessionToken, token)
                                  : repository.loginOtpVerify(code, sessionToken, token);
          };
    QCoro::Task<DataState<LoginModel>> pending
        = loginRequest<LoginModel>(emitter, m_repository, m_requestBound, std::move(call));
    const DataState<LoginModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isFailed())
        co_return emitFailure(emitter, result.error());
    LoginStateChanges c;
    c.loginSuccess = true;
    // For a plain sign-in the field stays unnamed and keeps its earlier value.
    if (registration)
        c.signUpSuccess = true;
    // The used challenge goes only on success. A failed check returned above with the challenge
    // and page kept, so another code can be entered.
    c.clearError = c.clearOtpChallenge = true;
    c.uiMode = LoginUiMode::emailUsername;
    emitChanges(emitter, c);
}

// A cooldown is not shown as an error: it updates the waiting time on the challenge and keeps the
// code page open. Other failures take the normal path.
void LoginBloc::emitOtpResendFailure(const EmitterPtr &emitter, const ZuvoException &error)
{
    if (!error.isResendCooldown())
        return emitFailure(emitter, error);
    // An absolute deadline from the error is preferred. Otherwise it is computed from the clock:
    // at second 1000 with 30 seconds to wait, the deadline is 1030.
    std::optional<qint64> deadline = error.resendAvailableUntil;
    if (!deadline && error.resendAvailableIn)
        deadline = m_nowSeconds() + *error.resendAvailableIn;
    LoginStateChanges c;
    c.clearError = true;
    c.uiMode = LoginUiMode::otpVerify;
    // Values the error lacks are taken from the present challenge. Without a challenge there is
    // nothing to update, and only the page and the cleared error are emitted.
    if (const auto &challenge = state().otpChallenge)
        c.otpChallenge = challenge->copyWith(
            error.resendAvailableIn ? error.resendAvailableIn : challenge->resendAvailableIn,
            deadline ? deadline : challenge->resendAvailableUntil);
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onOtpResend(OtpResendEvent event, EmitterPtr emitter)
{
    // Drops a repeated resend while the first is running, as onPhoneOtpStart does for starts.
    if (state().loadingAction == LoginLoadingAction::otpResend)
        co_return;
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::otpResend;
        c.clearError = true;
        emitChanges(emitter, c);
    }
    RepositoryCall<OtpChallengeResponse> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.otpResend(event.sessionToken, token);
          };
    QCoro::Task<DataState<OtpChallengeResponse>> pending
        = loginRequest<OtpChallengeResponse>(emitter, m_repository, m_requestBound, std::move(call));
    const DataState<OtpChallengeResponse> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isFailed())
        co_return emitOtpResendFailure(emitter, result.error());
    LoginStateChanges c;
    c.clearError = true;
    // The answer replaces the whole challenge, while the cooldown path above only passes new
    // resend times to a copy.
    c.otpChallenge = result.data();
    c.uiMode = LoginUiMode::otpVerify;
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onSignUp(SignUpEvent event, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::signUp;
        // Both flags are lowered because either may still be true from an earlier request.
        c.signUpSuccess = false;
        c.loginSuccess = false;
        c.clearError = true;
        emitChanges(emitter, c);
    }
    RepositoryCall<AuthFlowResult> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.registerUser(event.firstName, event.lastName, event.username,
                  event.password, event.email, event.phone, event.region, token);
          };
    QCoro::Task<DataState<AuthFlowResult>> pending
        = loginRequest<AuthFlowResult>(emitter, m_repository, m_requestBound, std::move(call));
    const DataState<AuthFlowResult> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isFailed())
        co_return emitFailure(emitter, result.error());
    LoginStateChanges c;
    c.clearError = true;
    // A code is still needed, so both success flags stay as lowered above until verifyOtp raises
    // them for a registration.
    if (const auto *challenge = std::get_if<AuthFlowOtpChallenge>(&result.data())) {
        c.uiMode = LoginUiMode::otpVerify;
        // LoginUiMode has no value for sign-up, so clearing the code leads to emailUsername.
        c.previousUiMode = LoginUiMode::emailUsername;
        c.otpChallenge = challenge->challenge;
    } else {
        // Without a challenge the account is registered and signed in at once. uiMode is left
        // unnamed, so the page does not change here.
        c.signUpSuccess = true;
        c.loginSuccess = true;
        c.clearOtpChallenge = true;
    }
    emitChanges(emitter, c);
}

} // namespace zuvo
