// Signing in on one's birthday greets the user once, though the shell starts before the signed-in
// user is stored.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/network/http_client.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Counts the greeting sheets that opened.
class GreetingSheetRecorder : public QObject
{
public:
    // A filter on the application object sees events for objects throughout the main thread, so a
    // card is counted whichever parent it was created under. The application object must exist
    // before a recorder is made.
    GreetingSheetRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~GreetingSheetRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }
    int opened = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A widget gets a Show event each time it is shown, so a card hidden and shown again would
        // raise the count just as a second card would.
        if (event->type() == QEvent::Show
            && watched->objectName() == QLatin1String("birthdayGreetingCard"))
            ++opened;
        // False passes the event on to its receiver; true would swallow it and the card would
        // never handle being shown.
        return false;
    }
};

// Answers null both for a button that is absent and for one that exists but is hidden, so one call
// serves to wait for the sheet to open and to close.
QWidget *shownGreetingButton(ComposedClient &client, const char *name)
{
    auto *button = client.navigator()->findChild<QWidget *>(QLatin1String(name));
    return button && button->isVisible() ? button : nullptr;
}

TEST(BirthdaySignIn, TheGreetingOpensOnceAfterSigningInOnTheBirthday)
{
    ComposedClient client;
    // Made before start(), so a greeting shown over the guest's shell would be counted as well.
    GreetingSheetRecorder greetings;
    ASSERT_TRUE(client.start());
    signIn(client, QStringLiteral("birthday"), QStringLiteral("Birthday1!"));
    // A fatal assertion inside signIn returns only from signIn, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return shownGreetingButton(client, "cancelGreeting"); }));
    EXPECT_EQ(greetings.opened, 1);
    EXPECT_EQ(HiveBoxes::birthdayGreetingYear().get(BoxKey(0u)).toLongLong(),
        QDate::currentDate().year());
    ASSERT_TRUE(clickAtCentre(shownGreetingButton(client, "cancelGreeting")));
    // The requests must have ended too, or one left over from the sign-in could be mistaken for
    // part of the later reload.
    ASSERT_TRUE(waitUntil([&] {
        return !shownGreetingButton(client, "cancelGreeting") && !HttpClient::anyRequestRunning();
    }));

    // The profile tab's reload stores the user again: no second greeting.
    // The shell the sign-in opened; the one before it may linger until its deletion runs.
    RoutePage *page = client.router()->currentPage();
    auto *shell = page ? qobject_cast<MainWrapperScreen *>(page->screen()) : nullptr;
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(clickAtCentre(shell->sideNav()->items().at(profileTabIndex)));
    ProfileScreen *profile = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        profile = qobject_cast<ProfileScreen *>(shell->pagesStack()->page(profileTabIndex));
        return profile && profile->isVisible()
            && profile->cardArea() == ProfileScreen::CardArea::card
            && !HttpClient::anyRequestRunning();
    }));
    // Read before the click, so the wait below asks for a load begun after it: with 2 counted
    // here, it passes at 3. Idleness alone could hold before the new request has even started.
    const int profileLoads = client.service().count("GET", QStringLiteral("/api/v1/profile"));
    ASSERT_TRUE(clickAtCentre(profile->element(QStringLiteral("profileRefresh"))));
    ASSERT_TRUE(waitUntil([&] {
        return client.service().count("GET", QStringLiteral("/api/v1/profile")) > profileLoads
            && !HttpClient::anyRequestRunning();
    }));
    // Handles events the reload left queued, so a second sheet waiting among them is shown before
    // the count is read. The count is never reset, so 1 still means the first greeting alone.
    QCoreApplication::processEvents();
    EXPECT_EQ(greetings.opened, 1);
    EXPECT_EQ(shownGreetingButton(client, "cancelGreeting"), nullptr);
}

} // namespace
} // namespace zuvo::test
