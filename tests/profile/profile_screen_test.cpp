/*
 * Tests the profile tab from the level arithmetic up to the whole screen. The fixture keeps one
 * root window, with theme and snack host installed, and one holder that the screen shares with the
 * test. A test opens the screen, signs in or out, or makes the fake service fail, then waits for
 * the card area to reach sign-in, shimmer, card or retry. Reloads are counted at the fake service,
 * so an extra or a missing request fails a test.
 */
#include "profile/profile_fixture.h"

#include "core/auth/auth_request_context.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_item_setting.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/profile/profile_screen.h"
#include "features/profile/widgets/profile_user_card.h"
#include "style/theme_controller.h"

#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

class ProfileTabTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        root.resize(720, 1200);
        theme = ThemeController::install(&root);
        theme->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        // The parent argument makes this root's own layout, which open() relies on through
        // root.layout().
        new QVBoxLayout(&root);
        bloc = std::shared_ptr<ProfileBloc>(makeBloc().release());
    }
    ProfileScreen *open()
    {
        auto *screen = new ProfileScreen(auth, bloc);
        // Adding the screen to the layout makes it a child of root, which deletes it at the end of
        // the fixture. The one round of events after show() lets pending work run before the test
        // looks at the screen.
        root.layout()->addWidget(screen);
        root.show();
        QCoreApplication::processEvents();
        return screen;
    }
    int profileCalls() const { return calls("GET", QStringLiteral("profile")); }
    // Waits for a snack other than the one given; answers it.
    ZuvoSnackBarView *nextSnack(const ZuvoSnackBarView *previous)
    {
        auto *host = ZuvoSnackBarHost::of(&root);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return host->current() && host->current() != previous; }, 30000));
        // Snacks are compared by pointer, so two with the same text still count as different ones.
        // After a timeout this gives null, whether the old snack is still up or none is, and the
        // failure is already recorded.
        return host->current() != previous ? host->current() : nullptr;
    }
    UserModel sample()
    {
        UserModel user;
        user.username = QStringLiteral("sara");
        user.xp.currentRank = QStringLiteral("3");
        user.xp.nextRank = QStringLiteral("4");
        // The numbers agree with each other: 120 of 300 leaves 180.
        user.xp.currentLevelXp = 120;
        user.xp.levelTotalXp = 300;
        user.xp.xpRemaining = 180;
        return user;
    }

    QWidget root;
    ThemeController *theme = nullptr;
    std::shared_ptr<ProfileBloc> bloc;
};

} // namespace

TEST(ProfileLevelProgress, ZeroTotalCountsAsOneAndTheShareStaysInRange)
{
    struct Case
    {
        qint64 current, total;
        qreal share;
    };
    // A total of zero is replaced by one, so 1/0 becomes 1/1 and gives 1, and 0/0 gives 0 instead
    // of dividing by zero. A negative total is not divided by as it stands either: 5/-3 gives 1,
    // where a plain quotient would be below zero. 400/300 is cut down to 1 and -10/300 is raised
    // to 0.
    const Case cases[] = { { 120, 300, 0.4 }, { 0, 0, 0 }, { 1, 0, 1 }, { 5, -3, 1 },
        { 400, 300, 1 }, { -10, 300, 0 } };
    for (const Case &c : cases) {
        XpModel xp;
        xp.currentLevelXp = c.current;
        xp.levelTotalXp = c.total;
        EXPECT_DOUBLE_EQ(profileLevelProgress(xp), c.share) << c.current << "/" << c.total;
    }
}

TEST_F(ProfileTabTest, CardTextsInBothLanguages)
{
    struct Case
    {
        const char *language;
        std::function<void(UserModel &)> change;
        const char *name, *membership, *xp, *remaining;
    };
    // An empty username falls back to the app's name in the current language. The premium flag
    // alone, without an end date, still reads as a free member. The last case shows the raw total,
    // "1/0 XP", although the progress share counts it as one, and its remaining text stays at 180
    // because that comes from xpRemaining and not from a subtraction.
    const Case cases[] = {
        { "en", [](UserModel &) {}, "sara", "Free Member", "120/300 XP", "180 XP to 4 Level" },
        { "en", [](UserModel &u) { u.username.clear(); }, "Zuvo", "Free Member", "120/300 XP",
            "180 XP to 4 Level" },
        { "fa", [](UserModel &u) { u.username.clear(); }, "زوو", "کاربر رایگان", "120/300 XP",
            "180 امتیاز تا سطح 4" },
        { "en", [](UserModel &u) { u.isPremium = true; }, "sara", "Free Member", "120/300 XP",
            "180 XP to 4 Level" },
        { "en",
            [](UserModel &u) {
                u.xp.levelTotalXp = 0;
                u.xp.currentLevelXp = 1;
            },
            "sara", "Free Member", "1/0 XP", "180 XP to 4 Level" },
    };
    for (const Case &c : cases) {
        // The language is set before the card is built, so the card takes its texts from it at
        // once.
        theme->set(false, QString::fromLatin1(c.language));
        UserModel user = sample();
        c.change(user);
        auto *card = new ProfileUserCard(user, {}, &root);
        EXPECT_EQ(card->nameText(), QString::fromUtf8(c.name));
        EXPECT_EQ(card->membershipText(), QString::fromUtf8(c.membership));
        EXPECT_EQ(card->xpText(), QString::fromUtf8(c.xp));
        EXPECT_EQ(card->remainingText(), QString::fromUtf8(c.remaining));
        delete card;
    }
    theme->set(false, QStringLiteral("en"));
    UserModel premium = sample();
    premium.isPremium = true;
    premium.premiumUntil = QDateTime(QDate(2030, 1, 2), QTime(10, 0));
    ProfileUserCard card(premium, {}, &root);
    EXPECT_TRUE(card.membershipText().startsWith(QStringLiteral("Premium Member until ")));
    // The date's format is left open: the text only has to go on after the prefix.
    EXPECT_GT(card.membershipText().size(), QStringLiteral("Premium Member until ").size());
}

TEST_F(ProfileTabTest, SignedOutFirstOpenSendsOneRequestAndShowsNoFailure)
{
    ProfileScreen *screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().loading; }, 30000));
    EXPECT_EQ(profileCalls(), 1);
    // The failed load is kept in the holder's state, yet the screen must not report it to someone
    // who is signed out.
    EXPECT_TRUE(bloc->state().error.has_value());
    // The absence of a snack cannot be waited for, so a short pause gives a late one the chance to
    // appear.
    QTest::qWait(50);
    EXPECT_EQ(ZuvoSnackBarHost::of(&root)->current(), nullptr);
    EXPECT_FALSE(screen->signedInForm());
    EXPECT_EQ(screen->cardArea(), ProfileScreen::CardArea::signIn);
}

TEST_F(ProfileTabTest, ElementsOfTheTwoForms)
{
    const char *always[]
        = { "profileHeader", "profileSettings", "profileCommunityLinks", "profileVersion" };
    const char *signedInOnly[]
        = { "profileRefresh", "profileBuySubscription", "profileSupport", "profileLogOut" };
    ProfileScreen *screen = open();
    // The same open screen goes through both forms, signed out first, so signing in has to change
    // a screen already on show and not just the next one opened.
    for (bool signedIn : { false, true }) {
        if (signedIn)
            signInAs(QStringLiteral("demo"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->signedInForm() == signedIn; }, 30000));
        for (const char *name : always)
            EXPECT_NE(screen->element(QString::fromLatin1(name)), nullptr) << name << signedIn;
        for (const char *name : signedInOnly)
            EXPECT_EQ(screen->element(QString::fromLatin1(name)) != nullptr, signedIn)
                << name << signedIn;
        EXPECT_EQ(screen->element(QStringLiteral("profileLogIn")) != nullptr, !signedIn);
    }
    EXPECT_EQ(screen->versionText(), QStringLiteral("V") + AppVersionInfo::current().version);
    EXPECT_FALSE(screen->versionText().contains(QLatin1Char('+')));
    ASSERT_EQ(ProfileScreen::communityLinks().size(), 3);
    EXPECT_EQ(ProfileScreen::communityLinks().at(0).englishLabel, QStringLiteral("Announcements"));
    EXPECT_EQ(ProfileScreen::communityLinks().at(2).persianLabel, QString::fromUtf8("کانال اصلی"));
}

TEST_F(ProfileTabTest, LanguageSwitchReloadsOnceThemeSwitchDoesNot)
{
    signInAs(QStringLiteral("demo"));
    ProfileScreen *screen = open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->cardArea() == ProfileScreen::CardArea::card; }, 30000));
    const int first = profileCalls();
    EXPECT_EQ(first, 1);
    // The theme changes first with the language left alone, so the two effects are counted apart:
    // still 1 request after this, then 2 after the switch to Persian.
    theme->set(true, QStringLiteral("en"));
    QTest::qWait(100);
    EXPECT_EQ(profileCalls(), first);
    theme->set(true, QStringLiteral("fa"));
    ASSERT_TRUE(settled(*bloc));
    // The reload has ended by now; the pause would let a second, unwanted one reach the service
    // before the count.
    QTest::qWait(100);
    EXPECT_EQ(profileCalls(), first + 1);
    auto *card = qobject_cast<ProfileUserCard *>(screen->cardWidget());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->user().username, QStringLiteral("demo"));
}

TEST_F(ProfileTabTest, CardAreaStatesAndEveryFailedReloadReported)
{
    signInAs(QStringLiteral("demo"));
    profileFake->profileFailures = 1;
    // Holding the answer back for 150 ms keeps the load running when open() returns, so the
    // shimmer can still be seen.
    profileFake->profileDelayMs = 150;
    ProfileScreen *screen = open();
    EXPECT_EQ(screen->cardArea(), ProfileScreen::CardArea::shimmer);
    ZuvoSnackBarView *first = nextSnack(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->cardArea() == ProfileScreen::CardArea::retry; }, 30000));
    auto *retry = qobject_cast<ZuvoContainedButton *>(screen->cardWidget());
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->config().text.has_value());
    EXPECT_TRUE(retry->config().startIcon.isEmpty());

    // The single planned failure is used up, so this load succeeds and brings the card.
    retry->config().onPressed();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->cardArea() == ProfileScreen::CardArea::card; }, 30000));

    // With a user on the card, failures keep it and each one shows its own snack.
    profileFake->profileFailures = 2;
    // The snack of the first failure may still be up; starting from it keeps it from being taken
    // for the report of the first refresh.
    ZuvoSnackBarView *previous = first;
    for (int i = 0; i < 2; ++i) {
        // Looked up again in each round, so the test doesn't depend on the button surviving a
        // reload.
        auto *refresh = qobject_cast<ZuvoIconButton *>(screen->element("profileRefresh"));
        ASSERT_NE(refresh, nullptr);
        QTest::mouseClick(refresh, Qt::LeftButton);
        ZuvoSnackBarView *snack = nextSnack(previous);
        ASSERT_NE(snack, nullptr) << i;
        EXPECT_FALSE(snack->message().isEmpty());
        previous = snack;
        // The load has to end before the next click, so that each click starts from an idle holder
        // and accounts for one failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().loading; }, 30000));
        EXPECT_EQ(screen->cardArea(), ProfileScreen::CardArea::card);
    }
}

TEST_F(ProfileTabTest, NothingOfThePreviousAccountAfterAnotherSignInFails)
{
    signInAs(QStringLiteral("demo"));
    ProfileScreen *screen = open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->cardArea() == ProfileScreen::CardArea::card; }, 30000));
    test::wait(auth->logout());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->signedInForm(); }, 30000));
    EXPECT_EQ(screen->cardArea(), ProfileScreen::CardArea::signIn);
    // More failures than the one load needs, so a further attempt cannot succeed and put a card up
    // before the check.
    profileFake->profileFailures = 5;
    signInAs(QStringLiteral("other"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->cardArea() == ProfileScreen::CardArea::retry; }, 30000));
    // The search covers the screen's whole widget tree, so a card of the first account that was
    // merely hidden would be found too.
    EXPECT_EQ(screen->findChild<ProfileUserCard *>(), nullptr);
}

TEST_F(ProfileTabTest, CardTapHandsItsUserToTheDetailsRoute)
{
    UserModel tapped;
    ProfileUserCard card(
        sample(), [&](const UserModel &u) { tapped = u; }, &root);
    card.resize(400, 200);
    // A tap near the corner has to count as well, not just one in the middle of the card.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tapped.username, QStringLiteral("sara"));
}
