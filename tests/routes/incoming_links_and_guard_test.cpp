/*
 * Checks how an outside link becomes an in-app location and how the sign-in state and the profile
 * gate then decide whether the user may stay there. The tests of normalizeIncomingUri and
 * gateRedirect are tables of input and expected output, where an empty optional means "no rewrite"
 * or "no redirect". The last test joins both steps through RouteGuard, whose callbacks read local
 * variables, so a state changed between two calls is seen by the next one.
 */
#include "core/navigation/route_guard.h"
#include "core/navigation/route_model.h"
#include "support/wait.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::wait;

namespace {

TEST(RouteModel, PathFollowsTheNameAndTheRootIsSlash)
{
    const RouteModel root { QString() };
    EXPECT_EQ(root.name, QStringLiteral("/"));
    EXPECT_EQ(root.path, QStringLiteral("/"));
    const RouteModel login { QStringLiteral("login") };
    EXPECT_EQ(login.path, QStringLiteral("/login"));
    const RouteModel child { QStringLiteral("settings"), QStringLiteral("/mainWrapper/settings") };
    EXPECT_EQ(child.name, QStringLiteral("settings"));
    EXPECT_EQ(child.path, QStringLiteral("/mainWrapper/settings"));
}

TEST(NormalizeIncomingUri, LinksBecomeInAppLocations)
{
    struct Case
    {
        const char *link;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { "https://share.example.org/a/123", QStringLiteral("/mainWrapper/animeDetail?id=123") },
        { "http://any.host/a/55/extra", QStringLiteral("/mainWrapper/animeDetail?id=55") },
        { "HTTPS://x.y/a/9", QStringLiteral("/mainWrapper/animeDetail?id=9") },
        { "https://share.example.org/a", std::nullopt },
        { "https://share.example.org/b/123", std::nullopt },
        { "ftp://host/a/123", std::nullopt },
        { "zuvo://anime/77", QStringLiteral("/mainWrapper/animeDetail?id=77") },
        { "zuvo://x/anime/77", QStringLiteral("/mainWrapper/animeDetail?id=77") },
        { "zuvo://anime", std::nullopt },
        { "zuvo://anime/", std::nullopt },
        { "zuvo://x/anime", std::nullopt },
        { "zuvo://checkout/result/x", std::nullopt },
        { "zuvo://checkout/other", std::nullopt },
        { "zuvo://profile/1", std::nullopt },
        { "/mainWrapper/animeDetail?id=5", std::nullopt },
        { "/login", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizeIncomingUri(QUrl(QString::fromLatin1(c.link))), c.expected) << c.link;
}

QList<std::pair<QString, QString>> checkoutQuery(const char *link)
{
    const auto location = normalizeIncomingUri(QUrl(QString::fromLatin1(link)));
    EXPECT_TRUE(location) << link;
    // EXPECT_TRUE does not leave the function, so this return keeps an empty optional from being
    // dereferenced.
    if (!location)
        return {};
    const QUrl url(*location);
    EXPECT_EQ(url.path(), QStringLiteral("/mainWrapper/checkoutPayment"));
    // Pairs are split before they are decoded, so "a%26b" stays one value and reads "a&b". The
    // list keeps its order, which the callers compare as well.
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

TEST(NormalizeIncomingUri, CheckoutResultKeepsTheQueryAndAddsDefaults)
{
    using Items = QList<std::pair<QString, QString>>;
    EXPECT_EQ(checkoutQuery("zuvo://checkout/result?status=paid&order=9"),
        (Items { { "status", "paid" }, { "order", "9" } }));
    EXPECT_EQ(checkoutQuery("zuvo://checkout/result"),
        (Items { { "status", "unknown" }, { "order", "-1" } }));
    EXPECT_EQ(checkoutQuery("zuvo://checkout/result?plan=gold%20plus&tracking_code=a%26b"),
        (Items { { "plan", "gold plus" }, { "tracking_code", "a&b" }, { "status", "unknown" },
            { "order", "-1" } }));
}

// Every state of the guard against the protected and the public routes.
TEST(RouteGuard, GateRulesForEverySessionState)
{
    const QString login = "/login", completion = "/profileCompletion", main = "/mainWrapper";
    const std::optional<QString> stay;
    // These paths stay open in every state. The match is exact, not by prefix:
    // "/downloadLocalAnime" is here while "/downloadLocalAnimeDetail" is among the gated ones.
    const QStringList free { "/", "/forceUpdate", "/downloadLocalAnime" };
    const QStringList others { "/mainWrapper", "/mainWrapper/animeDetail", "/player",
        "/downloadLocalAnimeDetail", "/mainWrapper/tickets/42" };
    struct State
    {
        const char *label;
        bool signedIn;
        // Empty while it is not yet known whether the profile is complete; true sends a signed-in
        // user to the completion step.
        std::optional<bool> gate;
        std::optional<QString> onLogin, onCompletion, onOther;
    };
    const State states[] = {
        { "signed out", false, std::nullopt, stay, login, stay },
        { "signed out, gate true", false, true, stay, login, stay },
        { "signed in, gate unknown", true, std::nullopt, stay, stay, stay },
        { "signed in, gate true", true, true, completion, stay, completion },
        { "signed in, gate false", true, false, main, main, stay },
    };
    for (const State &s : states) {
        EXPECT_EQ(gateRedirect(login, s.signedIn, s.gate), s.onLogin) << s.label;
        EXPECT_EQ(gateRedirect(completion, s.signedIn, s.gate), s.onCompletion) << s.label;
        for (const QString &path : others)
            EXPECT_EQ(gateRedirect(path, s.signedIn, s.gate), s.onOther)
                << s.label << " " << path.toStdString();
        for (const QString &path : free)
            EXPECT_EQ(gateRedirect(path, s.signedIn, s.gate), stay)
                << s.label << " " << path.toStdString();
    }
}

QCoro::Task<bool> guardAnswer(bool value)
{
    co_return value;
}

TEST(RouteGuard, RedirectNormalisesLinksFirstAndComparesPathsWithoutQuery)
{
    bool signedIn = true;
    std::optional<bool> gate = true;
    // Both variables are captured by reference, so the assignments further down reach the guard
    // without building a new one.
    RouteGuard guard([&signedIn] { return guardAnswer(signedIn); }, [&gate] { return gate; });

    // The gate is true, yet the link is only rewritten here. The gate rule applies when the
    // rewritten location is passed in again, as the next check does.
    EXPECT_EQ(wait(guard.redirect(QStringLiteral("zuvo://anime/3"))),
        QStringLiteral("/mainWrapper/animeDetail?id=3"));
    EXPECT_EQ(wait(guard.redirect(QStringLiteral("/mainWrapper/animeDetail?id=3"))),
        QStringLiteral("/profileCompletion"));
    EXPECT_EQ(
        wait(guard.redirect(QStringLiteral("/downloadLocalAnime?offline=true"))), std::nullopt);
    gate = false;
    EXPECT_EQ(
        wait(guard.redirect(QStringLiteral("/login?next=x"))), QStringLiteral("/mainWrapper"));
    signedIn = false;
    EXPECT_EQ(wait(guard.redirect(QStringLiteral("/profileCompletion"))), QStringLiteral("/login"));
}

} // namespace
