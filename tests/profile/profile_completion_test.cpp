/*
 * Drives the profile completion screen against the fake service, from loading through the form and
 * the optional phone code to leaving. The fixture's open() builds the screen with a navigation
 * callback that records each path in `went`, so a test learns where the screen would go without a
 * real shell. Tests set the field texts, wait with usable() until the form can be sent, submit,
 * then wait with left() or for an error or step. The requests and the fakes' records show what
 * reached the service, and the gate whether completion is still required.
 */
#include "profile/profile_fixture.h"
#include "style/theme_controller.h"

#include "core/auth/username_availability_controller.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/profile_completion/profile_completion_screen.h"
#include "share/account/widgets/otp_verification_panel.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

class CompletionTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        root.resize(720, 1200);
        ThemeController::install(&root)->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        new QVBoxLayout(&root);
        bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    }

    // Returns once loading ends or a path was recorded, since an account that needs no completion
    // leaves at once. The screen becomes a child of root, and `screen` is only a pointer to it, so
    // a test that opens several has to delete the old one first.
    ProfileCompletionScreen *open(std::optional<UserModel> start = std::nullopt)
    {
        ProfileCompletionServices services;
        services.repository = repository;
        services.auth = auth;
        services.gate = [g = gate] { return g; };
        services.go = [this](const QString &path) { went << path; };
        screen = new ProfileCompletionScreen(bloc, std::move(start), services);
        root.layout()->addWidget(screen);
        root.show();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !screen->isLoading() || !went.isEmpty(); }, 30000));
        return screen;
    }
    // The form may become sendable only after the username check is answered, hence a wait instead
    // of a single look.
    bool usable()
    {
        return QTest::qWaitFor([&] { return screen->canSubmit(); }, 30000);
    }
    bool left()
    {
        return QTest::qWaitFor([&] { return !went.isEmpty(); }, 30000);
    }
    // The spaces around the first name are deliberate: a later test expects "New" in the request,
    // so the screen has to trim it.
    void fillNames()
    {
        screen->firstNameText()->setText(QStringLiteral(" New "));
        screen->lastNameText()->setText(QStringLiteral("Comer"));
    }

    QWidget root;
    std::shared_ptr<ProfileBloc> bloc;
    ProfileCompletionScreen *screen = nullptr;
    QStringList went;
};

// A start user that differs from the signed-in account by id and name, so a test can tell which of
// the two filled the form.
UserModel named(const char *username)
{
    UserModel user;
    user.id = 99;
    user.username = QString::fromLatin1(username);
    user.requiresProfileCompletion = true;
    return user;
}

} // namespace

TEST_F(CompletionTest, BootstrapTable)
{
    struct Case
    {
        const char *label;
        const char *account;
        bool profileFails;
        bool startUser;
        bool leaves;
        bool errorShown;
    };
    // An unreachable profile is an error only without a start user; with one, the form opens on
    // that user's data.
    const Case cases[] = {
        { "complete account", "demo", false, false, true, false },
        { "required", "newcomer", false, false, false, false },
        { "unreachable, no start user", "newcomer", true, false, false, true },
        { "unreachable, start user", "newcomer", true, true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Null on the first round, which delete accepts. Later rounds remove the old screen from
        // root and its layout.
        delete screen;
        screen = nullptr;
        // A path left from an earlier round would end the wait in open() at once.
        went.clear();
        // Signing out between rounds resets the shared holder, so the user of the round before
        // cannot fill the next form.
        test::wait(auth->logout());
        signInAs(c.account);
        // Failing cases come last: the failing route stays.
        if (c.profileFails)
            service.route("GET", "/api/v1/profile", [](const fake::FakeRequest &) {
                return fake::FakeResponse::error(503, "Service Unavailable", QJsonObject {});
            });
        open(c.startUser ? std::optional(named("starter")) : std::nullopt);
        if (c.leaves) {
            ASSERT_TRUE(left());
            EXPECT_EQ(went, QStringList { "/mainWrapper" });
            // The screen has asked to leave, so the checks on the form do not apply.
            continue;
        }
        EXPECT_FALSE(screen->isLoading());
        EXPECT_TRUE(went.isEmpty());
        EXPECT_EQ(screen->errorText().has_value(), c.errorShown);
        if (c.errorShown) {
            EXPECT_EQ(*screen->errorText(), QStringLiteral("An error occurred"));
            EXPECT_FALSE(screen->canSubmit());
            EXPECT_EQ(screen->saveButton()->config().status, ZuvoContainedStatus::disable);
        }
        // The field shows the start user's name if one was given, nothing when loading failed
        // without one, and otherwise the account's own name.
        EXPECT_EQ(screen->usernameText()->text(),
            QString::fromLatin1(c.startUser ? "starter"
                    : c.errorShown          ? ""
                                            : "newcomer"));
    }
}

TEST_F(CompletionTest, ConflictPrefillsTheTrimmedSuggestionAndChecksAtOnce)
{
    signInAs("Old.Name");
    open();
    EXPECT_TRUE(screen->usernameConflict());
    EXPECT_EQ(screen->usernameText()->text(), QStringLiteral("old_name"));
    ASSERT_NE(screen->conflictBanner(), nullptr);
    EXPECT_TRUE(screen->conflictBanner()->isVisible());
    // The check has to start from the prefilled text alone; the test types nothing.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return screen->availability()
                && screen->availability()->status() == UsernameCheckStatus::available;
        },
        30000));
    ASSERT_TRUE(usable());
    screen->submit();
    ASSERT_TRUE(left());
    // The suggestion is sent although the user did not touch the field, because it differs from
    // the stored "Old.Name".
    EXPECT_EQ(
        bodyOfLast("PATCH", "profile").value("username").toString(), QStringLiteral("old_name"));
    EXPECT_EQ(gate->value(), std::optional<bool>(false));
}

TEST_F(CompletionTest, CurrentUsernameCaseRule)
{
    struct Case
    {
        const char *stored;
        const char *typed;
        std::optional<QString> sent;
    };
    // Typing "NewComer" over a stored "newcomer" is no change, so no username is sent. Typing
    // "newcomer" over a stored "NewComer" is a change to lower case, and it is sent.
    const Case cases[] = {
        { "newcomer", "NewComer", std::nullopt },
        { "NewComer", "newcomer", QString("newcomer") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        delete screen;
        went.clear();
        // The name is held by both the profile record and the sign-in account, so both have to
        // change. The record's key stays "newcomer".
        profileFake->users["newcomer"]["username"] = QString::fromLatin1(c.stored);
        authFake->accounts[1].username = QString::fromLatin1(c.stored);
        signInAs(c.stored);
        open();
        fillNames();
        screen->usernameText()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(screen->usernameFieldError(), std::nullopt);
        // Asked without waiting: a user's own name needs no answer from the availability check.
        EXPECT_TRUE(screen->canSubmit()) << "usable at once";
        screen->submit();
        ASSERT_TRUE(left());
        const QJsonObject body = bodyOfLast("PATCH", "profile");
        EXPECT_EQ(body.value("first_name").toString(), QStringLiteral("New"));
        if (c.sent)
            EXPECT_EQ(body.value("username").toString(), *c.sent);
        else
            EXPECT_FALSE(body.contains("username"));
        // Puts both fakes back, so the next row starts from the sample data.
        profileFake->users = fake::sampleProfiles();
        authFake->accounts[1].username = QStringLiteral("newcomer");
    }
}

TEST_F(CompletionTest, PhoneIsVerifiedByTheFakesCodeThenTheShellOpens)
{
    signInAs("newcomer");
    open();
    fillNames();
    EXPECT_TRUE(screen->showsOptionalPhone());
    // One digit short of the valid number below. The phone is optional, but a wrong one blocks the
    // form.
    screen->phoneText()->setText(QStringLiteral("0935123456"));
    EXPECT_TRUE(screen->phoneFieldError());
    EXPECT_FALSE(screen->canSubmit());
    screen->phoneText()->setText(QStringLiteral("09351234567"));
    ASSERT_TRUE(usable());
    screen->submit();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->step() == ProfileCompletionScreen::Step::code; }, 30000));
    const QJsonObject start = bodyOfLast("POST", "auth/phone/add/start");
    // The leading zero is dropped and the country code travels in a field of its own: 09351234567
    // becomes 9351234567 with +98.
    EXPECT_EQ(start.value("phone").toString(), QStringLiteral("9351234567"));
    EXPECT_EQ(start.value("region").toString(), QStringLiteral("+98"));
    ASSERT_NE(screen->otpPanel(), nullptr);
    EXPECT_TRUE(screen->skipOffered());
    // Hands the code to the panel's callback, as if it had been entered in full.
    screen->otpPanel()->inputs().onVerify(authFake->code);
    ASSERT_TRUE(left());
    EXPECT_EQ(went, QStringList { "/mainWrapper" });
    EXPECT_TRUE(profileFake->users["newcomer"]["phone_verified"].toBool());
    // Leaving reloads the shared holder quietly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bloc->state().user.has_value(); }, 30000));
}

TEST_F(CompletionTest, FailedStartOrBackFromTheCodeOffersToContinueWithoutVerifying)
{
    signInAs("newcomer");
    open();
    fillNames();
    // A number that belongs to another account makes the start of the verification fail, while the
    // form itself is valid.
    screen->phoneText()->setText(QStringLiteral("09121234567")); // the demo account's
    ASSERT_TRUE(usable());
    screen->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->errorText().has_value(); }, 30000));
    // The failure keeps the user on the form, now with a way to go on without verifying.
    EXPECT_EQ(screen->step(), ProfileCompletionScreen::Step::form);
    EXPECT_TRUE(screen->skipOffered());
    EXPECT_TRUE(screen->skipButton()->isVisible());

    screen->phoneText()->setText(QStringLiteral("09351234567"));
    ASSERT_TRUE(usable());
    screen->submit();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->step() == ProfileCompletionScreen::Step::code; }, 30000));
    // The mouse's back button is the platform's back request: the code step returns to the form.
    QTest::mouseRelease(screen->otpPanel(), Qt::BackButton);
    EXPECT_EQ(screen->step(), ProfileCompletionScreen::Step::form);
    // On the form the Back key does nothing; the screen stays.
    QTest::keyClick(screen, Qt::Key_Back);
    EXPECT_EQ(screen->step(), ProfileCompletionScreen::Step::form);
    EXPECT_TRUE(screen->isVisible());
    // The error of the refused number must be gone after a start that succeeded.
    EXPECT_FALSE(screen->errorText());
    EXPECT_TRUE(screen->skipButton()->isVisible());
    screen->skipButton()->click();
    ASSERT_TRUE(left());
    // Skipping leaves the screen but must not mark the phone as verified.
    EXPECT_FALSE(profileFake->users["newcomer"]["phone_verified"].toBool());
}

TEST_F(CompletionTest, StillRequiredShowsTheIncompleteMessage)
{
    signInAs("newcomer");
    open();
    fillNames();
    // The update succeeds, yet the returned user still requires completion. The screen has to go
    // by that flag and not by the success of the request.
    service.route("PATCH", "/api/v1/profile", [](const fake::FakeRequest &) {
        return fake::FakeResponse::json(
            QJsonObject { { "id", 8 }, { "username", "newcomer" }, { "first_name", "New" },
                { "last_name", "Comer" }, { "requires_profile_completion", true } });
    });
    ASSERT_TRUE(usable());
    screen->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->errorText().has_value(); }, 30000));
    EXPECT_EQ(*screen->errorText(), QStringLiteral("Some required fields are still incomplete."));
    // Skipping is offered for an unverified phone; it is no way past fields that are still
    // required.
    EXPECT_FALSE(screen->skipOffered());
    EXPECT_TRUE(went.isEmpty());
}

TEST_F(CompletionTest, LogOutEndsOnTheProfileTabWithTheGateCleared)
{
    signInAs("newcomer");
    // The start user requires completion too, and the gate has to be true first, so that the later
    // empty value shows it was cleared.
    open(named("starter"));
    ASSERT_EQ(gate->value(), std::optional<bool>(true));
    screen->logoutButton()->click();
    ASSERT_TRUE(left());
    EXPECT_EQ(went, QStringList { "/mainWrapper?page=4" });
    // Empty and not false: without a user it is unknown whether completion is required.
    EXPECT_EQ(gate->value(), std::nullopt);
    EXPECT_FALSE(test::wait(auth->hasLogin()));
}
