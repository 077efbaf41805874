/*
 * Presses the controls of the running client route by route and fails when one has no effect
 * without a stated reason. The fixture walks the current route and calls itself for each new route
 * a press opens, gathering reached routes and report lines that the tests then judge. One test
 * starts from a signed-in shell, another from the offline library, and a plain test compares the
 * route table with the lists of walked and skipped routes, so a new route cannot go unnoticed.
 */
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "composed/walked_routes.h"
#include "core/network/http_client.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "my_app.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace zuvo::test {
namespace {

// Adds a parent before its children and goes down to any depth, so nested routes are held to the
// same check as top-level ones.
void walkCollectNames(const QList<RouteDefinition> &routes, QStringList &out)
{
    for (const RouteDefinition &route : routes) {
        out << route.name;
        walkCollectNames(route.children, out);
    }
}

QString walkRouteOf(const QString &effect)
{
    // The prefix is 6 characters long, so "route login" gives "login"; an effect of another kind
    // gives an empty string.
    return effect.startsWith(QLatin1String("route ")) ? effect.mid(6) : QString();
}

// Controls of the signed-in client allowed to do nothing visible, and those left unpressed.
WalkScreen walkScreenFor(const QString &route)
{
    // The keys must match the walk's own keys for the controls, including type, object name and
    // label, so renaming any of these in a screen means changing them here.
    WalkScreen screen;
    screen.name = route;
    // Signing out would end the walk of the signed-in client half-way.
    screen.notPressed.insert(QStringLiteral("zuvo::ZuvoContainedButton#profileLogOut"),
        QStringLiteral("signing out ends the signed-in walk; the session's tests cover it"));
    screen.mayDoNothing.insert(QStringLiteral("zuvo::TicketSendButton"),
        QStringLiteral("shown disabled while the reply is empty"));
    screen.mayDoNothing.insert(QStringLiteral("zuvo::TicketCategoryPicker > "),
        QStringLiteral("the chosen category is only painted; the ticket form's tests read it"));
    // These exceptions hold on one route only; the same control doing nothing on another route is
    // still reported.
    if (route == QLatin1String("mainWrapper"))
        screen.mayDoNothing.insert(QString::fromUtf8("zuvo::SideNavItem#sideNavItem \"خانه\""),
            QStringLiteral("the home tab is the one shown when the walk selects it again"));
    if (route == QLatin1String("animeEpisodes"))
        screen.mayDoNothing.insert(QStringLiteral("zuvo::ZuvoContainedButton#episodesScrollToEnd"),
            QStringLiteral("the first hint after a load shows it even with the list at its end, "
                           "where it has nowhere to go"));
    if (route == QLatin1String("player"))
        screen.mayDoNothing.insert(QStringLiteral("zuvo::ChromeButton#playPause"),
            QStringLiteral("the fake service's media is no video, so there is nothing to play; "
                           "the player's tests play a real clip"));
    return screen;
}

// Controls the walk found dead and that are not fixed yet, each with what is wrong. A listed
// control that works again fails the walk, so the list only shrinks.
QHash<QString, QString> walkOpenFaults()
{
    // While this is empty no dead control is excused, and the loops over open faults in the tests
    // find no match.
    return {};
}

QString walkOpenFaultOf(const QString &line)
{
    // Kept in a local because each call builds a new hash; cbegin and cend taken from two calls
    // would belong to different containers.
    const QHash<QString, QString> faults = walkOpenFaults();
    // The key has to match only the start of the line, so it can leave out the effect that
    // follows. Keep one key from being the beginning of another: a hash has no fixed order, so
    // either could be answered.
    for (auto it = faults.cbegin(); it != faults.cend(); ++it)
        if (line.startsWith(it.key()))
            return it.key();
    return {};
}

class ComposedWalk : public ::testing::Test
{
protected:
    // Walks the route shown now, and from each press that leads to a route not walked yet, that
    // route in turn.
    void walkFromHere()
    {
        const QString route = client.routeName();
        // Marked before the first press, so a control that leads back here does not start the same
        // walk again without end.
        reached << route;
        ControlWalk walk(client);
        // Runs in the middle of pressAll, so a nested walk finishes before the next control of
        // this route is pressed.
        walk.onPressed = [this](WalkReport &, const QString &effect) {
            if (walkRouteOf(effect).isEmpty())
                return;
            // A route may hand over to another at once (the support entry to the list).
            waitUntil([this] {
                return client.router()->currentPage() != nullptr && !HttpClient::anyRequestRunning();
            });
            // Read again after the wait and not taken from the effect, since the route named there
            // may already have given way to another.
            const QString name = client.routeName();
            // A press that ends on the sign-in page is never followed, even if that route was not
            // marked beforehand.
            if (reached.contains(name) || name == QLatin1String("login"))
                return;
            walkFromHere();
        };
        // The report arrives after the nested walks are done: if route A opens B, the lines of B
        // are stored, and later printed, before those of A.
        const WalkReport report = walk.pressAll(walkScreenFor(route));
        pressed << report.pressed;
        dead << report.dead;
        notes << report.notes;
    }

    // Runs after a failed assertion too, so the log shows how far the walk came.
    void TearDown() override
    {
        for (const QString &line : std::as_const(pressed))
            std::cout << "  pressed " << line.toStdString() << '\n';
        for (const QString &line : std::as_const(notes))
            std::cout << "  note " << line.toStdString() << '\n';
    }

    // GoogleTest builds a new fixture for each test, so each walk has its own client and empty
    // lists.
    ComposedClient client;
    QSet<QString> reached;
    QStringList pressed;
    QStringList dead;
    QStringList notes;
};

TEST(ComposedRoutes, EveryRouteOfTheTableIsWalkedOrSkippedWithAReason)
{
    QStringList names;
    walkCollectNames(AppRouters::routes(), names);
    const QStringList walked = routesTheWalkReaches() + routesTheOfflineWalkReaches();
    const QHash<QString, QString> skipped = routesTheWalkSkips();
    // The sum is 1 for a route walked once or skipped. It is 0 for a route in no list, and 2 for
    // one both walked and skipped or named in both walk lists.
    for (const QString &name : names)
        EXPECT_EQ(walked.count(name) + int(skipped.contains(name)), 1) << name.toStdString();
    // The check in the other direction: a name left in the lists after its route was removed or
    // renamed fails here.
    for (const QString &name : walked)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    for (auto it = skipped.cbegin(); it != skipped.cend(); ++it)
        EXPECT_TRUE(names.contains(it.key())) << it.key().toStdString();
}

TEST_F(ComposedWalk, APremiumViewerReachesEveryRouteAndEveryControlDoesSomething)
{
    ASSERT_TRUE(client.start());
    // Start-up and sign-in pass through these two, so they count as reached for the check at the
    // end and are not walked.
    reached << QStringLiteral("/") << QStringLiteral("login");
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    if (HasFatalFailure())
        return;
    walkFromHere();

    QStringList unexplained;
    // Dead controls listed as open faults are only printed; the rest fail the test together, in
    // one message.
    for (const QString &line : std::as_const(dead)) {
        const QString fault = walkOpenFaultOf(line);
        if (fault.isEmpty())
            unexplained << line;
        else
            std::cout << "  OPEN FAULT " << line.toStdString() << ": "
                      << walkOpenFaults().value(fault).toStdString() << '\n';
    }
    EXPECT_TRUE(unexplained.isEmpty()) << "pressed, nothing happened:\n"
                                       << unexplained.join(QLatin1Char('\n')).toStdString();
    // Keeps the list of faults honest: a listed control whose line ends in anything but " ->
    // nothing" had an effect, so its entry has to go.
    for (const QString &line : std::as_const(pressed)) {
        const QString fault = walkOpenFaultOf(line);
        EXPECT_TRUE(fault.isEmpty() || line.endsWith(QLatin1String(" -> nothing")))
            << "works now, take it off the open faults: " << line.toStdString();
    }
    for (const QString &route : routesTheWalkReaches())
        EXPECT_TRUE(reached.contains(route)) << "not reached: " << route.toStdString();
}

TEST_F(ComposedWalk, WithAFailedVersionCheckTheSplashOpensTheOfflineLibraryWhoseControlsEachDoSomething)
{
    // The version check fails; the splash then counts down to the library, as after a time-out
    // (which the language check of start-up waits out).
    client.service().answerServerError(QStringLiteral("/api/v1/version"));
    ASSERT_TRUE(client.start());
    // This wait has its own, much larger limit, because the failed check and the countdown both
    // have to run out first.
    ASSERT_TRUE(waitUntil(
        [this] { return client.routeName() == QLatin1String("downloadLocalAnime"); }, 180000))
        << client.location().toStdString();
    // The splash a reconnection leads to is the start-up's own, walked by the other walk.
    reached << QStringLiteral("/") << QStringLiteral("login");
    walkFromHere();

    // The open faults are not consulted here, so a single dead control fails this walk.
    EXPECT_TRUE(dead.isEmpty()) << "pressed, nothing happened:\n"
                                << dead.join(QLatin1Char('\n')).toStdString();
    // Without this, a library page with nothing to press would pass, since no presses also means
    // no dead controls.
    EXPECT_FALSE(pressed.isEmpty());
    for (const QString &route : routesTheOfflineWalkReaches())
        EXPECT_TRUE(reached.contains(route)) << "not reached: " << route.toStdString();
}

} // namespace
} // namespace zuvo::test
