#include "features/login/bloc/login_bloc.h"

#include "core/network/http_types.h"
#include "features/login/data/repository/login_repository.h"

#include <QDateTime>
#include <QTimer>

namespace zuvo {

LoginState LoginState::copyWith(const LoginStateChanges &c) const
{
    LoginState next = *this;
    next.loadingAction = c.loadingAction.value_or(LoginLoadingAction::none);
    next.error = c.clearError ? std::nullopt : c.error;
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
    LoginUiMode returnMode;
};

namespace {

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
    QObject::connect(&timer, &QTimer::timeout, token.get(), &CancelToken::cancel);
    timer.start(bound);
    std::exception_ptr thrown;
    std::optional<DataState<T>> result;
    try {
        QCoro::Task<DataState<T>> pending = call(*repository, token);
        result = co_await std::move(pending);
    } catch (...) {
        thrown = std::current_exception();
    }
    timer.stop();
    if (thrown)
        co_return DataState<T>::failure(ZuvoException::toZuvoException(thrown));
    if (token->isCancelled() && result->isFailed() && result->error().isCancelled())
        co_return DataState<T>::failure(LoginBloc::timeoutError());
    DataState<T> answer = *result;
    co_return answer;
}

} // namespace

LoginBloc::LoginBloc(std::shared_ptr<ILoginRepository> repository,
    std::chrono::milliseconds requestBound, NowSeconds nowSeconds, QObject *parent)
    : Bloc(LoginState {}, parent)
    , m_repository(std::move(repository))
    , m_requestBound(requestBound)
    , m_nowSeconds(std::move(nowSeconds))
{
    if (!m_nowSeconds)
        m_nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    // Every kind runs as it comes: the two drops look at the state's running request.
    const auto mode = EventTransform::concurrent;
    on<SetLoginUiModeEvent>(mode, [this](SetLoginUiModeEvent e, EmitterPtr em) {
        return onSetUiMode(this, std::move(e), std::move(em));
    });
    on<ClearOtpChallengeEvent>(mode,
        [this](ClearOtpChallengeEvent, EmitterPtr em) { return onClearOtp(this, std::move(em)); });
    on<LoginWithPasswordEvent>(mode, [this](LoginWithPasswordEvent e, EmitterPtr em) {
        return onPasswordLogin(this, std::move(e), std::move(em));
    });
    on<LoginPhoneOtpStartEvent>(mode, [this](LoginPhoneOtpStartEvent e, EmitterPtr em) {
        return onPhoneOtpStart(this, std::move(e), std::move(em));
    });
    on<LoginOtpChannelChoiceEvent>(mode, [this](LoginOtpChannelChoiceEvent e, EmitterPtr em) {
        return onChannelChoice(this, std::move(e), std::move(em));
    });
    on<LoginOtpVerifyEvent>(mode, [this](LoginOtpVerifyEvent e, EmitterPtr em) {
        return onOtpVerify(
            this, std::move(e.sessionToken), std::move(e.code), false, std::move(em));
    });
    on<RegisterOtpVerifyEvent>(mode, [this](RegisterOtpVerifyEvent e, EmitterPtr em) {
        return onOtpVerify(this, std::move(e.sessionToken), std::move(e.code), true, std::move(em));
    });
    on<OtpResendEvent>(mode, [this](OtpResendEvent e, EmitterPtr em) {
        return onOtpResend(this, std::move(e), std::move(em));
    });
    on<SignUpEvent>(mode, [this](SignUpEvent e, EmitterPtr em) {
        return onSignUp(this, std::move(e), std::move(em));
    });
}

ZuvoException LoginBloc::timeoutError()
{
    return ZuvoException::custom(QString::fromLatin1("The request timed out."),
        QString::fromUtf8("یک خطای ناشناخته در برنامه رخ داد"));
}

ZuvoException LoginBloc::requestFailedError()
{
    return LoginRepositoryIMPL::missingTokensError();
}

void LoginBloc::emitChanges(const EmitterPtr &emitter, const LoginStateChanges &changes)
{
    // States of a handler whose holder was closed are discarded.
    if (emitter && emitter->isDone())
        return;
    setState(state().copyWith(changes));
}

void LoginBloc::emitFailure(const EmitterPtr &emitter, std::optional<ZuvoException> error)
{
    LoginStateChanges c;
    c.loadingAction = LoginLoadingAction::none;
    c.error = error ? std::move(error) : requestFailedError();
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onSetUiMode(
    QPointer<LoginBloc> self, SetLoginUiModeEvent event, EmitterPtr emitter)
{
    LoginStateChanges c;
    c.uiMode = event.mode;
    c.previousUiMode = self->state().uiMode;
    c.clearOtpChallenge = c.clearChannelChoice = c.clearError = true;
    self->emitChanges(emitter, c);
    co_return;
}

QCoro::Task<void> LoginBloc::onClearOtp(QPointer<LoginBloc> self, EmitterPtr emitter)
{
    LoginStateChanges c;
    c.uiMode = self->state().previousUiMode.value_or(LoginUiMode::emailUsername);
    c.previousUiMode = LoginUiMode::emailUsername;
    c.clearOtpChallenge = c.clearChannelChoice = c.clearError = true;
    self->emitChanges(emitter, c);
    co_return;
}

QCoro::Task<void> LoginBloc::onPasswordLogin(
    QPointer<LoginBloc> self, LoginWithPasswordEvent event, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::password;
        c.loginSuccess = false;
        c.clearError = c.clearOtpChallenge = true;
        self->emitChanges(emitter, c);
    }
    RepositoryCall<LoginModel> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.loginWithPassword(event.identifier, event.password, token);
          };
    QCoro::Task<DataState<LoginModel>> pending
        = bounded<LoginModel>(self->m_repository, self->m_requestBound, std::move(call));
    const DataState<LoginModel> result = co_await std::move(pending);
    if (!self)
        co_return;
    if (result.isFailed())
        co_return self->emitFailure(emitter, result.error());
    LoginStateChanges c;
    c.loginSuccess = true;
    c.clearError = true;
    self->emitChanges(emitter, c);
}

void LoginBloc::applyOtpStartResult(const EmitterPtr &emitter, const OtpStartOutcome &outcome)
{
    if (outcome.result.isFailed())
        return emitFailure(emitter, outcome.result.error());
    const AuthFlowResult &flow = outcome.result.data();
    LoginStateChanges c;
    c.clearError = true;
    if (const auto *challenge = std::get_if<AuthFlowOtpChallenge>(&flow)) {
        c.previousUiMode = outcome.returnMode;
        if (challenge->challenge.needsChannelChoice) {
            c.uiMode = LoginUiMode::channelChoice;
            c.channelOptions = challenge->challenge.options;
            c.channelChoiceIdentifier = outcome.identifier;
            c.channelChoiceRegion = outcome.region;
            c.clearOtpChallenge = true;
        } else {
            c.uiMode = LoginUiMode::otpVerify;
            c.otpChallenge = challenge->challenge;
            c.clearChannelChoice = true;
        }
    } else {
        c.loginSuccess = true;
        c.clearOtpChallenge = true;
        c.uiMode = LoginUiMode::emailUsername;
    }
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onPhoneOtpStart(
    QPointer<LoginBloc> self, LoginPhoneOtpStartEvent event, EmitterPtr emitter)
{
    if (self->state().loadingAction == LoginLoadingAction::phoneOtp)
        co_return;
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::phoneOtp;
        c.loginSuccess = false;
        c.clearError = true;
        c.previousUiMode = LoginUiMode::phone;
        self->emitChanges(emitter, c);
    }
    const QString region = QString::fromLatin1("+98");
    RepositoryCall<AuthFlowResult> call
        = [event, region](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.loginOtpStart(event.phone, region, std::nullopt, token);
          };
    QCoro::Task<DataState<AuthFlowResult>> pending
        = bounded<AuthFlowResult>(self->m_repository, self->m_requestBound, std::move(call));
    const DataState<AuthFlowResult> result = co_await std::move(pending);
    if (!self)
        co_return;
    const OtpStartOutcome outcome { result, event.phone, region, LoginUiMode::phone };
    self->applyOtpStartResult(emitter, outcome);
}

QCoro::Task<void> LoginBloc::onChannelChoice(
    QPointer<LoginBloc> self, LoginOtpChannelChoiceEvent event, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::channelChoice;
        c.clearError = true;
        self->emitChanges(emitter, c);
    }
    RepositoryCall<AuthFlowResult> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.loginOtpStart(event.identifier, event.region, event.channel, token);
          };
    QCoro::Task<DataState<AuthFlowResult>> pending
        = bounded<AuthFlowResult>(self->m_repository, self->m_requestBound, std::move(call));
    const DataState<AuthFlowResult> result = co_await std::move(pending);
    if (!self)
        co_return;
    const LoginUiMode returnMode
        = self->state().previousUiMode.value_or(LoginUiMode::emailUsername);
    const OtpStartOutcome outcome { result, event.identifier, event.region, returnMode };
    self->applyOtpStartResult(emitter, outcome);
}

QCoro::Task<void> LoginBloc::onOtpVerify(QPointer<LoginBloc> self, QString sessionToken,
    QString code, bool registration, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::otpVerify;
        c.loginSuccess = false;
        c.clearError = true;
        self->emitChanges(emitter, c);
    }
    RepositoryCall<LoginModel> call
        = [sessionToken, code, registration](
              ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return registration ? repository.registerVerify(code, sessionToken, token)
                                  : repository.loginOtpVerify(code, sessionToken, token);
          };
    QCoro::Task<DataState<LoginModel>> pending
        = bounded<LoginModel>(self->m_repository, self->m_requestBound, std::move(call));
    const DataState<LoginModel> result = co_await std::move(pending);
    if (!self)
        co_return;
    if (result.isFailed())
        co_return self->emitFailure(emitter, result.error());
    LoginStateChanges c;
    c.loginSuccess = true;
    if (registration)
        c.signUpSuccess = true;
    c.clearError = c.clearOtpChallenge = true;
    c.uiMode = LoginUiMode::emailUsername;
    self->emitChanges(emitter, c);
}

void LoginBloc::emitOtpResendFailure(const EmitterPtr &emitter, const ZuvoException &error)
{
    if (!error.isResendCooldown())
        return emitFailure(emitter, error);
    std::optional<qint64> deadline = error.resendAvailableUntil;
    if (!deadline && error.resendAvailableIn)
        deadline = m_nowSeconds() + *error.resendAvailableIn;
    LoginStateChanges c;
    c.clearError = true;
    c.uiMode = LoginUiMode::otpVerify;
    if (const auto &challenge = state().otpChallenge)
        c.otpChallenge = challenge->copyWith(
            error.resendAvailableIn ? error.resendAvailableIn : challenge->resendAvailableIn,
            deadline ? deadline : challenge->resendAvailableUntil);
    emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onOtpResend(
    QPointer<LoginBloc> self, OtpResendEvent event, EmitterPtr emitter)
{
    if (self->state().loadingAction == LoginLoadingAction::otpResend)
        co_return;
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::otpResend;
        c.clearError = true;
        self->emitChanges(emitter, c);
    }
    RepositoryCall<OtpChallengeResponse> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.otpResend(event.sessionToken, token);
          };
    QCoro::Task<DataState<OtpChallengeResponse>> pending
        = bounded<OtpChallengeResponse>(self->m_repository, self->m_requestBound, std::move(call));
    const DataState<OtpChallengeResponse> result = co_await std::move(pending);
    if (!self)
        co_return;
    if (result.isFailed())
        co_return self->emitOtpResendFailure(emitter, result.error());
    LoginStateChanges c;
    c.clearError = true;
    c.otpChallenge = result.data();
    c.uiMode = LoginUiMode::otpVerify;
    self->emitChanges(emitter, c);
}

QCoro::Task<void> LoginBloc::onSignUp(
    QPointer<LoginBloc> self, SignUpEvent event, EmitterPtr emitter)
{
    {
        LoginStateChanges c;
        c.loadingAction = LoginLoadingAction::signUp;
        c.signUpSuccess = false;
        c.loginSuccess = false;
        c.clearError = true;
        self->emitChanges(emitter, c);
    }
    RepositoryCall<AuthFlowResult> call
        = [event](ILoginRepository &repository, std::shared_ptr<CancelToken> token) {
              return repository.registerUser(event.firstName, event.lastName, event.username,
                  event.password, event.email, event.phone, event.region, token);
          };
    QCoro::Task<DataState<AuthFlowResult>> pending
        = bounded<AuthFlowResult>(self->m_repository, self->m_requestBound, std::move(call));
    const DataState<AuthFlowResult> result = co_await std::move(pending);
    if (!self)
        co_return;
    if (result.isFailed())
        co_return self->emitFailure(emitter, result.error());
    LoginStateChanges c;
    c.clearError = true;
    if (const auto *challenge = std::get_if<AuthFlowOtpChallenge>(&result.data())) {
        c.uiMode = LoginUiMode::otpVerify;
        c.previousUiMode = LoginUiMode::emailUsername;
        c.otpChallenge = challenge->challenge;
    } else {
        c.signUpSuccess = true;
        c.loginSuccess = true;
        c.clearOtpChallenge = true;
    }
    self->emitChanges(emitter, c);
}

} // namespace zuvo
