/*
 * Checks the states that ProfileBloc passes through when events are added to it, against the fake
 * service. Tests add an event and wait for a state, a request count or the event's own callback;
 * replacing a route with unavailable() makes the calls that follow fail. The gate is checked
 * alongside: true for the incomplete newcomer account, false once its names are saved, and empty
 * after sign-out.
 */
#include "profile/profile_fixture.h"

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Every state the holder emits, in order.
struct StateLog
{
    // The connection captures `this` and ends with the holder, not with the log, so a log has to
    // stay in place and alive for as long as the holder emits.
    explicit StateLog(ProfileBloc &bloc)
    {
        // Holder and log share a thread, so the slot runs inside the emission and reads the state
        // of that very moment. Short-lived states are therefore recorded too.
        QObject::connect(
            &bloc, &BlocBase::changed, &bloc, [this, &bloc] { states << bloc.state(); });
    }
    QList<ProfileState> states;
};

fake::FakeResponse unavailable(const fake::FakeRequest &)
{
    return fake::FakeResponse::error(503, "Service Unavailable", QJsonObject {});
}

} // namespace

TEST_F(ProfileTest, RequestStatesAndTheGate)
{
    signInAs("newcomer");
    auto bloc = makeBloc();
    StateLog log(*bloc);

    // The flag means silent: false shows the busy state, true leaves it alone.
    bloc->add(ProfileRequestEvent { false });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().user.has_value(); }, 30000));
    EXPECT_FALSE(bloc->state().loading);
    EXPECT_EQ(gate->value(), std::optional<bool>(true));

    // A loud request on a loaded state raises the busy flag again until the answer.
    log.states.clear();
    bloc->add(ProfileRequestEvent { false });
    // Read without a turn of the event loop, so the flag has to be raised within add() itself.
    EXPECT_TRUE(bloc->state().loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().loading; }, 30000));

    // A silent one that fails keeps the user and never shows the busy view.
    service.route("GET", "/api/v1/profile", unavailable);
    // Emptied so that the loop below judges the silent request alone; the loud one before it did
    // raise the flag.
    log.states.clear();
    bloc->add(ProfileRequestEvent { true });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().error.has_value(); }, 30000));
    for (const ProfileState &s : log.states)
        EXPECT_FALSE(s.loading);
    EXPECT_EQ(bloc->state().user->username, QString("newcomer"));
}

TEST_F(ProfileTest, UpdateEmitsTheReturnedUserWithoutASecondFetch)
{
    signInAs("newcomer");
    auto bloc = makeBloc();
    // The outer optional tells whether the callback ran, the inner one holds its error. A callback
    // with an empty inner value means success.
    std::optional<std::optional<ZuvoException>> outcome;
    // An empty first field leaves the username as it is; only the two names change.
    bloc->add(ProfileUpdateEvent { std::nullopt, QString("New"), QString("Comer"),
        [&](std::optional<ZuvoException> e) { outcome = e; } });
    EXPECT_TRUE(bloc->state().actionLoading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_EQ(bloc->state().user->firstName, QString("New"));
    EXPECT_FALSE(bloc->state().actionLoading);
    EXPECT_FALSE(bloc->state().loading);
    EXPECT_EQ(gate->value(), std::optional<bool>(false));
    // No fetch was made at all, so the user in the state comes from the answer to the update.
    EXPECT_EQ(calls("GET", "profile"), 0);

    bloc->add(ProfileUpdateEvent { QString("taken_name"), {}, {}, [&](auto e) { outcome = e; } });
    // The first outcome has to go before the wait, which would otherwise end at once on the old
    // value.
    outcome.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
    EXPECT_EQ(bloc->state().actionError->errorCode, QString("username_taken"));
    EXPECT_EQ((*outcome)->errorCode, QString("username_taken"));
}

TEST_F(ProfileTest, ContactVerificationEdges)
{
    signInAs("newcomer");
    auto bloc = makeBloc();
    bloc->add(ProfileContactPhoneStartEvent { QString("09351234567"), QString("98"), {} });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bloc->state().pendingContactOtp.has_value(); }, 30000));
    ASSERT_TRUE(settled(*bloc));
    // A copy, because the events below replace or clear the challenge in the state.
    const OtpChallengeResponse challenge = *bloc->state().pendingContactOtp;

    // Refused for the cooldown: no error, the deadline of the refusal.
    authFake->now += 10;
    bloc->add(ProfileContactOtpResendEvent { *challenge.sessionToken, {} });
    // A refusal for the cooldown sets no error that could be waited for, so the request count
    // shows that it was sent and settled() that it was dealt with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("POST", "auth/otp/resend") == 1; }, 30000));
    ASSERT_TRUE(settled(*bloc));
    EXPECT_FALSE(bloc->state().actionError);
    EXPECT_EQ(
        bloc->state().pendingContactOtp->resendAvailableUntil, challenge.resendAvailableUntil);
    // Ten seconds have passed and 50 remain of the 60. The deadline is a fixed moment, so it
    // equals the first one while the remaining time shrinks.
    EXPECT_EQ(bloc->state().pendingContactOtp->resendAvailableIn, std::optional<qint64>(50));

    // A wrong code keeps the challenge.
    bloc->add(ProfileContactPhoneVerifyEvent { *challenge.sessionToken, QString("111111"), {} });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().actionError.has_value(); }, 30000));
    EXPECT_EQ(bloc->state().actionError->errorCode, QString("invalid_code"));
    EXPECT_TRUE(bloc->state().pendingContactOtp);

    // The right code whose refresh fails: the challenge goes, the refresh failure stays.
    service.route("GET", "/api/v1/profile", unavailable);
    std::optional<std::optional<ZuvoException>> outcome;
    bloc->add(ProfileContactPhoneVerifyEvent {
        *challenge.sessionToken, QString("246810"), [&](auto e) { outcome = e; } });
    // Waits for the callback and not for actionError, which may still hold the wrong code's error
    // from the step before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
    EXPECT_FALSE(bloc->state().pendingContactOtp);
    ASSERT_TRUE(bloc->state().actionError);
    EXPECT_EQ(bloc->state().actionError, *outcome);
    EXPECT_FALSE(bloc->state().contactActionLoading);
}

TEST_F(ProfileTest, ConcurrentActionsEachCompleteWithTheirOwnOutcome)
{
    signInAs("demo");
    auto bloc = makeBloc();
    std::optional<std::optional<ZuvoException>> avatar, birthday;
    // The date of birth is already set for this account, so that action fails.
    bloc->add(ProfileSetDateOfBirthEvent { QString("2000-01-02"), [&](auto e) { birthday = e; } });
    // Added before the event loop turns, so both actions are under way together. Each result is
    // read from its own callback, as the state has a single actionError for both.
    bloc->add(ProfileSetAvatarSlugEvent { QString("owl"), [&](auto e) { avatar = e; } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return avatar && birthday; }, 30000));
    EXPECT_EQ(*avatar, std::nullopt);
    ASSERT_TRUE(*birthday);
    EXPECT_EQ((*birthday)->errorCode, QString("date_of_birth_locked"));
    // The avatar is saved although the other action failed.
    EXPECT_EQ(storedUser()->avatarDefaultSlug, QString("owl"));
}

TEST_F(ProfileTest, DefaultAvatarsLoadedTwiceKeepTheLastAnswer)
{
    signInAs("demo");
    auto bloc = makeBloc();
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    // Two requests must go out: the second event is neither dropped nor merged with the first.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return calls("GET", "profile/avatars/defaults") == 2; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().avatarsLoading; }, 30000));
    // Five and not ten, so an answer replaces the list instead of adding to it.
    EXPECT_EQ(bloc->state().defaultAvatars.size(), 5);

    service.route("GET", "/api/v1/profile/avatars/defaults", unavailable);
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().avatarsError.has_value(); }, 30000));
    // A failed load leaves the earlier list in place beside the error.
    EXPECT_EQ(bloc->state().defaultAvatars.size(), 5);
}

TEST_F(ProfileTest, SignOutResetsTheHolderAndSilencesEarlierWork)
{
    signInAs("newcomer");
    auto bloc = makeBloc();
    bloc->add(ProfileRequestEvent {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().user.has_value(); }, 30000));

    // Holds profile answers back for 1.5 seconds, so the work added below is still open when the
    // sign-out comes.
    profileFake->profileDelayMs = 1500;
    bool told = false;
    std::optional<ZuvoException> outcome;
    bloc->add(ProfileRequestEvent { true });
    bloc->add(ProfileSetAvatarSlugEvent { QString("owl"), [&](auto e) {
                                             told = true;
                                             outcome = e;
                                         } });
    ASSERT_TRUE(test::wait(auth->logout()));
    EXPECT_EQ(bloc->state(), ProfileState {});
    EXPECT_EQ(gate->value(), std::nullopt);

    // Attached after the reset, so anything it records comes from work begun before the sign-out.
    StateLog log(*bloc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 30000));
    // A fetch held as long and sent after the silent request answers after it.
    test::wait(repository->getProfile());
    // The caller is still told, with an error, even though the state stays silent.
    EXPECT_TRUE(outcome);
    EXPECT_TRUE(log.states.isEmpty());
    EXPECT_EQ(bloc->state(), ProfileState {});
    EXPECT_EQ(gate->value(), std::nullopt);
    // A late answer must not write the signed-out user back into storage.
    EXPECT_FALSE(storedUser());
}
