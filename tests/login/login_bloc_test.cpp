/*
 * Sends events to the login state holder and checks the states it moves through, from sign-in by
 * password or code to sign-up, resending and failures. Two kinds of tests share the file: some use
 * a stub repository and a fixed clock, others use the LoginTest fixture, whose fake service counts
 * requests and can hold a login open. An event is handled up to its first wait inside add(), so
 * the loading state can be read right away, while results need a wait on the event loop. The copy
 * rules of the state come first, as the later tests build on them.
 */
#include "login_fixture.h"

#include <QDir>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// An error with no error code, standing for any refusal that gets no special treatment.
ZuvoException sampleError()
{
    return ZuvoException::custom("boom", "boom-fa");
}

// Answers every call at once with what the test put in.
class StubRepository : public ILoginRepository
{
public:
    // Must be set before a resend is sent, because otpResend() reads it without a check.
    std::optional<ZuvoException> resendFailure;
    int resendCalls = 0;

    QCoro::Task<DataState<LoginModel>> loginWithPassword(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<LoginModel>::success(LoginModel { {}, {}, "a", "r" });
    }
    QCoro::Task<DataState<AuthFlowResult>> loginOtpStart(
        QString, QString, std::optional<QString>, std::shared_ptr<CancelToken>) override
    {
        OtpChallengeResponse c;
        c.sessionToken = "s1";
        // The wait and the deadline belong together: 5 seconds, ending at 105. Both lie far below
        // the test clock of 1000, so the values a refusal sets later cannot be mistaken for these.
        c.resendAvailableIn = 5;
        c.resendAvailableUntil = 105;
        co_return DataState<AuthFlowResult>::success(AuthFlowOtpChallenge { c });
    }
    QCoro::Task<DataState<LoginModel>> loginOtpVerify(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<LoginModel>::failure(sampleError());
    }
    QCoro::Task<DataState<OtpChallengeResponse>> otpResend(
        QString, std::shared_ptr<CancelToken>) override
    {
        ++resendCalls;
        co_return DataState<OtpChallengeResponse>::failure(*resendFailure);
    }
    QCoro::Task<DataState<AuthFlowResult>> registerUser(QString, QString, QString, QString,
        std::optional<QString>, std::optional<QString>, std::optional<QString>,
        std::shared_ptr<CancelToken>) override
    {
        co_return DataState<AuthFlowResult>::failure(sampleError());
    }
    QCoro::Task<DataState<LoginModel>> registerVerify(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<LoginModel>::failure(sampleError());
    }
};

} // namespace

TEST(LoginStateTest, CopyRules)
{
    LoginState s;
    // Fills the short-lived fields as well as the lasting ones, so that each rule below has
    // something to drop or to keep.
    s.loadingAction = LoginLoadingAction::password;
    s.error = sampleError();
    s.otpChallenge = OtpChallengeResponse {};
    s.channelOptions = { { "sms", "x" } };
    s.channelChoiceIdentifier = "912";
    s.channelChoiceRegion = "+98";
    s.previousUiMode = LoginUiMode::phone;

    // Unnamed: the running request and the error end, everything else stays.
    LoginState copy = s.copyWith({});
    // A handler therefore has to name the loading action in each copy that should still show a
    // running request.
    EXPECT_EQ(copy.loadingAction, LoginLoadingAction::none);
    EXPECT_FALSE(copy.error.has_value());
    EXPECT_TRUE(copy.otpChallenge.has_value());
    EXPECT_EQ(copy.channelOptions.size(), 1);
    EXPECT_EQ(copy.previousUiMode, LoginUiMode::phone);
    EXPECT_FALSE(copy.loginSuccess.has_value());

    // A clear flag wins over a value named in the same copy.
    LoginStateChanges c;
    // Each value is paired with its clear flag, so a copy that looked at the value first would be
    // caught.
    c.error = sampleError();
    c.clearError = true;
    c.otpChallenge = OtpChallengeResponse {};
    c.clearOtpChallenge = true;
    c.channelChoiceIdentifier = "other";
    c.clearChannelChoice = true;
    copy = s.copyWith(c);
    EXPECT_FALSE(copy.error.has_value());
    EXPECT_FALSE(copy.otpChallenge.has_value());
    // One flag clears the options, the identifier and the region together; an identifier without
    // its options would be of no use to the choice form.
    EXPECT_TRUE(copy.channelOptions.isEmpty());
    EXPECT_FALSE(copy.channelChoiceIdentifier.has_value());
    EXPECT_FALSE(copy.channelChoiceRegion.has_value());
}

TEST(LoginBlocStubTest, CooldownRefusalMovesTheDeadlineWithoutAnError)
{
    auto repository = std::make_shared<StubRepository>();
    // The clock stands still at 1000, which makes the deadline after a refusal an exact number
    // instead of a range.
    LoginBloc bloc(repository, std::chrono::seconds(5), [] { return qint64(1000); });
    bloc.add(LoginPhoneOtpStartEvent { "9121234567", "+98" });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bloc.state().uiMode == LoginUiMode::otpVerify; }, 30000));

    // The refusal carries 40 seconds to wait, so the new deadline is 1000 + 40 = 1040 and the
    // remaining time 40, replacing 105 and 5.
    repository->resendFailure = ZuvoException("wait", "wait-fa", "RESEND_COOLDOWN", 40);
    bloc.add(OtpResendEvent { "s1" });
    // Waits for the request to end rather than for an error, since a cooldown is not meant to
    // produce one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc.state().isBusy(); }, 30000));
    EXPECT_FALSE(bloc.state().error.has_value());
    EXPECT_EQ(bloc.state().uiMode, LoginUiMode::otpVerify);
    EXPECT_EQ(bloc.state().otpChallenge->resendAvailableUntil, 1040);
    EXPECT_EQ(bloc.state().otpChallenge->resendAvailableIn, 40);

    // Any other refusal is shown and code entry stays.
    repository->resendFailure = sampleError();
    bloc.add(OtpResendEvent { "s1" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().error.has_value(); }, 30000));
    EXPECT_EQ(bloc.state().uiMode, LoginUiMode::otpVerify);
    EXPECT_TRUE(bloc.state().otpChallenge.has_value());

    // The error lasts one state: the next state of any handler has none.
    bloc.add(SetLoginUiModeEvent { LoginUiMode::phone });
    EXPECT_FALSE(bloc.state().error.has_value());
}

TEST_F(LoginTest, PhoneCodeReturnsToThePhoneFormAndASecondStartIsDropped)
{
    auto bloc = makeBloc();
    bloc->add(SetLoginUiModeEvent { LoginUiMode::phone });
    // The mode before the switch is remembered, here the one the holder starts in.
    EXPECT_EQ(bloc->state().previousUiMode, LoginUiMode::emailUsername);
    bloc->add(LoginPhoneOtpStartEvent { "9121234567", "+98" });
    // Sent while the first request is still running, so it is dropped: the service counts one call
    // and no second code replaces the first.
    bloc->add(LoginPhoneOtpStartEvent { "9121234567", "+98" });
    ASSERT_TRUE(idle(*bloc));
    EXPECT_EQ(calls("auth/login/otp/start"), 1);
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::otpVerify);
    EXPECT_EQ(bloc->state().previousUiMode, LoginUiMode::phone);
    EXPECT_EQ(bloc->state().otpChallenge->sessionToken, authFake->lastSessionToken);

    // Going back uses the remembered mode, so the phone form returns and not the initial one. The
    // memory is then reset to emailUsername, so a further step back does not lead to the phone
    // form again.
    bloc->add(ClearOtpChallengeEvent {});
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::phone);
    EXPECT_FALSE(bloc->state().otpChallenge.has_value());
    EXPECT_EQ(bloc->state().previousUiMode, LoginUiMode::emailUsername);
}

TEST_F(LoginTest, ChannelChoiceCarriesThePhoneFormAndIsNeverDropped)
{
    auto bloc = makeBloc();
    bloc->add(SetLoginUiModeEvent { LoginUiMode::phone });
    // For this number the service answers with a choice of channels instead of a challenge, so no
    // code has been sent yet.
    bloc->add(LoginPhoneOtpStartEvent { "9351112233", "+98" });
    ASSERT_TRUE(idle(*bloc));
    // A copy, so the checks see one moment even if the holder moves on.
    const LoginState choice = bloc->state();
    EXPECT_EQ(choice.uiMode, LoginUiMode::channelChoice);
    EXPECT_EQ(choice.channelOptions.size(), 2);
    EXPECT_EQ(choice.channelChoiceIdentifier, QString::fromLatin1("9351112233"));
    EXPECT_EQ(choice.channelChoiceRegion, QString::fromLatin1("+98"));

    // Unlike the phone start, a second choice during a running one is not dropped: one call for
    // the start and two for the choices make three.
    bloc->add(LoginOtpChannelChoiceEvent { "9351112233", "email", "+98" });
    bloc->add(LoginOtpChannelChoiceEvent { "9351112233", "email", "+98" });
    // Waits for the count before idle(), so that the checks below cannot run between the two
    // choices.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("auth/login/otp/start") == 3; }, 30000));
    ASSERT_TRUE(idle(*bloc));
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::otpVerify);
    EXPECT_EQ(bloc->state().otpChallenge->channel, QString::fromLatin1("email"));
    EXPECT_TRUE(bloc->state().channelOptions.isEmpty());

    bloc->add(ClearOtpChallengeEvent {});
    // The choice step in between did not overwrite the remembered form, so leaving code entry
    // skips it and lands on the phone form.
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::phone);
}

TEST_F(LoginTest, CodeSignInAndSignUpConfirmation)
{
    auto bloc = makeBloc();
    bloc->add(LoginPhoneOtpStartEvent { "9121234567", "+98" });
    ASSERT_TRUE(idle(*bloc));
    // Copied out, as the holder's challenge is cleared once the sign-in succeeds.
    const QString token = *bloc->state().otpChallenge->sessionToken;
    // A wrong code leaves the challenge in place, so the same token serves the second attempt.
    bloc->add(LoginOtpVerifyEvent { token, "000000" });
    ASSERT_TRUE(idle(*bloc));
    EXPECT_EQ(bloc->state().error->errorCode, QString::fromLatin1("invalid_code"));
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::otpVerify);
    bloc->add(LoginOtpVerifyEvent { token, authFake->code });
    ASSERT_TRUE(idle(*bloc));
    EXPECT_TRUE(bloc->state().isLoginSuccess());
    EXPECT_FALSE(bloc->state().isSignUpSuccess());
    // Success by code ends on the initial form with the challenge gone, so a later visit does not
    // start at a used code.
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::emailUsername);
    EXPECT_FALSE(bloc->state().otpChallenge.has_value());

    // A fresh holder, so that neither the success nor the mode of the first sign-in can carry
    // over.
    auto signUp = makeBloc();
    signUp->add(SignUpEvent { "Reza", "K", "reza", "Abcdefg1", {}, "9121110000", "+98" });
    ASSERT_TRUE(idle(*signUp));
    EXPECT_EQ(signUp->state().uiMode, LoginUiMode::otpVerify);
    EXPECT_EQ(signUp->state().previousUiMode, LoginUiMode::emailUsername);
    signUp->add(RegisterOtpVerifyEvent { authFake->lastSessionToken, authFake->code });
    ASSERT_TRUE(idle(*signUp));
    // A confirmed sign-up also signs in, so both flags are set; the plain code sign-in above sets
    // only the first.
    EXPECT_TRUE(signUp->state().isLoginSuccess());
    EXPECT_TRUE(signUp->state().isSignUpSuccess());
}

TEST_F(LoginTest, PasswordSignInKeepsTheFormAndSwitchingHidesTheRunningRequest)
{
    // The service holds the login open, so the request can end only by the bound of 400
    // milliseconds given to the holder.
    authFake->stallLogin = true;
    auto bloc = makeBloc(std::chrono::milliseconds(400));
    bloc->add(LoginWithPasswordEvent { "demo", "Demo1234!" });
    EXPECT_EQ(bloc->state().loadingAction, LoginLoadingAction::password);
    bloc->add(SetLoginUiModeEvent { LoginUiMode::phone });
    // Only the display ends here. The request itself goes on, as its error arrives in the wait
    // below.
    EXPECT_EQ(bloc->state().loadingAction, LoginLoadingAction::none);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().error.has_value(); }, 30000));
    // The late error is added to the state as it is now and does not pull the user back to the
    // form the request came from.
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::phone);

    authFake->stallLogin = false;
    bloc->add(LoginWithPasswordEvent { "+989121234567", "Demo1234!" });
    ASSERT_TRUE(idle(*bloc));
    EXPECT_TRUE(bloc->state().isLoginSuccess());
    // A password sign-in leaves the form alone, while a code sign-in returns to emailUsername.
    EXPECT_EQ(bloc->state().uiMode, LoginUiMode::phone);
}

TEST_F(LoginTest, TheBoundAbortsTheRequestAndStoresNothing)
{
    authFake->stallLogin = true;
    auto bloc = makeBloc(std::chrono::milliseconds(300));
    // Created before the attempt, so that a change signal at any point of it would be counted.
    QSignalSpy notifier(auth->loginNotifier(), &LoginNotifier::changed);
    bloc->add(LoginWithPasswordEvent { "demo", "Demo1234!" });
    ASSERT_TRUE(idle(*bloc));
    ASSERT_TRUE(bloc->state().error.has_value());
    // The whole error is compared, so the bound must report its own error and not the one a
    // cancelled request would give.
    EXPECT_EQ(*bloc->state().error, LoginBloc::timeoutError());
    EXPECT_EQ(bloc->state().error->errorFa, QString::fromUtf8("یک خطای ناشناخته در برنامه رخ داد"));
    // Seen from the service's side: the connection is closed, so the request was really aborted
    // and not just ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.openStalledConnections() == 0; }, 30000));
    // None of the three places that tell of a sign-in may have changed: the stored login, the
    // change signal and the gate's value.
    EXPECT_FALSE(test::wait(auth->hasLogin()));
    EXPECT_EQ(notifier.count(), 0);
    EXPECT_FALSE(gate->value().has_value());
}

TEST_F(LoginTest, AFailingStoreIsReportedAndTheGateStays)
{
    // A directory takes the place of the credentials file, so writing the file fails even though
    // the service accepts the login.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("support/credentials.dat")));
    auto bloc = makeBloc();
    bloc->add(LoginWithPasswordEvent { "newcomer", "Welcome1!" });
    ASSERT_TRUE(idle(*bloc));
    EXPECT_TRUE(bloc->state().error.has_value());
    // The accepted password does not count as success until the login is stored; otherwise the app
    // would go on with a session lost at the next start.
    EXPECT_FALSE(bloc->state().isLoginSuccess());
    EXPECT_FALSE(gate->value().has_value());
}

TEST_F(LoginTest, AClosedHolderDiscardsLateStates)
{
    auto bloc = makeBloc();
    bloc->add(LoginWithPasswordEvent { "demo", "Demo1234!" });
    // Taken while the request runs, so it holds the loading state that a late result would
    // replace.
    const LoginState running = bloc->state();
    bloc->close();
    // Closing does not cancel the sign-in: it completes and is stored. Waiting for that makes sure
    // the late result has come before the state is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::wait(auth->hasLogin()); }, 30000));
    EXPECT_EQ(bloc->state(), running);
}
