/*
 * Tests the login screen from its parts up to whole sign-ins. The code panel runs on a hand-moved
 * clock, and the form rules are called as plain functions. The screen itself runs in a real window
 * over the fake service, with navigation, browser and gate sync replaced by recorders. A screen
 * test usually opens the screen, fills a form, submits, waits until the bloc is idle or a path was
 * requested, and then looks at the requests and the texts. While these flows run, printed messages
 * are collected, and TearDown checks them for passwords, codes and tokens.
 */
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/login/login_screen.h"
#include "features/login/widgets/login_rules.h"
#include "login_fixture.h"
#include "share/account/widgets/login_notice.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/otp_verification_panel.h"
#include "style/theme_controller.h"

#include "core/auth/username_availability_controller.h"
#include "core/widgets/zuvo_text_field.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// A themed English window to put views in.
struct Window
{
    // English is set here, so the tests can compare labels literally. Creating the layout with
    // root as parent installs it, and put relies on finding it there.
    Window()
    {
        root.resize(720, 1400);
        ThemeController::install(&root)->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        new QVBoxLayout(&root);
    }
    // Adding the widget to the layout makes root its parent, so the window deletes it unless a
    // test does so earlier. Events are processed once, so the show and layout events are handled
    // before the caller looks at the widget.
    template <typename W> W *put(W *widget)
    {
        root.layout()->addWidget(widget);
        root.show();
        QCoreApplication::processEvents();
        return widget;
    }
    QWidget root;
};

// Empty when no notice is up, so a comparison with an expected text fails cleanly instead of
// reading a null pointer.
QString noticeText(QWidget *context)
{
    auto *notice = FormErrorNotice::current(context);
    return notice ? notice->message() : QString();
}

// Time moves only when a test changes now. The function reads it through this object, so a change
// is seen on the next call, without waiting and without handing the panel a new function.
struct Clock
{
    qint64 now = 10000;
    std::function<qint64()> fn()
    {
        return [this] { return now; };
    }
};

} // namespace

TEST(OtpPanelTest, TimingTable)
{
    struct Case
    {
        std::optional<qint64> until;
        std::optional<qint64> in;
        qint64 remaining;
        QString label;
        bool enabled;
    };
    // The clock stands at 10000, so until 10090 leaves 90 seconds, shown as 1:30; below a minute
    // the label counts plain seconds. A passed until gives way to in, and secondsRemaining is used
    // only when both are missing. The button is enabled exactly in the rows with nothing left to
    // wait.
    const Case cases[] = {
        { 10090, std::nullopt, 0, "Resend in 1:30", false },
        { 9990, std::nullopt, 0, "Resend code", true },
        { 9990, 45, 0, "Resend in 45s", false },
        { std::nullopt, 0, 0, "Resend code", true },
        { std::nullopt, std::nullopt, 180, "Resend in 3:00", false },
    };
    for (const Case &c : cases) {
        Window window;
        Clock clock;
        OtpPanelInputs in;
        in.resendAvailableUntil = c.until;
        in.resendAvailableIn = c.in;
        in.secondsRemaining = c.remaining;
        auto *panel = window.put(new OtpVerificationPanel(in, clock.fn()));
        EXPECT_EQ(panel->resendButton()->text(), c.label) << c.label.toStdString();
        EXPECT_EQ(panel->resendButton()->isEnabled(), c.enabled) << c.label.toStdString();
    }

    Window window;
    Clock clock;
    OtpPanelInputs in;
    in.resendAvailableUntil = 10090;
    auto *panel = window.put(new OtpVerificationPanel(in, clock.fn()));
    clock.now += 31; // a late tick: the deadline decides
    // One tick after 31 seconds: 10090 - 10031 = 59. A count that went down by one per tick would
    // show 89.
    panel->tick();
    EXPECT_EQ(panel->resendButton()->text(), "Resend in 59s");
    // Now 10091, one second past the deadline: the count ends instead of going below zero.
    clock.now += 60;
    panel->tick();
    EXPECT_EQ(panel->resendButton()->text(), "Resend code");
    EXPECT_FALSE(panel->isCounting());
}

TEST(OtpPanelTest, SameTimingKeepsTheCountdownAndNewTimingRestartsKeepingTheCode)
{
    Window window;
    Clock clock;
    OtpPanelInputs in;
    in.resendAvailableIn = 60;
    in.secondsRemaining = 60;
    auto *panel = window.put(new OtpVerificationPanel(in, clock.fn()));
    panel->codeController()->setText("12");
    clock.now += 10;
    panel->tick();
    // Ten seconds passed with a single tick, and 60 - 10 = 50.
    EXPECT_EQ(panel->secondsLeft(), 50);

    in.isVerifying = true; // a rebuild with the same timing
    // The inputs still say 60, but they are the same 60 as before, so the running count must not
    // jump back.
    panel->setInputs(in);
    EXPECT_EQ(panel->secondsLeft(), 50);
    // isVisibleTo asks whether the button would show if the panel did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(panel->resendButton()->isVisibleTo(panel));

    in.isVerifying = false;
    // A different value counts as news from the service. The count starts over from the current
    // time: 10010 + 40 = 10050, and what was typed stays.
    in.resendAvailableIn = 40;
    panel->setInputs(in);
    EXPECT_EQ(panel->secondsLeft(), 40);
    EXPECT_EQ(panel->deadline(), clock.now + 40);
    EXPECT_EQ(panel->codeController()->text(), "12");

    in.isResending = true;
    panel->setInputs(in);
    // Hidden while a code is verified, but during a resend the button stays in view and is only
    // disabled.
    EXPECT_TRUE(panel->resendButton()->isVisibleTo(panel));
    EXPECT_FALSE(panel->resendButton()->isEnabled());
}

TEST(OtpPanelTest, ResendWithoutServerTimingRestartsItsOwnCountdown)
{
    Window window;
    Clock clock;
    int resends = 0;
    OtpPanelInputs in;
    // Long past at clock 10000, so nothing is left to wait, yet a server timing is still present.
    in.resendAvailableUntil = 9000;
    in.cooldownSeconds = 120;
    in.onResend = [&] { ++resends; };
    auto *panel = window.put(new OtpVerificationPanel(in, clock.fn()));
    // Server timing present: the owner brings the new timing.
    panel->resend();
    EXPECT_EQ(resends, 1);
    // The panel only reports the press here and starts no count of its own, as that would compete
    // with the timing the owner is about to set.
    EXPECT_EQ(panel->secondsLeft(), 0);

    // With both timings gone and no seconds remaining, nobody else will restart the count, so the
    // panel uses cooldownSeconds.
    in.resendAvailableUntil.reset();
    in.resendAvailableIn.reset();
    in.secondsRemaining = 0;
    panel->setInputs(in);
    panel->resend();
    EXPECT_EQ(resends, 2);
    EXPECT_EQ(panel->secondsLeft(), 120);
    EXPECT_EQ(panel->resendButton()->text(), "Resend in 2:00");
}

TEST(OtpPanelTest, BlankCodeShowsTheRedNoticeAndCallsNothing)
{
    Window window;
    QStringList verified;
    OtpPanelInputs in;
    in.maskedDestination = "+98 912***4567";
    in.onVerify = [&](const QString &code) { verified << code; };
    auto *panel = window.put(new OtpVerificationPanel(in));
    // The two escapes are Unicode's left-to-right isolate and its end mark. They keep the plus
    // sign and the digits in order when the line around them runs right to left.
    EXPECT_EQ(panel->destinationLine(), QStringLiteral("Code sent to \u2066+98 912***4567\u2069"));
    // Spaces alone count as no code: the notice appears and onVerify is not called.
    panel->codeController()->setText("   ");
    panel->verify();
    EXPECT_TRUE(verified.isEmpty());
    EXPECT_EQ(noticeText(panel), "Enter the 6-digit code");
    panel->codeController()->setText(" 123456 ");
    panel->verify();
    // The code reaches the callback trimmed, and only this one, so the blank attempt left no
    // trace.
    EXPECT_EQ(verified, QStringList { "123456" });
}

TEST(LoginRulesTest, DestinationAndFlags)
{
    struct Case
    {
        std::optional<QString> channel, masked, identifier;
        std::optional<LoginUiMode> mode;
        bool phone;
    };
    // The channel decides first, in any case of letters: "Email" is no phone even in phone mode.
    // An empty channel gives way to the masked address, where an "@" means email. Then the
    // identifier counts, with dashes and spaces allowed in a number, and last the form's mode.
    const Case cases[] = {
        { "Email", {}, {}, LoginUiMode::phone, false },
        { "SMS", {}, {}, LoginUiMode::emailUsername, true },
        { "voice", "+98 912***", {}, LoginUiMode::emailUsername, true },
        { "", "a***@x.example", {}, LoginUiMode::phone, false },
        { {}, {}, "0912-123 4567", LoginUiMode::emailUsername, true },
        { {}, {}, {}, LoginUiMode::phone, true },
        { {}, {}, {}, LoginUiMode::emailUsername, false },
        { "call", {}, {}, std::nullopt, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPhoneOtpDestination(c.channel, c.masked, c.mode, c.identifier), c.phone)
            << c.channel.value_or("-").toStdString() << c.identifier.value_or("-").toStdString();
    EXPECT_EQ(editContactLabel(LoginUiMode::phone).en, "Edit phone number");
    // The channel beats the mode here too, so a code sent by email from the phone form offers to
    // edit the email.
    EXPECT_EQ(editContactLabel(LoginUiMode::phone, QString("email")).en, "Edit email");

    // The plus sign and spaces do not matter, so "+98", "98" and "+ 98" give the same flag. Other
    // codes, an empty one and none at all share the UNKNOWN picture.
    const std::pair<std::optional<QString>, const char *> flags[]
        = { { "+98", "IR" }, { "98", "IR" }, { "+ 98", "IR" }, { "+1", "US" }, { "1", "US" },
              { "+44", "UNKNOWN" }, { "", "UNKNOWN" }, { std::nullopt, "UNKNOWN" } };
    for (const auto &[region, flag] : flags)
        EXPECT_EQ(phoneRegionFlagAsset(region), QStringLiteral("assets/flags/%1.svg").arg(flag));

    // The leading zero is dropped, leaving ten digits; with true as second argument "+98" goes in
    // front. 0912123456 leaves only nine digits and is refused.
    EXPECT_EQ(normalizedIranPhone("09121234567"), QString("9121234567"));
    EXPECT_EQ(normalizedIranPhone(" 9121234567 ", true), QString("+989121234567"));
    EXPECT_FALSE(normalizedIranPhone("0912123456").has_value());
    EXPECT_EQ(validateIranPhoneIfPresent("0912123456"), login_texts::invalidIranPhone());
    // The number is optional, so a blank field is no error.
    EXPECT_FALSE(validateIranPhoneIfPresent("  ").has_value());
}

TEST(LoginRulesTest, ValidatePasswordFirstFailingRule)
{
    struct Case
    {
        const char *email, *password, *username;
        std::optional<LoginMessage> expected;
    };
    // The order is length, digits only, likeness to the user's own names, then the general rules.
    // "73914562" is long enough and fails as numeric. "myREZA123" contains the part of the email
    // before the "@", in other letter case. "Abcdefgh" has no digit and "Abc defg1" has a space.
    // The names have no minimum length: "a" is found in "Abcdefg1", "q" is not.
    const Case cases[] = {
        { "", "Ab1", "", login_texts::passwordTooShort() },
        { "", "73914562", "", login_texts::passwordNumeric() },
        { "", "xxSARAxx1A", "sara", login_texts::passwordLikeIdentity() },
        { "reza@x.example", "myREZA123", "", login_texts::passwordLikeIdentity() },
        { "", "Abcdefgh", "", login_texts::passwordRules() },
        { "", "Abc defg1", "", login_texts::passwordRules() },
        { "", "Abcdefg1", "", std::nullopt },
        { "", "Abcdefg1", "q", std::nullopt },
        { "", "Abcdefg1", "a", login_texts::passwordLikeIdentity() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(validatePassword(c.email, c.password, c.username), c.expected) << c.password;
    EXPECT_TRUE(login_texts::passwordRules().en.contains(QStringLiteral("@!#\\$%^&*_.")));
    EXPECT_TRUE(login_texts::passwordRules().fa.contains(QStringLiteral("@!#\\$%^&*_.")));

    const auto rows = passwordStrengthHint("", "73914562", "");
    // Stops the test here if a row is missing, as the lines below index up to 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(
        std::vector<bool>({ rows[0].met, rows[1].met, rows[2].met, rows[3].met, rows[4].met }),
        std::vector<bool>({ true, false, false, true, false }));
    // The digits-only rule takes the fifth row and is shown as not met.
    EXPECT_EQ(rows[4].text, login_texts::passwordNumeric());
}

TEST(LoginRulesTest, SignUpErrorsUnmetListAndEvent)
{
    SignUpInput in;
    SignUpFieldErrors e = signupFieldErrors(in, UsernameCheckStatus::idle);
    // An untouched form shows no errors as long as the terms are not accepted.
    EXPECT_FALSE(e.firstName || e.username || e.email || e.phone || e.password);

    in.termsAccepted = true;
    e = signupFieldErrors(in, UsernameCheckStatus::idle);
    EXPECT_EQ(e.firstName, login_texts::enterFirstName());
    EXPECT_EQ(e.username, login_texts::invalidUsername());
    EXPECT_EQ(e.email, login_texts::enterContact());
    EXPECT_EQ(e.phone, login_texts::enterContact());
    EXPECT_EQ(e.password, login_texts::passwordTooShort());
    // One contact is enough: a valid phone clears the error on the email field as well.
    in.phone = "09121234567";
    e = signupFieldErrors(in, UsernameCheckStatus::idle);
    EXPECT_FALSE(e.email || e.phone);

    in = { "Sara", "Ahmadi", "sara_a", "bad@", "0912", "Abcdefg1", "Abcdefg2", false };
    // Five problems at once: the list holds them all, in the order of the form, and not just the
    // first one.
    EXPECT_EQ(signupUnmetRequirements(in, { UsernameCheckStatus::checking, false }),
        (QList<LoginMessage> { login_texts::waitForUsername(), login_texts::invalidEmail(),
            login_texts::invalidIranPhone(), login_texts::passwordsDiffer(),
            login_texts::acceptTerms() }));
    in = { "Sara", "Ahmadi", "sara_a", "", "09121234567", "Abcdefg1", "Abcdefg1", true };
    EXPECT_TRUE(signupUnmetRequirements(in, { UsernameCheckStatus::available, true }).isEmpty());
    EXPECT_EQ(signupUnmetRequirements(in, { UsernameCheckStatus::taken, false }),
        QList<LoginMessage> { login_texts::usernameTaken() });

    // The phone loses its zero and gets its region beside it. The empty email becomes an absent
    // value, not an empty text, and so stays out of the request.
    const SignUpEvent event = signUpEventFor(in, "sara_a");
    EXPECT_EQ(event.phone, QString("9121234567"));
    EXPECT_EQ(event.region, QString("+98"));
    EXPECT_FALSE(event.email.has_value());
    in.phone.clear();
    in.email = " s@x.example ";
    const SignUpEvent byEmail = signUpEventFor(in, "sara_a");
    EXPECT_FALSE(byEmail.phone.has_value());
    // Without a phone there is no region either.
    EXPECT_FALSE(byEmail.region.has_value());
    EXPECT_EQ(byEmail.email, QString("s@x.example"));
}

namespace {

// Collects everything the flows print.
QStringList printed;
// Qt takes a plain function pointer as message handler, which cannot capture a fixture. That is
// why the lines go to a variable outside the class.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    printed << message;
}

// Adds a screen in a window to the login fixture and records what the screen asks of its
// surroundings: went holds the paths, opened the browser addresses and syncs the number of gate
// syncs.
class LoginScreenTest : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // The list outlives a single test, so it has to start empty.
        printed.clear();
        previousHandler = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        // The old handler goes back first, so that what the checks print is not collected itself.
        // The base TearDown comes last because secrets reads the state of the fakes.
        qInstallMessageHandler(previousHandler);
        for (const QString &line : printed)
            for (const QString &secret : secrets())
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        LoginTest::TearDown();
    }
    // Put together at the end of the test, so tokens and challenges made along the way are
    // included, besides the passwords the tests type and the code.
    QStringList secrets() const
    {
        QStringList all { "Demo1234!", "Welcome1!", "Choose123!", "Abcdefg1", authFake->code };
        all += QStringList(fake->validAccess.begin(), fake->validAccess.end());
        for (auto it = authFake->challenges.cbegin(); it != authFake->challenges.cend(); ++it)
            all << it.key();
        return all;
    }

    // Puts a new screen with its own bloc into the same window. A test that opens a second one
    // deletes the first, or both would sit in the layout.
    LoginScreen *open()
    {
        LoginScreenServices services;
        services.gate = [g = gate] { return g; };
        services.go = [this](const QString &path) { went << path; };
        services.syncGate = [this]() -> QCoro::Task<void> { return countSync(&syncs); };
        services.nowSeconds = [this] { return authFake->now; };
        services.openBrowser = [this](const QString &url) { opened << url; };
        screen = window.put(new LoginScreen(std::shared_ptr<LoginBloc>(makeBloc()), services));
        return screen;
    }
    // The screen shown and active, its sign-up tab chosen with the mouse as a user does.
    void openSignUpTab()
    {
        open();
        window.root.activateWindow();
        // Clicks set the focus only in an active window. A failed ASSERT leaves just this helper,
        // not the test, so callers check HasFatalFailure before they go on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.root));
        auto *tabs = screen->findChild<QWidget *>(QStringLiteral("loginTabs"));
        ASSERT_TRUE(tabs);
        // Three quarters along the bar is the middle of the second of two equal tabs: x = 300 in a
        // bar 400 wide.
        QTest::mouseClick(
            tabs, Qt::LeftButton, {}, QPoint(tabs->width() * 3 / 4, tabs->height() / 2));
        ASSERT_EQ(screen->currentTab(), 1);
    }

    // A static coroutine with a pointer parameter, because parameters are copied into the
    // coroutine's frame. Captures of a lambda that is itself a coroutine would be gone once the
    // lambda object is.
    static QCoro::Task<void> countSync(int *count)
    {
        ++*count;
        co_return;
    }
    bool waitIdle() { return idle(*screen->bloc()); }
    // True at once if went still holds a path from before, so a test that signs in repeatedly
    // clears it first.
    bool left()
    {
        return QTest::qWaitFor([&] { return !went.isEmpty(); }, 30000);
    }

    QtMessageHandler previousHandler = nullptr;
    // Members of this class are destroyed before those of LoginTest, so the screen goes while
    // authFake, which the bloc's clock reads, still exists.
    Window window;
    LoginScreen *screen = nullptr;
    QStringList went;
    QStringList opened;
    int syncs = 0;
};

} // namespace

TEST_F(LoginScreenTest, PasswordSignInLeavesForTheShellOrTheCompletionStep)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {
        { " demo ", "Demo1234!", "/mainWrapper" },
        { "newcomer", "Welcome1!", "/profileCompletion" },
    };
    for (const auto &[identifier, password, target] : cases) {
        went.clear();
        gate->clear();
        open();
        screen->identifierText()->setText(identifier);
        screen->passwordText()->setText(password);
        screen->submitEmailUsernameLogin();
        // No events are processed between the submit and this check, so the loading state has to
        // be set within the call itself.
        EXPECT_EQ(screen->emailLoginButton()->config().status, ZuvoContainedStatus::loading);
        EXPECT_TRUE(screen->tabsLocked());
        ASSERT_TRUE(left()) << identifier;
        EXPECT_EQ(went, QStringList { target });
        // The next round opens its own screen in the same window.
        delete screen;
    }
    // The counter is not reset between the rounds, so this is one sync for each sign-in.
    EXPECT_EQ(syncs, 2);
}

TEST_F(LoginScreenTest, BlankIdentifierAsksForBothAndSendsNothing)
{
    open();
    // Spaces count as blank even with a password filled in, so the form stops before the bloc is
    // involved.
    screen->identifierText()->setText("   ");
    screen->passwordText()->setText("x");
    screen->submitEmailUsernameLogin();
    EXPECT_EQ(calls("auth/login"), 0);
    EXPECT_FALSE(screen->bloc()->state().isBusy());
}

TEST_F(LoginScreenTest, PhoneFormRules)
{
    open();
    screen->bloc()->add(SetLoginUiModeEvent { LoginUiMode::phone });
    EXPECT_EQ(screen->shownSignInForm()->objectName(), "phoneForm");
    // One digit short. The number is checked first, so the filled password does not get it
    // through.
    screen->phoneText()->setText("0912123456");
    screen->passwordText()->setText("Demo1234!");
    screen->submitPhoneLoginOrOtp();
    EXPECT_EQ(noticeText(screen), login_texts::invalidIranPhone().en);
    screen->phoneText()->setText("");
    screen->passwordText()->setText("");
    screen->submitPhoneLoginOrOtp();
    EXPECT_EQ(noticeText(screen), "Enter your phone number");

    // Enter with an empty password starts a code sign-in.
    screen->phoneText()->setText("09121234567");
    screen->submitPhoneLoginOrOtp();
    EXPECT_EQ(screen->phoneOtpButton()->config().status, ZuvoContainedStatus::loading);
    // While the request runs, the ways out of the form are closed too, not only its button.
    EXPECT_FALSE(screen->forgotPasswordButton()->isEnabled());
    EXPECT_FALSE(screen->toEmailButton()->isEnabled());
    screen->submitPhoneLoginOrOtp(); // a request runs: nothing more is sent
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(calls("auth/login/otp/start"), 1);
    EXPECT_EQ(lastBody("auth/login/otp/start").value("identifier").toString(), "9121234567");
    // The bloc is idle again, but an open code panel alone keeps the tabs locked.
    EXPECT_NE(screen->otpPanel(), nullptr);
    EXPECT_TRUE(screen->tabsLocked());

    // Back to the phone form; with a password Enter signs in by password.
    screen->otpPanel()->backButton()->click();
    // The phone number was not typed again: it is still in the form after going back from the
    // panel.
    screen->passwordText()->setText("Demo1234!");
    screen->submitPhoneLoginOrOtp();
    ASSERT_TRUE(left());
    // The password route gets the number with its country code, while the code route above got the
    // bare 9121234567.
    EXPECT_EQ(lastBody("auth/login").value("identifier").toString(), "+989121234567");
    EXPECT_EQ(went, QStringList { "/mainWrapper" });
}

TEST_F(LoginScreenTest, CodeSignInWithWrongCodesResendAndTheRightCode)
{
    open();
    screen->bloc()->add(SetLoginUiModeEvent { LoginUiMode::phone });
    screen->phoneText()->setText("09121234567");
    screen->submitPhoneOtp();
    ASSERT_TRUE(waitIdle());
    OtpVerificationPanel *panel = screen->otpPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->inputs().showEmailHint);
    EXPECT_EQ(panel->backButton()->text(), "Edit phone number");

    panel->codeController()->setText("000000");
    panel->verify();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->errorLine(), "Incorrect verification code.");

    // Resend is refused until the fake's clock passes the cooldown.
    panel->resend();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(calls("auth/otp/resend"), 1);
    // The refused resend also takes away the message about the wrong code; the running countdown
    // is the answer instead.
    EXPECT_TRUE(screen->errorLine().isEmpty());
    EXPECT_GT(screen->otpPanel()->secondsLeft(), 0);
    authFake->now += authFake->resendCooldown;
    // The panel does not notice a moved clock by itself; a tick makes it compare the deadline
    // again and enable the button.
    screen->otpPanel()->tick();
    ASSERT_TRUE(screen->otpPanel()->resendButton()->isEnabled());
    screen->otpPanel()->resendButton()->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(calls("auth/otp/resend"), 2);
    EXPECT_EQ(screen->otpPanel(), panel); // same challenge: the panel stays
    // The fake's clock has not moved since the resend, so the full cooldown is left.
    EXPECT_EQ(panel->secondsLeft(), authFake->resendCooldown);

    // The resend gave fresh attempts: five more wrong codes, then the service refuses.
    for (int i = 0; i <= fake::AuthFakeState::maxWrongAttempts; ++i) {
        panel->codeController()->setText("999999");
        panel->verify();
        // Each answer has to be in before the next code is sent, as a form with a running request
        // sends nothing more.
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_TRUE(screen->errorLine().contains("many", Qt::CaseInsensitive))
        << screen->errorLine().toStdString();

    // A fresh challenge, the right code.
    authFake->now += authFake->resendCooldown;
    panel->resend();
    ASSERT_TRUE(waitIdle());
    panel->codeController()->setText(authFake->code);
    panel->verify();
    ASSERT_TRUE(left());
    EXPECT_EQ(went, QStringList { "/mainWrapper" });
}

TEST_F(LoginScreenTest, ChannelChoiceThenCodeByEmail)
{
    open();
    screen->bloc()->add(SetLoginUiModeEvent { LoginUiMode::phone });
    // For this number the fake asks for a channel first, so no code panel appears yet.
    screen->phoneText()->setText("09351112233");
    screen->submitPhoneOtp();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->shownSignInForm()->objectName(), "channelPanel");
    ASSERT_EQ(screen->channelButtons().size(), 2);
    // The list holds a more general type, and the cast is needed to reach config. The second entry
    // is the email channel, as the text below confirms.
    auto *email = static_cast<ZuvoContainedButton *>(screen->channelButtons()[1]);
    EXPECT_EQ(email->config().text, QString("email: t***@zuvo.example"));
    // Runs the button's handler directly, without a mouse click.
    email->config().onPressed();
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(screen->otpPanel(), nullptr);
    EXPECT_TRUE(screen->otpPanel()->inputs().showEmailHint);
    // The form is still in phone mode, but the code went by email, so the label follows the
    // channel.
    EXPECT_EQ(screen->otpPanel()->backButton()->text(), "Edit email");
    // The choice sends the start request a second time, now with the channel in it.
    EXPECT_EQ(lastBody("auth/login/otp/start").value("channel").toString(), "email");
}

TEST_F(LoginScreenTest, SignUpFiltersGuardsAndConfirmsByCode)
{
    open();
    screen->setCurrentTab(1);
    ZuvoTextField *password = screen->signUpField("password");
    // Pasting goes through the field's input filter: the space and the accented letter are
    // dropped, so "Ab c$1é" becomes "Abc$1".
    QApplication::clipboard()->setText(QString::fromUtf8("Ab c$1é"));
    password->lineEdit()->paste();
    EXPECT_EQ(screen->signUpTexts().password->text(), "Abc$1");
    EXPECT_EQ(screen->shownPasswordRules().size(), 4);
    ZuvoTextField *email = screen->signUpField("email");
    QApplication::clipboard()->setText(QString::fromUtf8("a b!@x.example"));
    email->lineEdit()->paste();
    EXPECT_EQ(screen->signUpTexts().email->text(), "ab@x.example");
    // "ab" before the "@" is inside the password now.
    EXPECT_EQ(screen->shownPasswordRules().size(), 5);

    const auto t = screen->signUpTexts();
    t.firstName->setText("Reza");
    t.lastName->setText("K");
    // Emptied again, so that the phone is the only contact and the sign-up has to be confirmed by
    // a code.
    t.email->setText("");
    t.phone->setText("09121110000");
    t.password->setText("Abcdefg1");
    t.repeat->setText("Abcdefg1");
    screen->setTermsAccepted(true);
    // The username check runs: the form cannot be sent and Enter says why.
    QTest::keyClicks(screen->signUpField("username")->lineEdit(), "reza");
    EXPECT_EQ(screen->usernameAvailability()->status(), UsernameCheckStatus::checking);
    EXPECT_TRUE(screen->usernameSpinner()->isVisibleTo(screen));
    EXPECT_EQ(screen->signUpButton()->config().status, ZuvoContainedStatus::disable);
    // Calls the submit directly, past the disabled button. The form has to refuse by itself and
    // give the reason.
    screen->submitSignUp();
    EXPECT_EQ(noticeText(screen), login_texts::waitForUsername().en);
    EXPECT_EQ(calls("auth/register"), 0);

    // The check answers over the fake's socket, so the event loop has to run until the name is
    // free.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->usernameAvailability()->status() == UsernameCheckStatus::available; },
        30000));
    EXPECT_EQ(screen->signUpButton()->config().status, ZuvoContainedStatus::Default);
    screen->submitSignUp();
    ASSERT_TRUE(waitIdle());
    const QJsonObject body = lastBody("auth/register");
    EXPECT_EQ(body.value("phone").toString(), "9121110000");
    // The typed 09121110000 is split: the number without its zero, and the country code in its own
    // field.
    EXPECT_EQ(body.value("region").toString(), "+98");
    EXPECT_EQ(body.value("username").toString(), "reza");
    EXPECT_FALSE(body.contains("email"));
    ASSERT_NE(screen->otpPanel(), nullptr);
    EXPECT_TRUE(screen->tabsLocked());
    screen->otpPanel()->codeController()->setText(authFake->code);
    screen->otpPanel()->verify();
    ASSERT_TRUE(left());
    // The same panel serves both flows, and the final state shows that this code ended a sign-up.
    EXPECT_TRUE(screen->bloc()->state().isSignUpSuccess());
}

// A sign-up answered with a code challenge that does not name its purpose: the code panel shows
// on the sign-up tab the viewer is on (the tabs are locked meanwhile), and its code confirms the
// sign-up.
TEST_F(LoginScreenTest, SignUpCodeWithoutItsPurposeShowsOnTheSignUpTab)
{
    // Takes the place of the fixture's register route for this test.
    service.route("POST", "/api/v1/auth/register", [this](const fake::FakeRequest &request) {
        const QJsonObject body = request.jsonBody();
        fake::AuthFakeAccount account;
        account.username = body.value("username").toString();
        account.phone = body.value("phone").toString();
        account.password = body.value("password").toString();
        fake::AuthFakeChallenge challenge;
        // The fake keeps the purpose and the waiting account on its side, so the later verify call
        // can complete the sign-up.
        challenge.purpose = QStringLiteral("register");
        challenge.channel = QStringLiteral("sms");
        challenge.masked = QStringLiteral("+98 912***0000");
        challenge.pending = account;
        QJsonObject answer
            = fake::challengeJson(*authFake, fake::openChallenge(*authFake, challenge));
        // Only the answer loses the purpose, which leaves the screen to work out from its own
        // state which flow the code belongs to.
        answer.remove("purpose");
        return fake::FakeResponse::json(answer);
    });
    openSignUpTab();
    // An ASSERT inside openSignUpTab ends only that helper, so the test has to stop here itself.
    if (HasFatalFailure())
        return;
    const std::pair<const char *, const char *> typed[] = { { "firstName", "Reza" },
        { "lastName", "K" }, { "username", "reza" }, { "signUpPhone", "09121110000" },
        { "password", "Abcdefg1" }, { "repeatPassword", "Abcdefg1" } };
    for (const auto &[field, text] : typed) {
        QLineEdit *edit = screen->signUpField(field)->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        // The keys go to whatever has the focus. Without this check a missed click would put the
        // text into the wrong field and fail much later.
        ASSERT_EQ(QApplication::focusWidget(), edit) << field;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    }
    QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("termsCheck")), Qt::LeftButton);
    // The button becomes usable only after the username check has come back, so the click below
    // has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->signUpButton()->config().status == ZuvoContainedStatus::Default; },
        30000));
    QTest::mouseClick(screen->signUpButton(), Qt::LeftButton);
    // isVisible asks whether the panel is really on screen. A panel placed on the hidden sign-in
    // tab would exist, yet fail here.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->otpPanel() && screen->otpPanel()->isVisible(); }, 30000))
        << "the code panel is not on the shown tab";
    EXPECT_TRUE(screen->tabsLocked());
    EXPECT_EQ(screen->currentTab(), 1);

    QLineEdit *code = screen->otpPanel()->codeField()->lineEdit();
    QTest::mouseClick(code, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), authFake->code);
    QTest::mouseClick(screen->otpPanel()->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(left());
    // A code taken for a sign-in would go to the other route, so both counts are checked.
    EXPECT_EQ(calls("auth/register/verify"), 1);
    EXPECT_EQ(calls("auth/login/otp/verify"), 0);
}

// Tab from the password goes to its repeat, not to the eye button between them, so the repeat
// gets what is typed next.
TEST_F(LoginScreenTest, SignUpTabLeadsFromPasswordToItsRepeat)
{
    openSignUpTab();
    if (HasFatalFailure())
        return;
    QLineEdit *password = screen->signUpField("password")->lineEdit();
    QTest::mouseClick(password, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), password);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Abcdefg1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Typed to the focused widget and not to the repeat field by name, so the text shows where Tab
    // has led. The two passwords differ in the last digit to make a mix-up visible.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Abcdefg2"));
    EXPECT_EQ(screen->signUpTexts().password->text(), QStringLiteral("Abcdefg1"));
    EXPECT_EQ(screen->signUpTexts().repeat->text(), QStringLiteral("Abcdefg2"));
}

TEST_F(LoginScreenTest, ServiceErrorsShowLiterally)
{
    open();
    // Added to the bloc directly, past the form's own check of the number, so that the refusal
    // comes from the service.
    screen->bloc()->add(LoginPhoneOtpStartEvent { "9999999999", "+98" });
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(screen->errorLine().isEmpty());

    // The first account is the demo one. Signing in with its new password "x" also shows that the
    // length rules of sign-up do not apply here.
    authFake->accounts[0].password = "x";
    screen->bloc()->add(LoginWithPasswordEvent { "demo", "x" });
    ASSERT_TRUE(left());
    delete screen;
    open();
    screen->bloc()->add(SetLoginUiModeEvent { LoginUiMode::emailUsername });
    // From here on a sign-in is refused with a detail text that contains markup.
    service.route("POST", "/api/v1/auth/login", [](const fake::FakeRequest &) {
        return fake::FakeResponse::error(
            400, "Bad Request", QJsonObject { { "detail", "<b>Locked</b> account" } });
    });
    screen->identifierText()->setText("demo");
    screen->passwordText()->setText("x");
    screen->submitEmailUsernameLogin();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->errorLine(), "<b>Locked</b> account");
    // A label left to guess the format could take the tags for rich text. As plain text they
    // appear as the characters the service sent.
    EXPECT_EQ(screen->findChild<QLabel *>("loginError")->textFormat(), Qt::PlainText);
}

TEST_F(LoginScreenTest, AWrongPasswordSaysTheSignInWasRefusedNotThePasswordChange)
{
    // The same refusal by the service, with the message expected in the language the window is set
    // to.
    const std::pair<const char *, QString> cases[] = {
        { "en", QStringLiteral("Invalid credentials.") },
        { "fa", QString::fromUtf8("نام کاربری یا رمز عبور نادرست است") },
    };
    for (const auto &[language, message] : cases) {
        // Set before the screen is built, so the screen starts in this language.
        ThemeController::of(&window.root)->set(false, QString::fromLatin1(language));
        open();
        window.root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.root));
        const std::pair<ZuvoTextField *, const char *> typed[]
            = { { screen->identifierField(), "demo" },
                  { screen->emailPasswordField(), "Demo1234?" } };
        for (const auto &[field, text] : typed) {
            QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), field->lineEdit()) << language;
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        }
        QTest::mouseClick(screen->emailLoginButton(), Qt::LeftButton);
        // Waits for the message itself: right after the click the bloc might not be busy yet, and
        // a wait for idle would end too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->errorLine().isEmpty(); }, 30000))
            << language;
        EXPECT_EQ(screen->errorLine().toStdString(), message.toStdString()) << language;
        EXPECT_TRUE(went.isEmpty()) << language;
        // Removes this round's screen and its message, so the next language starts with an empty
        // error line.
        delete screen;
    }
}
