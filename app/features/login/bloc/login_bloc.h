/*
 * Declares the state, events and state holder of the sign-in card. The card adds one of the event
 * structs, LoginBloc runs the matching handler, and the handler describes its result as a
 * LoginStateChanges that copyWith merges into a new LoginState. Requests share one repository and
 * one time bound, while the state's loadingAction tells which kind is running.
 */
#pragma once
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class ILoginRepository;

enum class LoginUiMode { emailUsername, phone, otpVerify, channelChoice };
enum class LoginLoadingAction {
    // Means no request is running; copyWith falls back to it when a change names no action.
    none,
    password,
    phoneOtp,
    otpVerify,
    otpResend,
    channelChoice,
    signUp
};

struct LoginState;

// The fields a copy names; an unnamed field keeps its value, except loadingAction (none) and
// error (absent), which last one state only.
struct LoginStateChanges
{
    std::optional<LoginLoadingAction> loadingAction;
    std::optional<ZuvoException> error;
    std::optional<bool> loginSuccess;
    std::optional<bool> signUpSuccess;
    std::optional<LoginUiMode> uiMode;
    std::optional<LoginUiMode> previousUiMode;
    std::optional<OtpChallengeResponse> otpChallenge;
    std::optional<QList<OtpChannelOption>> channelOptions;
    std::optional<QString> channelChoiceIdentifier;
    std::optional<QString> channelChoiceRegion;
    // An absent optional means that the field is kept, so emptying one needs a flag of its own.
    // Each flag wins over a value named in the same change.
    bool clearOtpChallenge = false;
    // Covers channelOptions, channelChoiceIdentifier and channelChoiceRegion together, since they
    // belong to one pending choice.
    bool clearChannelChoice = false;
    bool clearError = false;
};

struct LoginState
{
    LoginLoadingAction loadingAction = LoginLoadingAction::none;
    std::optional<ZuvoException> error;
    // Empty until a request has set it; isLoginSuccess reads that as false.
    std::optional<bool> loginSuccess;
    std::optional<bool> signUpSuccess;
    LoginUiMode uiMode = LoginUiMode::emailUsername;
    // The page to go back to when the challenge is cleared. When empty, emailUsername is used.
    std::optional<LoginUiMode> previousUiMode;
    std::optional<OtpChallengeResponse> otpChallenge;
    // Filled only while a channel choice is pending or until a clear empties it; a plain list, so
    // empty and absent are the same.
    QList<OtpChannelOption> channelOptions;
    std::optional<QString> channelChoiceIdentifier;
    std::optional<QString> channelChoiceRegion;

    bool isLoginSuccess() const { return loginSuccess.value_or(false); }
    bool isSignUpSuccess() const { return signUpSuccess.value_or(false); }
    bool isBusy() const { return loadingAction != LoginLoadingAction::none; }

    LoginState copyWith(const LoginStateChanges &changes) const;
    // Compares every field, so a field added to the state needs a type with its own equality.
    bool operator==(const LoginState &) const = default;
};

// Carries the new page only; the handler takes the page being left from the state.
struct SetLoginUiModeEvent
{
    LoginUiMode mode;
};
struct ClearOtpChallengeEvent
{
};
struct LoginWithPasswordEvent
{
    QString identifier;
    QString password;
};
struct LoginPhoneOtpStartEvent
{
    QString phone;
    QString region;
};
// Repeats a code start for the same identifier and region, now with the channel the user picked.
struct LoginOtpChannelChoiceEvent
{
    QString identifier;
    QString channel;
    QString region;
};
struct LoginOtpVerifyEvent
{
    QString sessionToken;
    QString code;
};
struct RegisterOtpVerifyEvent
{
    QString sessionToken;
    QString code;
};
struct OtpResendEvent
{
    QString sessionToken;
};
struct SignUpEvent
{
    QString firstName;
    QString lastName;
    QString username;
    QString password;
    // The optional fields go to the repository as they are, so an absent value stays distinct from
    // an empty string.
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> region;
};

using ILoginEvent = std::variant<SetLoginUiModeEvent, ClearOtpChallengeEvent,
    LoginWithPasswordEvent, LoginPhoneOtpStartEvent, LoginOtpChannelChoiceEvent,
    LoginOtpVerifyEvent, RegisterOtpVerifyEvent, OtpResendEvent, SignUpEvent>;

// The state holder of the sign-in card. Every request is bounded: when the bound passes the
// request is aborted, nothing is stored and a time-out is reported; a reply already in hand is
// stored and its outcome reported.
class LoginBloc : public Bloc<LoginState, ILoginEvent>
{
public:
    static constexpr std::chrono::milliseconds defaultRequestBound { 30000 };
    using NowSeconds = std::function<qint64()>;

    // The bound applies to each request separately and is 30 seconds by default. An empty
    // nowSeconds selects the system clock, and a supplied one has to return seconds since the
    // epoch.
    explicit LoginBloc(std::shared_ptr<ILoginRepository> repository,
        std::chrono::milliseconds requestBound = defaultRequestBound, NowSeconds nowSeconds = {},
        QObject *parent = nullptr);

    // The failure reported when the bound passes.
    static ZuvoException timeoutError();
    // "Request failed": a failure without an error of its own.
    static ZuvoException requestFailedError();

private:
    using EmitterPtr = std::shared_ptr<Emitter>;

    // Discards the change when the emitter is done, so handlers may call it late.
    void emitChanges(const EmitterPtr &emitter, const LoginStateChanges &changes);
    void emitFailure(const EmitterPtr &emitter, std::optional<ZuvoException> error);
    // The struct is first declared by this parameter, in namespace zuvo. Its definition in the
    // source file therefore has to stay outside the unnamed namespace there.
    void applyOtpStartResult(const EmitterPtr &emitter, const struct OtpStartOutcome &outcome);
    void emitOtpResendFailure(const EmitterPtr &emitter, const ZuvoException &error);

    QCoro::Task<void> onSetUiMode(SetLoginUiModeEvent event, EmitterPtr emitter);
    QCoro::Task<void> onClearOtp(ClearOtpChallengeEvent event, EmitterPtr emitter);
    QCoro::Task<void> onPasswordLogin(LoginWithPasswordEvent event, EmitterPtr emitter);
    QCoro::Task<void> onPhoneOtpStart(LoginPhoneOtpStartEvent event, EmitterPtr emitter);
    QCoro::Task<void> onChannelChoice(LoginOtpChannelChoiceEvent event, EmitterPtr emitter);
    QCoro::Task<void> onLoginOtpVerify(LoginOtpVerifyEvent event, EmitterPtr emitter);
    QCoro::Task<void> onRegisterOtpVerify(RegisterOtpVerifyEvent event, EmitterPtr emitter);
    // Common body of the two verify handlers; registration is true for the sign-up one.
    QCoro::Task<void> verifyOtp(
        QString sessionToken, QString code, bool registration, EmitterPtr emitter);
    QCoro::Task<void> onOtpResend(OtpResendEvent event, EmitterPtr emitter);
    QCoro::Task<void> onSignUp(SignUpEvent event, EmitterPtr emitter);

    // Each request holds its own shared pointer to it, so the repository lives until a running
    // request has ended.
    std::shared_ptr<ILoginRepository> m_repository;
    std::chrono::milliseconds m_requestBound;
    // Used to turn a relative resend wait into a deadline; the constructor makes sure it is
    // callable.
    NowSeconds m_nowSeconds;
};

} // namespace zuvo
