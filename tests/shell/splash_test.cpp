/*
 * Runs the splash from its version check to the page it hands over to, through the real router,
 * session and gate. A test picks the service's answer with version->fixture, opens the app and
 * waits with leftSplash or failed. Countdown and slideshow ticks are fired by hand, so their steps
 * are exact, while network answers arrive in real time and need waits. Tests that open several
 * root views delete the old one before changing the state it listens to.
 */
#include "features/profile_completion/profile_completion_screen.h"
#include "shell/shell_fixture.h"

#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "features/download/local/download_local_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/splash/force_update_screen.h"
#include "features/splash/splash_screen.h"
#include "my_app.h"
#include "share/app_update/widgets/app_update_content.h"
#include "support/painted_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace zuvo;
using namespace zuvo::test;
using Fixture = fake::VersionFakeState::Fixture;

namespace {

class SplashFlow : public ShellFixture
{
protected:
    // The timeout is set before the base SetUp because that is where the client copies it.
    void SetUp() override
    {
        // Short enough for a stalled check to fail soon, long enough for a loaded machine.
        requestTimeout = std::chrono::milliseconds(5000);
        ShellFixture::SetUp();
    }

    // Waits until the route on top is no longer the splash.
    static bool leftSplash(AppRouter *router)
    {
        // A missing current page counts as not having left. After 30 seconds the result is false,
        // so callers assert it.
        return QTest::qWaitFor(
            [router] {
                return router->currentPage() && router->currentPage()->state().name != "/";
            },
            30000);
    }

    static SplashScreen *splashOf(AppRouter *router) { return screenOf<SplashScreen>(router); }

    // Waits for the failure view of the splash on top.
    static bool failed(AppRouter *router)
    {
        // Loading must be over as well, so a retry that is still running is not taken for a
        // failure.
        return QTest::qWaitFor(
            [router] {
                SplashScreen *splash = splashOf(router);
                return splash && !splash->bloc()->state().loading
                    && splash->bloc()->state().error.has_value();
            },
            30000);
    }

    // Sets the user the fake service will answer with; it has to be called before the app asks for
    // the profile. The id and name reappear as "mina #12" in the decision table.
    void setProfile(bool requiresCompletion)
    {
        session->user = QJsonObject { { "id", 12 }, { "username", "mina" },
            { "requires_profile_completion", requiresCompletion } };
    }
};

TEST_F(SplashFlow, SendsTheStoredLanguageAndOnlyPlatformAndVersionUnsigned)
{
    // The box says "en" while the interface is opened in Persian, so an "en" in the request can
    // only come from the box.
    HiveBoxes::language().put(BoxKey(0u), QStringLiteral("en"));
    // With a session in place, the empty authorization checked below shows that the version check
    // leaves the token out, not that there was none.
    signIn();
    setProfile(false);
    AppRouter *router = openApp(QStringLiteral("fa"));
    ASSERT_TRUE(leftSplash(router));

    ASSERT_EQ(version->received.size(), 1);
    EXPECT_EQ(version->received.at(0).language, QStringLiteral("en"));
    const QJsonDocument body = QJsonDocument::fromJson(version->received.at(0).body);
    // Whole objects are compared, so an extra field in the body would fail the test too.
    EXPECT_EQ(body.object(), (QJsonObject { { "platform", "windows" }, { "version", "1.0.0" } }));
    EXPECT_EQ(body.object().size(), 2);
    EXPECT_TRUE(version->received.at(0).authorization.isEmpty());
    const QList<fake::FakeRequest> &requests = service.requests();
    // The service's list holds requests of every kind, including those for the signed-in user, so
    // the version check is searched for by path.
    const auto check = std::find_if(requests.begin(), requests.end(),
        [](const fake::FakeRequest &r) { return r.path == QLatin1String("/api/v1/version"); });
    ASSERT_NE(check, requests.end());
    EXPECT_EQ(check->target, QByteArray("/api/v1/version?lang=en"));

    // The answer is never stored: a second check reaches the service again.
    auto repository = sl().get<ISplashRepository>();
    const DataState<VersionCheckModel> again
        = wait(repository->checkWindowsVersion(QStringLiteral("1.0.0"), QStringLiteral("en")));
    EXPECT_TRUE(again.isSuccess());
    EXPECT_EQ(version->received.size(), 2);
}

TEST_F(SplashFlow, WithoutAStoredLanguagePersianIsSent)
{
    // The interface is English and the language box was emptied in SetUp, so "fa" must be the
    // check's own default.
    AppRouter *router = openApp(QStringLiteral("en"));
    ASSERT_TRUE(leftSplash(router));
    ASSERT_EQ(version->received.size(), 1);
    EXPECT_EQ(version->received.at(0).language, QStringLiteral("fa"));
}

TEST_F(SplashFlow, DecisionTableThroughTheRouterSessionAndGate)
{
    struct Case
    {
        const char *label;
        Fixture fixture;
        bool signedIn;
        bool requiresCompletion;
        bool profileFails;
        // Unset stands for a gate with no answer yet, which differs from false, where completion
        // is known not to be required.
        std::optional<bool> gateBefore;
        const char *route;
        std::optional<QString> updateVersion; // for forceUpdate and mainWrapper
        QString completionUser; // for profileCompletion
        std::optional<bool> gateAfter;
    };
    // A required completion wins over a flexible update: that row expects profileCompletion and no
    // update version. When the profile request fails, the gate's earlier true still decides, and
    // the page opens without a user. A signed-out start ends with an unset gate even if it was
    // true before.
    const Case cases[] = {
        { "force and flexible", Fixture::forced, false, false, false, std::nullopt, "forceUpdate",
            QStringLiteral("1.1.0"), {}, std::nullopt },
        { "flexible", Fixture::flexible, false, false, false, std::nullopt, "mainWrapper",
            QStringLiteral("1.2.0"), {}, std::nullopt },
        { "neither, signed out", Fixture::noUpdate, false, false, false, true, "mainWrapper",
            std::nullopt, {}, std::nullopt },
        { "signed in, complete", Fixture::noUpdate, true, false, false, std::nullopt, "mainWrapper",
            std::nullopt, {}, false },
        { "signed in, completion required", Fixture::flexible, true, true, false, std::nullopt,
            "profileCompletion", std::nullopt, QStringLiteral("mina #12"), true },
        { "signed in, profile fails, gate required", Fixture::noUpdate, true, false, true, true,
            "profileCompletion", std::nullopt, QStringLiteral("none"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The old view goes before the logout and the gate change below, because its router
        // listens to both and could still navigate. The null keeps TearDown from deleting it
        // twice.
        delete host;
        host = nullptr;
        // Drops the tokens of the previous row, so that only rows with signedIn set have a
        // session.
        wait(auth->logout());
        version->fixture = c.fixture;
        // Cleared so that the count of 1 below covers this row's check alone.
        version->received.clear();
        session->inactive = c.profileFails;
        setProfile(c.requiresCompletion);
        if (c.signedIn)
            signIn();
        // Set after logout and sign-in, so the row starts from this value whatever those two did
        // to the gate.
        gate->setValue(c.gateBefore);

        AppRouter *router = openApp();
        ASSERT_TRUE(leftSplash(router));
        QTest::qWait(0);

        RoutePage *page = router->currentPage();
        EXPECT_EQ(page->state().name, QString::fromLatin1(c.route));
        // The splash was replaced, not covered.
        EXPECT_EQ(router->navigator()->depth(), 1);
        // Exactly one move means the target was reached directly, without passing through the main
        // page on the way to profile completion, for example.
        EXPECT_EQ(navigationsAway, 1);
        EXPECT_EQ(version->received.size(), 1);
        EXPECT_EQ(gate->value(), c.gateAfter);
        // Branches on the screen that was really built, so the route name and the page type are
        // checked independently. The version can be dereferenced here because the forced row sets
        // it.
        if (auto *force = qobject_cast<ForceUpdateScreen *>(page->screen())) {
            EXPECT_EQ(force->content()->config().args.version, *c.updateVersion);
            EXPECT_EQ(force->content()->config().args.notes.size(), 2);
            EXPECT_EQ(force->content()->config().args.notes.at(0).title,
                QStringLiteral("Security fixes"));
        } else if (auto *shell = qobject_cast<MainWrapperScreen *>(page->screen())) {
            // Compares presence first: only the flexible row without a login expects the shell to
            // receive update details.
            ASSERT_EQ(shell->updateArgs().has_value(), c.updateVersion.has_value());
            if (c.updateVersion) {
                EXPECT_EQ(shell->updateArgs()->version, *c.updateVersion);
                EXPECT_EQ(
                    shell->updateArgs()->notes.at(1).title, QStringLiteral("New player controls"));
            }
        } else {
            auto *completion = qobject_cast<ProfileCompletionScreen *>(page->screen());
            ASSERT_NE(completion, nullptr);
            const auto &start = completion->startUser();
            // User and id are joined into one text so that a missing start user can be written as
            // "none" in the table.
            EXPECT_EQ(start ? start->username + QStringLiteral(" #") + QString::number(start->id)
                            : QStringLiteral("none"),
                c.completionUser);
        }
    }
}

TEST_F(SplashFlow, EveryFailureCountsDownToTheOfflineLibraryAboveTheSplash)
{
    // Covers an error answer, bodies of the wrong shape and a service that does not answer. The
    // last one fails only through the client's timeout, hence the short value in SetUp.
    const Fixture failures[] = { Fixture::serverError, Fixture::listBody, Fixture::latestNull,
        Fixture::forceUpdateText, Fixture::stall };
    for (Fixture fixture : failures) {
        SCOPED_TRACE(int(fixture));
        // Deleting the old view also destroys its tickers and marks them inactive, so
        // countdownTicker below finds the one of the new splash.
        delete host;
        host = nullptr;
        version->fixture = fixture;
        AppRouter *router = openApp(QStringLiteral("en"));
        ASSERT_TRUE(failed(router));
        SplashScreen *splash = splashOf(router);
        ASSERT_NE(splash->errorMessage(), nullptr);
        EXPECT_EQ(splash->progressIndicator(), nullptr);
        EXPECT_FALSE(splash->errorMessage()->text().isEmpty());
        EXPECT_EQ(splash->countdownLine()->text(),
            QStringLiteral("Automatically switching to offline mode in 3 seconds"));
        EXPECT_EQ(splash->tryAgainButton()->config().text, QStringLiteral("Try Again"));

        // Kept for the whole round, because countdownTicker returns null once the countdown has
        // stopped and the state is looked at again at the end.
        TickerState *countdown = countdownTicker();
        ASSERT_NE(countdown, nullptr);
        // Three ticks in all: the first shows 2, the second leaves the counter at 1 with the
        // splash still on top, and the third opens the library.
        countdown->fire();
        EXPECT_EQ(splash->countdownLine()->text(),
            QStringLiteral("Automatically switching to offline mode in 2 seconds"));
        countdown->fire();
        EXPECT_EQ(splash->counter(), 1);
        EXPECT_EQ(router->currentPage()->state().name, QStringLiteral("/"));
        countdown->fire();
        ASSERT_TRUE(QTest::qWaitFor(
            [router] { return router->currentPage()->state().name == "downloadLocalAnime"; },
            30000));
        // Two pages mean the library was pushed over the splash and not put in its place, which
        // makes the way back possible.
        EXPECT_EQ(router->navigator()->depth(), 2);
        // The real library, offline and empty as on Windows, with its way back.
        auto *library = screenOf<DownloadLocalScreen>(router);
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(library->offline());
        EXPECT_TRUE(library->showsEmptyState());
        EXPECT_NE(library->reconnectButton(), nullptr);
        EXPECT_FALSE(countdown->active);
        // In the language the viewer set.
        QApplication::processEvents();
        const QStringList shown = paintedTreeTexts(library);
        // Without this check the loop below would pass even if no text had been collected.
        EXPECT_FALSE(shown.isEmpty());
        for (const QString &text : shown)
            EXPECT_FALSE(hasPersianLetters(text)) << text.toStdString();
    }
}

TEST_F(SplashFlow, TryAgainBackFromTheLibraryAndANewFailure)
{
    version->fixture = Fixture::serverError;
    AppRouter *router = openApp(QStringLiteral("fa"));
    ASSERT_TRUE(failed(router));
    SplashScreen *splash = splashOf(router);
    // The Persian interface shows the error's Persian text.
    EXPECT_EQ(splash->errorMessage()->text(), splash->bloc()->state().error->errorFa);
    // One tick takes the counter from 3 to 2, so the later reset to 3 can be told from a counter
    // that was left alone.
    countdownTicker()->fire();
    ASSERT_EQ(splash->counter(), 2);

    // "Try Again" at 2: the countdown stops and the progress indicator shows.
    version->fixture = Fixture::stall;
    // Taken before the button is pressed, since the lookup skips stopped tickers. The fixture was
    // switched to the stalled answer first, which keeps the retry running long enough to see the
    // progress indicator.
    TickerState *countdown = countdownTicker();
    splash->tryAgainButton()->config().onPressed();
    EXPECT_FALSE(countdown->active);
    EXPECT_NE(splash->progressIndicator(), nullptr);
    EXPECT_EQ(splash->errorMessage(), nullptr);

    // The stalled check fails: a new countdown from 3.
    ASSERT_TRUE(failed(router));
    EXPECT_EQ(splash->counter(), 3);
    // The ticker is looked up anew for each tick because the retry's countdown need not be the one
    // held above.
    for (int i = 0; i < 3; ++i)
        countdownTicker()->fire();
    ASSERT_TRUE(QTest::qWaitFor(
        [router] { return router->currentPage()->state().name == "downloadLocalAnime"; }, 30000));

    // Back from the library: the splash with its error and the counter at 1, no new countdown.
    router->pop();
    QTest::qWait(0);
    // The same pointer shows that the splash stayed alive under the library and was not rebuilt.
    ASSERT_EQ(splashOf(router), splash);
    // The third tick opens the library without lowering the counter, so it still reads 1 and not
    // 0.
    EXPECT_EQ(splash->counter(), 1);
    EXPECT_EQ(countdownTicker(), nullptr);
    EXPECT_NE(splash->errorMessage(), nullptr);
    // The first check and the retry make two, so coming back from the library did not start a
    // third.
    EXPECT_EQ(version->received.size(), 2);
}

TEST_F(SplashFlow, TheForcedUpdateReachedThroughReconnectCannotBeLeft)
{
    version->fixture = Fixture::serverError;
    HiveBoxes::language().put(BoxKey(0u), QStringLiteral("en"));
    // The real root view, with its app-wide Escape.
    auto app = std::make_unique<MyApp>(HiveBoxes::language(), HiveBoxes::themeMode());
    app->resize(1200, 800);
    app->show();
    // Qt reports a focus widget only for the active window, and the key presses below are sent to
    // that widget.
    QApplication::setActiveWindow(app.get());
    AppRouter *router = app->router();
    ASSERT_TRUE(failed(router));
    for (int i = 0; i < 3; ++i)
        countdownTicker()->fire();
    ASSERT_TRUE(QTest::qWaitFor(
        [router] { return screenOf<DownloadLocalScreen>(router) != nullptr; }, 30000));

    // Switched before the click, so the check that reconnecting starts gets the forced update as
    // its answer.
    version->fixture = Fixture::forced;
    ZuvoContainedButton *reconnect = screenOf<DownloadLocalScreen>(router)->reconnectButton();
    ASSERT_NE(reconnect, nullptr);
    // The button can exist before it is visible, and the simulated click should reach it on
    // screen.
    ASSERT_TRUE(QTest::qWaitFor([reconnect] { return reconnect->isVisible(); }, 30000));
    QTest::mouseClick(reconnect, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [router] { return screenOf<ForceUpdateScreen>(router) != nullptr; }, 30000));
    ForceUpdateScreen *forced = screenOf<ForceUpdateScreen>(router);
    // The library lies below it now, and still Escape finds no way back to it.
    ASSERT_EQ(router->navigator()->depth(), 3);
    // The focus is read again for each press, since the first may have moved it. With no focus
    // widget the key goes to the root view.
    for (int press = 0; press < 2; ++press) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : app.get(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    // Comparing the pointer as well as the depth rules out that the page was closed and a new one
    // opened in its place.
    EXPECT_EQ(screenOf<ForceUpdateScreen>(router), forced);
    EXPECT_EQ(router->navigator()->depth(), 3);
}

TEST_F(SplashFlow, TheSlideshowCyclesThroughSixPictures)
{
    // The stalled check holds the splash in its loading state while the pictures are stepped
    // through.
    version->fixture = Fixture::stall;
    AppRouter *router = openApp();
    SplashScreen *splash = splashOf(router);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->image(), QStringLiteral("assets/images/splash_slider/s1.jpg"));
    std::shared_ptr<TickerState> pictures;
    // The slideshow ticker is recognised by its 300 ms interval. Holding the shared pointer keeps
    // its state alive independently of the list.
    for (const auto &ticker : tickers)
        if (ticker->active && ticker->interval == std::chrono::milliseconds(300))
            pictures = ticker;
    ASSERT_NE(pictures, nullptr);
    QStringList seen;
    // Starting from s1, five ticks reach s6, the sixth wraps round to s1 and the seventh goes on
    // to s2, so the test sees the cycle continue after the wrap.
    for (int i = 0; i < 7; ++i) {
        pictures->fire();
        seen << splash->image().section(QLatin1Char('/'), -1);
    }
    EXPECT_EQ(seen,
        QStringList({ "s2.jpg", "s3.jpg", "s4.jpg", "s5.jpg", "s6.jpg", "s1.jpg", "s2.jpg" }));
}

// The frame is hidden in the window's first frame and fades in from the first frame on screen,
// its picture decoded when it first shows.
TEST_F(SplashFlow, ThePictureFadesInAfterTheFirstFrameOnScreen)
{
    version->fixture = Fixture::stall;
    AppRouter *router = openApp();
    SplashScreen *splash = splashOf(router);
    ASSERT_NE(splash, nullptr);
    auto *frame = splash->findChild<SplashPictureFrame *>(QStringLiteral("splashPictureFrame"));
    ASSERT_NE(frame, nullptr);
    // The expected colour is read from the picture file itself, so replacing the asset does not
    // require a new constant here.
    const QImage source(resolveAssetPath(splashPicture(0)));
    ASSERT_FALSE(source.isNull());
    const QColor expected = source.pixelColor(source.rect().center());
    // Compares one centre pixel and allows each channel to be off by less than 40: an expected red
    // of 100 accepts 61 to 139. That leaves room for scaling and for the last part of the fade.
    const auto showsPicture = [&] {
        const QImage shot = frame->grab().toImage();
        const QColor centre = shot.pixelColor(shot.rect().center());
        return std::abs(centre.red() - expected.red()) < 40
            && std::abs(centre.green() - expected.green()) < 40
            && std::abs(centre.blue() - expected.blue()) < 40;
    };
    // Polled because the fade takes time; each try grabs the frame anew until the colour is close
    // enough or ten seconds have passed.
    EXPECT_TRUE(QTest::qWaitFor(showsPicture, 10000));
}

} // namespace
