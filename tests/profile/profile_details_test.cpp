/*
 * Runs the profile page as real widgets in a window, with a bloc and the fake service behind it.
 * The fixture prepares the window, theme, notices and signed-in bloc, and open() loads the user
 * before it builds the page. From there text goes into the hero's editors, the username check
 * answers, submit() sends the change through the bloc, and the outcome comes back as bloc state
 * and a notice. Nearly everything arrives through the event loop, so tests wait for a condition
 * and often process pending events before they read what the widgets show. The last tests use real
 * clicks, keys and painted text.
 */
#include "profile/profile_fixture.h"

#include "core/di/service_locator.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/profile/profile_details_screen.h"
#include "features/profile/widgets/avatar_picker_sheet.h"
#include "features/profile/widgets/change_password_sheet.h"
#include "share/account/widgets/profile_widgets.h"
#include "style/theme_controller.h"
#include "support/click_in_window.h"
#include "support/file_dialog.h"
#include "support/painted_text.h"
#include "support/snack_recorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

class ProfileDetailsTest : public ProfileTest
{
protected:
    // The base SetUp comes first because the sign-in and makeBloc rely on what it prepares. The
    // bloc is made after the sign-in, so it begins with the demo account.
    void SetUp() override
    {
        ProfileTest::SetUp();
        root.resize(720, 1400);
        theme = ThemeController::install(&root);
        // The expected texts are English, so the language is fixed here; tests that need another
        // one set it themselves.
        theme->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        // The layout installs itself on root, and open() later finds it through root.layout().
        new QVBoxLayout(&root);
        signInAs(QStringLiteral("demo"));
        // Ownership moves into a shared pointer, since the page and the heroes built in the tests
        // share this one bloc.
        bloc = std::shared_ptr<ProfileBloc>(makeBloc().release());
    }

    // Passed to the page and to the heroes as the factory for username checks. Its first interval
    // is one millisecond, so a test does not sit through a long pause after each typed name.
    static UsernameAvailabilityController *quickCheck(const QString &current, QObject *owner)
    {
        return new UsernameAvailabilityController(current, false, nullptr,
            std::chrono::milliseconds(1), std::chrono::milliseconds(3000), owner);
    }

    // Opens the page with the account's user, once the holder has it.
    ProfileDetailsScreen *open()
    {
        // The page is built from *state().user, so the user must be there first; reading an empty
        // optional would be undefined.
        bloc->add(ProfileRequestEvent {});
        if (!QTest::qWaitFor([&] { return bloc->state().user.has_value(); }, 30000)) {
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns a pointer, so the failure is added by hand.
            ADD_FAILURE() << "the account's user never arrived";
            return nullptr;
        }
        auto *screen = new ProfileDetailsScreen(*bloc->state().user, bloc, quickCheck);
        root.layout()->addWidget(screen);
        root.show();
        QCoreApplication::processEvents();
        return screen;
    }

    // Fills in all three fields each time, so nothing typed for an earlier case carries over into
    // the next one.
    static void type(ProfileDetailsHero *hero, const QString &first, const QString &last,
        const QString &username)
    {
        hero->firstNameEditor()->setText(first);
        hero->lastNameEditor()->setText(last);
        hero->usernameEditor()->setText(username);
        // QLineEdit emits textEdited only for a user's own typing, not for setText, so the check
        // is told of the new name directly.
        hero->availability()->onUsernameChanged(username);
    }

    // Waits until the username check has an answer, good or bad. It hides the base class's
    // settled, which takes a bloc, so tests that mean that one write ProfileTest::settled.
    static bool settled(ProfileDetailsHero *hero)
    {
        return QTest::qWaitFor(
            [&] { return hero->availability()->status() != UsernameCheckStatus::checking; }, 30000);
    }

    // Waits for a notice other than previous and returns its text, or an empty string when none
    // comes in time. Notices are told apart by their view and not by their text, so the same
    // message shown twice in a row counts as a new one.
    QString nextSnackText(const ZuvoSnackBarView *previous = nullptr)
    {
        auto *host = ZuvoSnackBarHost::of(&root);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return host->current() && host->current() != previous; }, 30000));
        // EXPECT_TRUE does not leave the function, so the condition is tested again before the
        // view is used.
        return host->current() && host->current() != previous ? host->current()->message()
                                                              : QString();
    }

    // Declared before the bloc, so it is destroyed after the fixture has let go of its own
    // reference. Pages added to its layout become its children and are deleted with it.
    QWidget root;
    ThemeController *theme = nullptr;
    std::shared_ptr<ProfileBloc> bloc;
};

} // namespace

TEST_F(ProfileDetailsTest, SaveRulesAndUsernameErrors)
{
    ProfileDetailsHero *hero = open()->hero();
    struct Case
    {
        const char *first, *last, *username;
        bool canSave;
        const char *error; // nullptr: none
    };
    // Saving needs a real change, both names filled in and an acceptable username. Names are
    // compared after trimming and the username also without regard to case, so " Demo " and "DEMO"
    // change nothing. In the "Dana", "Viewer", "Demo" row it is the first name that allows the
    // save. An empty name blocks saving without any username error.
    const Case cases[] = {
        { "Demo", "Viewer", "demo", false, nullptr },
        { "Demo", "Viewer", "DEMO", false, nullptr },
        { " Demo ", "Viewer  ", " demo", false, nullptr },
        { "", "Viewer", "demo", false, nullptr },
        { "Dana", "  ", "demo", false, nullptr },
        { "Dana", "Viewer", "", false, "Invalid username." },
        { "Dana", "Viewer", "Demo", true, nullptr },
        { "Demo", "Viewer", "taken_name", false, "This username is already taken." },
        { "Demo", "Viewer", "fresh_name", true, nullptr },
        { "Demo", "Viewer", "bad name!", false, "Invalid username." },
    };
    for (const Case &c : cases) {
        type(hero, QString::fromUtf8(c.first), QString::fromUtf8(c.last),
            QString::fromUtf8(c.username));
        // The answer of the check must be in, and the pending events handled, before the hero's
        // state is read.
        ASSERT_TRUE(settled(hero));
        QCoreApplication::processEvents();
        EXPECT_EQ(hero->canSave(), c.canSave) << c.first << "|" << c.last << "|" << c.username;
        EXPECT_EQ(hero->usernameFieldError(),
            c.error ? std::optional<QString>(QString::fromUtf8(c.error)) : std::nullopt)
            << c.username;
        // The button has to agree with the rule: its Default status stands for a save that is
        // possible.
        EXPECT_EQ(hero->saveButton()->config().status == ZuvoContainedStatus::Default, c.canSave);
        // Where the rule has no error, the field itself reports an empty string.
        EXPECT_EQ(hero->usernameField()->shownError(), QString::fromUtf8(c.error ? c.error : ""));
    }
}

TEST_F(ProfileDetailsTest, ChangedUsernameWaitsForItsCheck)
{
    ProfileDetailsHero *hero = open()->hero();
    // The delayed answer keeps the check open long enough to look at the page in between.
    usernames->answerDelayMs.insert(QStringLiteral("slow_name"), 300);
    type(hero, QStringLiteral("Demo"), QStringLiteral("Viewer"), QStringLiteral("slow_name"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return hero->availability()->status() == UsernameCheckStatus::checking; }, 30000));
    QCoreApplication::processEvents();
    // While the answer is out, the name is neither accepted nor wrong: saving is blocked, but no
    // error shows.
    EXPECT_FALSE(hero->canSave());
    EXPECT_EQ(hero->usernameFieldError(), std::nullopt);
    EXPECT_TRUE(hero->checkingShown());
    ASSERT_TRUE(settled(hero));
    QCoreApplication::processEvents();
    EXPECT_TRUE(hero->canSave());
    EXPECT_FALSE(hero->checkingShown());
}

TEST_F(ProfileDetailsTest, SaveSendsOnlyTheChangedValues)
{
    ProfileDetailsHero *hero = open()->hero();
    struct Case
    {
        const char *first, *last, *username;
        QStringList sent;
    };
    // Each row builds on the save before it. After row one the stored first name is "Dana", so row
    // two sends only the last name, with "DEMO" counting as unchanged. After row two only the
    // username differs, so row three sends nothing else.
    const Case cases[] = {
        { "Dana", "Viewer", "demo", { "first_name" } },
        { "Dana", " Smith ", "DEMO", { "last_name" } },
        { "Dana", "Smith", "dana_s", { "username" } },
    };
    // Counts the saves, so a second PATCH for one submit would be noticed.
    int patches = 0;
    const ZuvoSnackBarView *shown = nullptr;
    for (const Case &c : cases) {
        type(hero, QString::fromUtf8(c.first), QString::fromUtf8(c.last),
            QString::fromUtf8(c.username));
        ASSERT_TRUE(settled(hero));
        QCoreApplication::processEvents();
        ASSERT_TRUE(hero->canSave()) << c.username;
        hero->submit();
        ++patches;
        // The text is the same for each save, so the previous view is passed to be sure this
        // notice is a new one.
        EXPECT_EQ(nextSnackText(shown), QStringLiteral("Profile updated successfully."));
        shown = ZuvoSnackBarHost::of(&root)->current();
        ASSERT_EQ(calls("PATCH", QStringLiteral("profile")), patches);
        QStringList keys = bodyOfLast("PATCH", QStringLiteral("profile")).keys();
        keys.sort();
        EXPECT_EQ(keys, c.sent) << c.username;
    }
    EXPECT_EQ(bodyOfLast("PATCH", QStringLiteral("profile")).value("username").toString(),
        QStringLiteral("dana_s"));
    // The saved name is the base of a new check, so the field shows no error.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return hero->availabilityBase() == QStringLiteral("dana_s"); }, 30000));
    EXPECT_EQ(hero->availabilityBase(), QStringLiteral("dana_s"));
    EXPECT_EQ(hero->usernameFieldError(), std::nullopt);
    // The fields equal the saved user again, so there is nothing left to save.
    EXPECT_FALSE(hero->canSave());
}

TEST_F(ProfileDetailsTest, RefreshedUserKeepsOrReplacesTypedText)
{
    UserModel base;
    base.id = 7;
    base.username = QStringLiteral("demo");
    base.firstName = QStringLiteral("Demo");
    base.lastName = QStringLiteral("Viewer");
    struct Case
    {
        const char *what;
        std::function<void(UserModel &)> change;
        bool replaced;
    };
    // A change to the picture or the points leaves the typed text alone. A change to the id, the
    // username or either name replaces the text in both name fields. In the "last name" row, for
    // example, the typed first name also goes back to "Demo".
    const Case cases[] = {
        { "avatar", [](UserModel &u) { u.avatarUrl = QStringLiteral("http://127.0.0.1/a.png"); },
            false },
        { "xp", [](UserModel &u) { u.xp.total = 999; }, false },
        { "id", [](UserModel &u) { u.id = 8; }, true },
        { "username", [](UserModel &u) { u.username = QStringLiteral("other"); }, true },
        { "first name", [](UserModel &u) { u.firstName = QStringLiteral("New"); }, true },
        { "last name", [](UserModel &u) { u.lastName = QStringLiteral("New"); }, true },
    };
    for (const Case &c : cases) {
        // A new hero for each case, so the text typed here is the only edit that setUser meets.
        ProfileDetailsHero hero(base, false, bloc, {}, {}, quickCheck);
        hero.firstNameEditor()->setText(QStringLiteral("Typed"));
        hero.lastNameEditor()->setText(QStringLiteral("Typing"));
        UserModel next = base;
        c.change(next);
        hero.setUser(next, false);
        EXPECT_EQ(hero.firstNameEditor()->text(), c.replaced ? next.firstName : "Typed") << c.what;
        EXPECT_EQ(hero.lastNameEditor()->text(), c.replaced ? next.lastName : "Typing") << c.what;
        // The base of the check follows the new user whether or not the typed text was kept.
        EXPECT_EQ(hero.availabilityBase(), next.username) << c.what;
    }
    // A case-only rename keeps the check made for the old spelling.
    ProfileDetailsHero hero(base, false, bloc, {}, {}, quickCheck);
    UsernameAvailabilityController *first = hero.availability();
    UserModel upper = base;
    upper.username = QStringLiteral("Demo");
    hero.setUser(upper, false);
    // The same controller is still in use, while the editor takes over the new spelling.
    EXPECT_EQ(hero.availability(), first);
    EXPECT_EQ(hero.usernameEditor()->text(), QStringLiteral("Demo"));
}

TEST_F(ProfileDetailsTest, DisplayOfSparseAndFullUsers)
{
    // Only the points and the premium flag are set, which shows what the page falls back to when
    // the rest is absent.
    UserModel sparse;
    sparse.xp.total = 40;
    sparse.isPremium = true;
    ProfileDetailsHero bare(sparse, false, bloc, {}, {}, quickCheck, &root);
    EXPECT_EQ(bare.titleText(), QStringLiteral("Zuvo"));
    // The flag alone does not make the text say premium; the full user below also has an end date
    // and gets the other wording.
    EXPECT_EQ(bare.membershipText(), QStringLiteral("Free Member"));
    // Values the user lacks get no tile, so the points stand alone here. With a rank and an age,
    // the full user has three.
    ASSERT_EQ(bare.stats()->highlights().size(), 1);
    EXPECT_EQ(bare.stats()->highlights()[0],
        std::make_pair(QStringLiteral("Total XP"), QStringLiteral("40")));
    EXPECT_TRUE(bare.stats()->details().isEmpty());
    // With no details, the widget that would hold them is not created at all, so no empty block is
    // left.
    EXPECT_EQ(bare.stats()->findChild<QWidget *>(QStringLiteral("statDetails")), nullptr);

    UserModel full = sparse;
    full.username = QStringLiteral("sara");
    full.rank = QStringLiteral("12");
    full.age = 24;
    full.dateJoined = QDateTime(QDate(2023, 5, 2), QTime(10, 0), Qt::UTC);
    full.accountAge = AccountAgeModel { 2, 3, 10 };
    full.premiumUntil = QDateTime(QDate(2030, 1, 1), QTime(10, 0), Qt::UTC);
    ProfileDetailsHero rich(full, false, bloc, {}, {}, quickCheck, &root);
    EXPECT_EQ(rich.titleText(), QStringLiteral("sara"));
    EXPECT_TRUE(rich.membershipText().startsWith(QStringLiteral("Premium Member until ")));
    const auto highlights = rich.stats()->highlights();
    ASSERT_EQ(highlights.size(), 3);
    EXPECT_EQ(highlights[0].first, QStringLiteral("Rank"));
    // The order is fixed as well: the rank comes first and the age last.
    EXPECT_EQ(highlights[2], std::make_pair(QStringLiteral("Age"), QStringLiteral("24")));
    const auto details = rich.stats()->details();
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[1].second, QStringLiteral("2y 3m 10d"));
    // The second argument selects the Persian wording for the same 2, 3 and 10.
    EXPECT_EQ(profileAccountAgeText({ 2, 3, 10 }, true), QString::fromUtf8("2 سال 3 ماه 10 روز"));
}

TEST_F(ProfileDetailsTest, ContactRowsShowValuesOrNotSet)
{
    ProfileDetailsScreen *screen = open();
    // U+2066 and U+2069 are the Unicode marks that open and close a left-to-right isolate. They
    // keep the address in order when the text around it runs from right to left.
    EXPECT_EQ(screen->emailRow()->valueText(),
        QChar(0x2066) + QStringLiteral("demo@zuvo.example") + QChar(0x2069));
    EXPECT_NE(screen->emailRow()->chip(), nullptr);
    ASSERT_NE(screen->phoneRow()->chip(), nullptr);
    EXPECT_TRUE(screen->phoneRow()->chip()->isVerified());
    auto *phone = qobject_cast<ProfilePhoneValue *>(screen->phoneRow()->valueView());
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->numberText(), QChar(0x2066) + QStringLiteral("+989121234567") + QChar(0x2069));
    // The number's own widget stays left to right too, so its parts do not swap sides in Persian.
    EXPECT_EQ(phone->layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(screen->progressShown());
    // The page fetches the user again, silently, once shown.
    const int before = calls("GET", QStringLiteral("profile"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return calls("GET", QStringLiteral("profile")) > before; }, 30000));
    // Exactly one more, so showing the page does not set off a series of fetches.
    EXPECT_EQ(calls("GET", QStringLiteral("profile")), before + 1);
}

TEST_F(ProfileDetailsTest, LoadAndActionFailuresShowInSnacks)
{
    ProfileDetailsScreen *screen = open();
    // The page's own silent fetch first, so the failure meets the next one.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return calls("GET", QStringLiteral("profile")) >= 2; }, 30000));
    // Makes the next profile fetch fail, once; this is why the page's own fetch had to be over
    // first.
    profileFake->profileFailures = 1;
    bloc->add(ProfileRequestEvent { true });
    const QString loadFailure = nextSnackText();
    EXPECT_FALSE(loadFailure.isEmpty());
    // Remembered so that the wait after the save does not return the load failure again.
    const ZuvoSnackBarView *shown = ZuvoSnackBarHost::of(&root)->current();

    // A refused rename reports the service's reason once the action has ended.
    ProfileDetailsHero *hero = screen->hero();
    type(hero, QStringLiteral("Demo"), QStringLiteral("Viewer"), QStringLiteral("fresh_name"));
    ASSERT_TRUE(settled(hero));
    // The name is taken only after its check found it free. The page therefore allows the save,
    // and the refusal comes from the service.
    usernames->taken.insert(QStringLiteral("fresh_name"));
    QCoreApplication::processEvents();
    hero->submit();
    const QString actionFailure = nextSnackText(shown);
    EXPECT_FALSE(actionFailure.isEmpty());
    EXPECT_NE(actionFailure, QStringLiteral("Profile updated successfully."));
    // The refused name stays in the field, so the user can correct it.
    EXPECT_EQ(hero->usernameEditor()->text(), QStringLiteral("fresh_name"));
}

using ProfileSnackRecorder = zuvo::test::SnackRecorder;

TEST_F(ProfileDetailsTest, LoadErrorShowsAgainWhenAnActionClearsItsOwn)
{
    open();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return calls("GET", QStringLiteral("profile")) >= 2; }, 30000));
    // Nothing may be running when the recorder starts, or an earlier answer could add to the
    // messages counted below.
    ASSERT_TRUE(ProfileTest::settled(*bloc));
    ProfileSnackRecorder snacks;
    profileFake->profileFailures = 1;
    bloc->add(ProfileRequestEvent { true });
    ASSERT_TRUE(QTest::qWaitFor([&] { return snacks.messages.size() == 1; }, 30000));
    const QString loadError = snacks.messages.first();

    // The service does not accept this slug, so the action fails and its own message comes second.
    bloc->add(ProfileSetAvatarSlugEvent { QStringLiteral("nope"), {} });
    ASSERT_TRUE(QTest::qWaitFor([&] { return snacks.messages.size() == 2; }, 30000));
    EXPECT_NE(snacks.messages.at(1), loadError);
    // The load error is still held in the state beside the action's error, which lets it show
    // again later.
    ASSERT_TRUE(bloc->state().error.has_value());

    // The next action clears the action error; the load error is still there and shows again.
    bloc->add(ProfileSetAvatarSlugEvent { QStringLiteral("owl"), {} });
    ASSERT_TRUE(QTest::qWaitFor([&] { return snacks.messages.size() >= 3; }, 30000));
    EXPECT_EQ(snacks.messages.at(2), loadError);
    EXPECT_TRUE(ProfileTest::settled(*bloc));
}

// Runs a save and an avatar choice together, in both mixes of success and failure, to check that
// the success notice depends on the save alone.
TEST_F(ProfileDetailsTest, SaveBesideAnAvatarActionReportsItsOwnOutcome)
{
    ProfileDetailsHero *hero = open()->hero();
    ASSERT_TRUE(ProfileTest::settled(*bloc));
    const QString success = QStringLiteral("Profile updated successfully.");
    {
        // The save succeeds while the avatar choice beside it fails.
        ProfileSnackRecorder snacks;
        type(hero, QStringLiteral("Dana"), QStringLiteral("Viewer"), QStringLiteral("demo"));
        ASSERT_TRUE(settled(hero));
        QCoreApplication::processEvents();
        ASSERT_TRUE(hero->canSave());
        hero->submit();
        // Added without returning to the event loop after submit(), so the two actions overlap.
        bloc->add(ProfileSetAvatarSlugEvent { QStringLiteral("nope"), {} });
        EXPECT_TRUE(QTest::qWaitFor([&] { return snacks.messages.contains(success); }, 30000))
            << snacks.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(bodyOfLast("PATCH", QStringLiteral("profile")).value("first_name"), "Dana");
    }
    // The first pair must be finished before the second starts, or its late notice would land in
    // the new recorder.
    ASSERT_TRUE(ProfileTest::settled(*bloc));
    {
        // The avatar choice succeeds while the save beside it is refused: no success notice.
        ProfileSnackRecorder snacks;
        // "Dana" was saved in the first block, so the username is the only change this time.
        type(hero, QStringLiteral("Dana"), QStringLiteral("Viewer"), QStringLiteral("fresh_name"));
        ASSERT_TRUE(settled(hero));
        // Taken after the check has passed, so the save is sent and then refused.
        usernames->taken.insert(QStringLiteral("fresh_name"));
        QCoreApplication::processEvents();
        const int patches = calls("PATCH", QStringLiteral("profile"));
        ASSERT_TRUE(hero->canSave());
        hero->submit();
        bloc->add(ProfileSetAvatarSlugEvent { QStringLiteral("owl"), {} });
        // First wait for the PATCH to arrive, then for the bloc to settle. Without the first wait,
        // the bloc could look settled before the save had begun.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return calls("PATCH", QStringLiteral("profile")) > patches; }, 30000));
        ASSERT_TRUE(ProfileTest::settled(*bloc));
        // The refusal is reported by the page's own rule; the save says nothing of success.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !snacks.messages.isEmpty(); }, 30000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(snacks.messages.contains(success)) << snacks.messages.join('|').toStdString();
        // The avatar choice did go through, so the missing success notice is not due to both
        // actions failing.
        EXPECT_EQ(profileFake->current().value("avatar_default_slug"), "owl");
    }
    EXPECT_TRUE(ProfileTest::settled(*bloc));
}

// The page's "Change password", three typed fields and the sheet's own button: once the sheet has
// closed, the notice shows on the page, in the page's language.
TEST_F(ProfileDetailsTest, PasswordChangeNoticeShowsOnThePageAfterTheSheetCloses)
{
    struct Case
    {
        const char *language, *current, *fresh, *notice;
    };
    // The rows depend on each other: the first sets the password to "Fresh1234", which the second
    // gives as the current one.
    const Case cases[] = {
        { "en", "Demo1234!", "Fresh1234", "Password updated successfully." },
        { "fa", "Fresh1234", "Again5678", "رمز عبور با موفقیت به‌روزرسانی شد." },
    };
    // The sheet takes the repository from the registry, as in the app.
    sl().registerSingleton<IProfileRepository>(repository);
    // Clears the registry on each way out of the test, including the early return of a failed
    // ASSERT, so the repository is not left registered for later tests.
    struct Unregister
    {
        ~Unregister() { sl().reset(); }
    } unregister;
    ProfileDetailsScreen *screen = open();
    root.activateWindow();
    // Keyboard focus needs an active window, and the typing below goes to the widget that has
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Finds a visible widget by type and name, waiting for it to appear. The null pointer argument
    // only tells the compiler which W to look for. Hidden matches are passed over, since a sheet
    // from the earlier round may still exist.
    auto shown = [&]<typename W>(W *, const char *name) {
        W *found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (W *candidate : root.findChildren<W *>(QString::fromLatin1(name)))
                    if (candidate->isVisible())
                        found = candidate;
                return found != nullptr;
            },
            30000));
        return found;
    };
    for (const Case &c : cases) {
        // The language changes while the page is open, so the notice has to follow the current
        // language and not the one the page was built with.
        theme->set(false, QString::fromLatin1(c.language));
        QCoreApplication::processEvents();
        ProfileSnackRecorder snacks;
        auto *open = shown(static_cast<ZuvoContainedButton *>(nullptr), "profileChangePassword");
        ASSERT_TRUE(open);
        QTest::mouseClick(open, Qt::LeftButton);
        // A QPointer turns null when the sheet is deleted, so it can still be tested after the
        // sheet has closed.
        QPointer<ChangePasswordSheetBody> sheet
            = shown(static_cast<ChangePasswordSheetBody *>(nullptr), "changePasswordSheet");
        ASSERT_TRUE(sheet);
        // The new password is typed twice, once in its own field and once to confirm it.
        const QString typed[] = { QString::fromLatin1(c.current), QString::fromLatin1(c.fresh),
            QString::fromLatin1(c.fresh) };
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(sheet->fields()[i]->lineEdit(), Qt::LeftButton);
            // The click must really give the field focus, or the keys would go into another one.
            ASSERT_EQ(QApplication::focusWidget(), sheet->fields()[i]->lineEdit());
            QTest::keyClicks(QApplication::focusWidget(), typed[i]);
        }
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        const QString notice = QString::fromUtf8(c.notice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return snacks.messages.contains(notice); }, 30000))
            << snacks.messages.join('|').toStdString();
        // The sheet may be hidden or already deleted; both count as closed.
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        EXPECT_TRUE(screen->isVisible());
        // The notice alone is not enough: the account on the service must hold the new password.
        EXPECT_EQ(authFake->accounts[0].password, QString::fromLatin1(c.fresh));
        // Takes the notice away so it is not still on the page when the next language is tried.
        ZuvoSnackBarHost::of(&root)->hideCurrent();
    }
}

TEST_F(ProfileDetailsTest, ChooseFromGalleryOpensThePlatformsFileDialog)
{
    ProfileDetailsScreen *screen = open();
    ASSERT_TRUE(screen);
    QWidget *avatar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            avatar = root.findChild<QWidget *>(QStringLiteral("profileAvatar"));
            return avatar && avatar->isVisible();
        },
        30000));
    // Clicks the centre of the avatar, which opens the picker sheet.
    QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
    AvatarPickerSheetBody *sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sheet = root.findChild<AvatarPickerSheetBody *>();
            return sheet && sheet->galleryButton()->isVisible();
        },
        30000));
    QWidget *gallery = sheet->galleryButton();
    QTest::mouseClick(gallery, Qt::LeftButton, {}, gallery->rect().center());
    EXPECT_TRUE(test::fileDialogAppearsAndClosesOnEscape());
    // Leaving the file dialog without a choice must upload nothing.
    EXPECT_EQ(calls("POST", "profile/avatar"), 0);
}

// The avatar and its camera badge each open the picker, also after the picker was closed with
// Escape, whichever of the two opened it before.
TEST_F(ProfileDetailsTest, TheAvatarAndItsBadgeOpenThePickerAgainAfterEscape)
{
    ProfileDetailsScreen *screen = open();
    ASSERT_TRUE(screen);
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Waits for a widget that is visible and also receives a click at its centre. Visible alone
    // would not do, because a sheet that is still closing can lie over it.
    auto shownNamed = [&](const char *name) {
        QWidget *found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget *w : root.findChildren<QWidget *>(QString::fromLatin1(name)))
                    if (w->isVisible() && test::receivesClicksAtCentre(w))
                        found = w;
                return found != nullptr;
            },
            30000))
            << name;
        return found;
    };
    // Only a visible picker counts, since a closed one may still be among root's children.
    auto shownPicker = [&] {
        AvatarPickerSheetBody *sheet = nullptr;
        for (AvatarPickerSheetBody *s : root.findChildren<AvatarPickerSheetBody *>())
            if (s->isVisible())
                sheet = s;
        return sheet;
    };
    // The order covers the changes between openers: avatar then badge, badge twice in a row, then
    // badge back to avatar.
    const char *const openers[] = { "profileAvatar", "profileAvatarBadge", "profileAvatarBadge",
        "profileAvatar" };
    for (const char *opener : openers) {
        QWidget *control = shownNamed(opener);
        ASSERT_TRUE(control);
        QTest::mouseMove(root.windowHandle(), test::pointInWindow(control));
        test::clickInWindow(control);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownPicker() != nullptr; }, 30000)) << opener;
        // Held weakly, because closing the picker may delete it before the wait below looks at it.
        QPointer<AvatarPickerSheetBody> sheet(shownPicker());
        // Escape goes to whichever widget has focus, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); }, 30000))
            << opener;
    }
}

// The level ring's rank lies inside the ring, however long its name, in both languages and both
// ring sizes (64 across from a tablet's width, 54 on a phone's); only a name too long for the
// smallest size is cut.
struct RingRankCase
{
    const char *language;
    const char *rank;
    int windowWidth;
};

// Adds a test parameter to the page's fixture, so each case runs as a test of its own with a new
// window and bloc.
class ProfileRingRank : public ProfileDetailsTest, public ::testing::WithParamInterface<RingRankCase>
{ };

INSTANTIATE_TEST_SUITE_P(LongRanks, ProfileRingRank,
    ::testing::Values(RingRankCase { "en", "Explorer", 720 }, RingRankCase { "fa", "Explorer", 720 },
        RingRankCase { "fa", "Explorer", 420 }, RingRankCase { "en", "Grandmaster", 420 },
        RingRankCase { "fa", "استاد بزرگ", 720 }, RingRankCase { "en", "Otaku", 720 }),
    [](const ::testing::TestParamInfo<RingRankCase> &info) {
        // Test names must be unique and made of plain letters, digits and underscores. The index
        // separates the two English cases at 720, giving en_0_720 and en_5_720, and the rank is
        // left out because it can be Persian.
        return std::string(info.param.language) + "_" + std::to_string(info.index) + "_"
            + std::to_string(info.param.windowWidth);
    });

TEST_P(ProfileRingRank, TheRankFitsInsideTheRing)
{
    const RingRankCase c = GetParam();
    const QString rank = QString::fromUtf8(c.rank);
    theme->set(false, QString::fromLatin1(c.language));
    // Language and width are set before the page opens, so it is built for them from the start.
    root.resize(c.windowWidth, 1400);
    ProfileDetailsScreen *screen = open();
    ASSERT_TRUE(screen);
    // Works on a copy of the loaded user and hands it to the hero directly, so the service does
    // not need to know the rank.
    UserModel user = *bloc->state().user;
    user.xp.currentRank = rank;
    screen->hero()->setUser(user, false);
    QCoreApplication::processEvents();

    // The ring: the round widget that paints the rank, whole or, when no size lets it fit, cut
    // with an ellipsis.
    QWidget *ring = nullptr;
    QRectF painted;
    QString shown;
    for (QWidget *widget : screen->hero()->findChildren<QWidget *>()) {
        // The ring is as wide as it is high, so other shapes are skipped before their text is
        // looked at.
        if (!widget->isVisible() || widget->width() != widget->height())
            continue;
        for (const test::PaintedText &run : test::paintedTexts(widget)) {
            // A cut rank ends in an ellipsis, and what stands before it must begin the full rank:
            // "Grandm…" gives "Grandm", which matches "Grandmaster". An ellipsis alone leaves
            // nothing and is not accepted.
            const QString cut = run.text.endsWith(QChar(0x2026)) ? run.text.chopped(1) : QString();
            if (run.text == rank || (!cut.isEmpty() && rank.startsWith(cut))) {
                ring = widget;
                painted = run.box;
                shown = run.text;
            }
        }
    }
    ASSERT_TRUE(ring) << "no ring paints " << c.rank;
    // A window of 720 gets the ring of 64 and one of 420 gets 54, which also confirms that the
    // right widget was found.
    EXPECT_EQ(ring->width(), c.windowWidth >= 600 ? 64 : 54);
    // The names a service gives (its longest is "Explorer") show whole.
    if (rank != QStringLiteral("Grandmaster")) {
        EXPECT_EQ(shown, rank);
    }
    // The ring's stroke reaches 5.5 in from the widget's edge; every corner of the rank's line
    // lies inside it.
    const QPointF centre(ring->width() / 2.0, ring->height() / 2.0);
    // Half the width less the stroke: 32 - 5.5 = 26.5 for the large ring and 27 - 5.5 = 21.5 for
    // the small one.
    const qreal inner = ring->width() / 2.0 - 5.5;
    for (const QPointF corner :
        { painted.topLeft(), painted.topRight(), painted.bottomLeft(), painted.bottomRight() }) {
        const QPointF from = corner - centre;
        EXPECT_LE(std::hypot(from.x(), from.y()), inner + 0.5)
            << c.rank << ": corner " << corner.x() << "," << corner.y() << " of a line "
            << painted.width() << " wide, ring " << ring->width();
    }
}
