// What a person trying the demo meets by default, and the awkward samples the edge-case switch
// brings back for the client's sake.
#include "demo_service/demo_client.h"
#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/image_routes.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Checks what the fake service answers over HTTP with its edge-case switch off and with it on;
// each test runs once per setting. SetUp readies and starts the service, the helpers fetch plans,
// coupon refusals and episodes through the client, and the tests compare the JSON with what
// edgeCases() leads them to expect. The default run wants regular samples, the other run wants the
// awkward ones to be there. Service and client are made anew for each test, so a sign-in has to be
// repeated in each test that needs one.
class DemoEdgeCasesTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Set ahead of registration and start, so the switch is already in place whether a route
        // looks at it when registered or when called.
        service.setEdgeCases(GetParam());
        fake::registerAllRoutes(service);
        // A fatal failure here makes GoogleTest skip the test body, so no test waits on a service
        // that never started.
        ASSERT_TRUE(service.start());
    }

    bool edgeCases() const { return GetParam(); }

    // An answer that is not a JSON array, a failed call included, comes back as an empty array. A
    // caller that loops over the result therefore has to check that something was there.
    QJsonArray plans(const char *lang)
    {
        return client.get(QStringLiteral("/api/v1/plans?lang=") + QLatin1String(lang))
            .json()
            .toArray();
    }

    // The request names no language. The one the reason comes in is settled by the plans() call
    // made before it.
    QString couponReason(const char *code)
    {
        return client
            .call("POST", "/api/v1/coupons/validate",
                QJsonObject {
                    { "plan_slug", "yearly-1" }, { "coupon_code", code }, { "username", "demo" } })
            .object()
            .value("reason")
            .toString();
    }

    // The first season of the title the walk-through opens.
    QJsonArray crimsonGardenEpisodes()
    {
        // Finds the title by its English name and builds the season id from its own id: a title
        // "a1" would ask for "a1-s1". Without a match the result is empty, which the episode count
        // in the test then reports.
        for (const fake::CatalogueTitle &title : fake::catalogueTitles())
            if (title.name(QStringLiteral("en")) == QLatin1String("Crimson Garden"))
                return client.get("/api/v1/episodes?season=" + title.id + "-s1&lang=en")
                    .json()
                    .toArray();
        return {};
    }

    // Declared before the client, which keeps a reference to it: members are destroyed in reverse
    // order, so the client goes first.
    fake::FakeService service;
    DemoClient client { service };
};

// One character of the script is enough, so mixed text counts as Arabic script and empty text does
// not. Persian is written in this script, which is how the tests tell "fa" answers from "en" ones.
bool demoEdgeHasArabicScript(const QString &text)
{
    static const QRegularExpression script(QStringLiteral("\\p{Arabic}"));
    return script.match(text).hasMatch();
}

// Spreads the price over the plan's months so that plans of different lengths compare: 1 year at
// 1200 gives 1200 / 12 = 100, 3 months at 330 gives 110.
double demoEdgeMonthlyPrice(const QJsonObject &plan)
{
    const int months = plan["duration_value"].toInt()
        * (plan["duration_unit"].toString().contains(u"year") ? 12 : 1);
    return plan["final_price"].toDouble() / months;
}

const QSet<QString> demoEdgeKnownStatuses { "open", "answered", "closed" };

} // namespace

TEST_P(DemoEdgeCasesTest, PlansAreALadderOrTheAwkwardShapes)
{
    for (const char *lang : { "en", "fa" }) {
        const QJsonArray list = plans(lang);
        ASSERT_FALSE(list.isEmpty()) << lang;
        bool untitled = false, numericBadge = false;
        int recommended = 0;
        double lastMonthly = 0;
        int lastMonths = 0;
        // One odd plan in the list is enough to raise a flag. With the switch on, the loop only
        // gathers these flags, since the awkward plans need not form a ladder.
        for (const QJsonValue &value : list) {
            const QJsonObject plan = value.toObject();
            const QString title = plan["title"].toString();
            untitled = untitled || title.isEmpty();
            numericBadge = numericBadge || plan["badge_label"].isDouble();
            recommended += plan["is_recommended"].toBool() ? 1 : 0;
            if (edgeCases())
                continue;
            // Comparing with a std::string compares the text; two const char pointers would
            // compare addresses. The equality works both ways: Persian titles need the script and
            // English ones must not have it.
            EXPECT_EQ(demoEdgeHasArabicScript(title), lang == std::string("fa")) << lang;
            EXPECT_EQ(
                demoEdgeHasArabicScript(plan["description"].toString()), lang == std::string("fa"))
                << lang;
            EXPECT_TRUE(plan["is_active"].toBool()) << title.toStdString();
            if (plan.contains("badge_label")) {
                EXPECT_TRUE(plan["badge_label"].isString()) << title.toStdString();
                EXPECT_FALSE(plan["badge_label"].toString().contains(QRegularExpression("^\\d+$")));
            }
            // Listed from the shortest plan; a longer one costs less a month.
            const int months = plan["duration_value"].toInt()
                * (plan["duration_unit"].toString() == u"year" ? 12 : 1);
            EXPECT_GT(months, lastMonths) << title.toStdString();
            // Zero means there is no earlier plan to compare with. After 1 month at 100, a 3-month
            // plan at 270 passes with 90 a month, and one at 300 fails because 100 is not less.
            if (lastMonthly > 0) {
                EXPECT_LT(demoEdgeMonthlyPrice(plan), lastMonthly) << title.toStdString();
            }
            lastMonths = months;
            lastMonthly = demoEdgeMonthlyPrice(plan);
        }
        EXPECT_EQ(untitled, edgeCases()) << lang;
        EXPECT_EQ(numericBadge, edgeCases()) << lang;
        if (!edgeCases()) {
            EXPECT_EQ(recommended, 1) << lang;
            // The lengths rise through the list, so the last plan, the one to be recommended, is
            // also the longest.
            EXPECT_TRUE(list.last()["is_recommended"].toBool()) << lang;
        }
    }
}

TEST_P(DemoEdgeCasesTest, CouponRefusalsInTheLanguageThePlansWereAskedIn)
{
    struct Case
    {
        const char *lang;
        const char *code;
        bool persian;
    };
    // Persian is expected only for "fa" with the switch off; in the edge cases even a "fa" visitor
    // gets a reason without Arabic script. The "en" rows come after the "fa" ones, so they also
    // show that the language changes back.
    const Case cases[] = {
        { "fa", "EXPIRED", !edgeCases() },
        { "fa", "NOPE", !edgeCases() },
        { "en", "EXPIRED", false },
        { "en", "NOPE", false },
    };
    for (const Case &c : cases) {
        // Called for its effect on the service, not for its result: it sets the language the next
        // refusal is given in.
        plans(c.lang);
        const QString reason = couponReason(c.code);
        EXPECT_FALSE(reason.isEmpty()) << c.lang << " " << c.code;
        EXPECT_EQ(demoEdgeHasArabicScript(reason), c.persian)
            << c.lang << " " << c.code << " " << reason.toStdString();
    }
}

TEST_P(DemoEdgeCasesTest, CrimsonGardensEpisodesPlayAndShareOneLengthFormat)
{
    const QJsonArray episodes = crimsonGardenEpisodes();
    ASSERT_EQ(episodes.size(), 11);
    QSet<int> withoutLinks, withoutList, withoutDate;
    QSet<QString> lengths;
    for (const QJsonValue &value : episodes) {
        const QJsonObject episode = value.toObject();
        const int number = episode["episode_number"].toInt();
        // Lacking either of the two links is enough to be listed.
        if (!episode.contains("video_url") || !episode.contains("video_720p"))
            withoutLinks << number;
        if (!episode.contains("json_player"))
            withoutList << number;
        if (!episode.contains("release_date"))
            withoutDate << number;
        if (episode.contains("duration"))
            lengths << episode["duration"].toString();
    }
    if (edgeCases()) {
        EXPECT_EQ(withoutLinks, QSet<int> { 6 });
        // Episode 5 lacks only the list, while 6 lacks the links as well. The extra parentheses
        // keep the macro from splitting its arguments at the comma inside the braces.
        EXPECT_EQ(withoutList, (QSet<int> { 5, 6 }));
        EXPECT_EQ(withoutDate, QSet<int> { 4 });
        EXPECT_EQ(lengths, (QSet<QString> { "02:30", "00:02:30" }));
    } else {
        EXPECT_TRUE(withoutLinks.isEmpty());
        EXPECT_TRUE(withoutList.isEmpty());
        EXPECT_TRUE(withoutDate.isEmpty());
        EXPECT_EQ(lengths, QSet<QString> { "02:30" });
    }
}

TEST_P(DemoEdgeCasesTest, FaqEntriesHaveIdsAndAnswers)
{
    for (const char *lang : { "en", "fa" }) {
        const QJsonArray entries
            = client.get(QStringLiteral("/api/v1/faqs?lang=") + QLatin1String(lang))
                  .json()
                  .toArray();
        ASSERT_FALSE(entries.isEmpty()) << lang;
        QSet<int> ids;
        bool withoutId = false, unanswered = false;
        for (const QJsonValue &entry : entries) {
            // An id that is missing or is a string counts as no id, because isDouble() is true
            // only for JSON numbers.
            withoutId = withoutId || !entry["id"].isDouble();
            unanswered = unanswered || entry["answer"].toString().isEmpty();
            ids << entry["id"].toInt();
        }
        EXPECT_EQ(unanswered, edgeCases()) << lang;
        if (lang == std::string("en")) {
            EXPECT_EQ(withoutId, edgeCases());
        }
        if (!edgeCases()) {
            // Repeated ids collapse in the set, so equal sizes mean that no two entries share one.
            EXPECT_EQ(ids.size(), entries.size()) << lang;
        }
    }
}

TEST_P(DemoEdgeCasesTest, TicketStatusesAndGiftKindsAreOnesTheClientNames)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    QSet<QString> unknownStatuses;
    for (const QJsonValue &ticket : client.get("/api/v1/tickets").json().toArray()) {
        const QString status = ticket["status"].toString();
        if (!demoEdgeKnownStatuses.contains(status))
            unknownStatuses << status;
        if (!edgeCases()) {
            EXPECT_FALSE(ticket["messages"].toArray().isEmpty())
                << ticket["id"].toString().toStdString();
            for (const QJsonValue &message : ticket["messages"].toArray()) {
                EXPECT_FALSE(message["message"].toString().contains(u'<'));
                EXPECT_FALSE(message["message"].toString().contains(u"file:"));
                // A message without a time reads as a day of its own.
                EXPECT_TRUE(message["created_at"].isString())
                    << ticket["id"].toString().toStdString();
            }
        }
    }
    const QSet<QString> expectedUnknown
        = edgeCases() ? QSet<QString> { "pending_review" } : QSet<QString> {};
    EXPECT_EQ(unknownStatuses, expectedUnknown);

    // Replaces the token of the first sign-in, so the profile below is this user's.
    ASSERT_TRUE(client.signIn("birthday", "Birthday1!"));
    const QJsonObject gift = client.get("/api/v1/profile").object()["birthday_gift"].toObject();
    QStringList kinds;
    for (const QJsonValue &option : gift["options"].toArray())
        kinds << option.toString().toLower();
    const QStringList expected = edgeCases() ? QStringList { "xp", "subscription", "mystery_box" }
                                             : QStringList { "xp", "subscription" };
    // Lists are compared in order, so the options must come in this sequence; their letter case
    // was levelled above and is not checked.
    EXPECT_EQ(kinds, expected);
}

TEST_P(DemoEdgeCasesTest, AnUploadedAvatarIsServedBackByteForByte)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    const QByteArray first = fake::makePng(40, 30, 7);
    const QByteArray second = fake::makePng(64, 64, 99);
    QStringList addresses;
    for (const QByteArray &picture : { first, second }) {
        const DemoAnswer upload
            = client.upload("/api/v1/profile/avatar", "image", "me.png", "image/png", picture);
        ASSERT_EQ(upload.status, 200) << upload.bytes.toStdString();
        const QJsonObject profile = client.get("/api/v1/profile").object();
        // Only the path of the address is used below: the client puts the local service's origin
        // in front, so the host named in the profile does not matter.
        const QUrl address(profile["avatar_url"].toString());
        ASSERT_TRUE(address.isValid());
        const DemoAnswer served = client.get(address.path());
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.bytes, picture);
        addresses << address.toString();
    }
    // A new address for the new picture, so no cache keeps showing the old one.
    EXPECT_NE(addresses[0], addresses[1]);
}

TEST_P(DemoEdgeCasesTest, NoCouponMakesAPlanFreeOutsideTheEdgeCases)
{
    int free = 0, checked = 0;
    for (const QJsonValue &value : plans("en")) {
        const QJsonObject plan = value.toObject();
        // A plan that does not say whether it is active counts as active.
        if (!plan["is_active"].toBool(true))
            continue;
        const QString slug = plan["slug"].toString();
        // A null final price means falling back on the listed amount, which arrives as text and
        // has to be parsed.
        const double price = plan["final_price"].isNull()
            ? plan["price_amount"].toString().toDouble()
            : plan["final_price"].toDouble();
        // Every code the check accepts.
        for (const char *code : { "SAVE20", "MINUS200", "FALLBACK", "INACTIVE" }) {
            const std::string label = slug.toStdString() + " " + code;
            const QJsonObject answer
                = client
                      .call("POST", "/api/v1/coupons/validate",
                          QJsonObject { { "plan_slug", slug }, { "coupon_code", code },
                              { "username", "demo" } })
                      .object();
            ASSERT_TRUE(answer["valid"].toBool()) << label;
            const double total = answer["final_price"].toDouble();
            EXPECT_DOUBLE_EQ(answer["original_price"].toDouble(), price) << label;
            // The three amounts must agree: 5000000 with 2000000 off has to leave 3000000.
            EXPECT_DOUBLE_EQ(price - answer["discount_amount"].toDouble(), total) << label;
            if (!edgeCases() && code == std::string("MINUS200")) {
                // 200 thousand toman off, as the README says.
                EXPECT_DOUBLE_EQ(answer["discount_amount"].toDouble(), 2000000) << label;
            }
            EXPECT_GE(total, 0) << label;
            free += total <= 0 ? 1 : 0;
            ++checked;
        }
    }
    // Four codes are tried per active plan, so 16 needs at least four such plans and keeps an
    // empty list from passing.
    EXPECT_GE(checked, 16);
    // Only the edge cases keep a plan that MINUS200 makes free.
    EXPECT_EQ(free, edgeCases() ? 1 : 0);
}

TEST_P(DemoEdgeCasesTest, NoEpisodeIsWatchedUpToZeroSecondsOutsideTheEdgeCases)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    QSet<QString> atZero;
    int watched = 0;
    // Series and films alike.
    for (int n = 1; n <= 14; ++n) {
        const QString season = QStringLiteral("a%1-s1").arg(n);
        const QJsonArray episodes
            = client.get("/api/v1/episodes?season=" + season + "&lang=en").json().toArray();
        ASSERT_FALSE(episodes.isEmpty()) << season.toStdString();
        for (const QJsonValue &episode : episodes) {
            if (!episode["watch_progress"].isObject())
                continue;
            ++watched;
            // A position that is missing or not a number reads as -1 and is caught along with a
            // real zero.
            if (episode["watch_progress"]["position_seconds"].toDouble(-1) <= 0)
                atZero << episode["id"].toString();
        }
    }
    // Without any watched episode the check for an empty set below would prove nothing.
    EXPECT_GT(watched, 0);
    if (edgeCases()) {
        EXPECT_TRUE(atZero.contains("a1-s1-e1"));
    } else {
        EXPECT_TRUE(atZero.isEmpty())
            << QStringList(atZero.cbegin(), atZero.cend()).join(' ').toStdString();
    }
}

TEST_P(DemoEdgeCasesTest, TitlesThatAreNotAiringCarryAScheduleOnlyInTheEdgeCases)
{
    int scheduledOffAir = 0;
    for (int n = 1; n <= 30; ++n) {
        const QJsonObject detail
            = client.get(QStringLiteral("/api/v1/anime/a%1?lang=en").arg(n)).object();
        if (detail["is_airing"].toBool())
            continue;
        const QJsonObject broadcast = detail["broadcast"].toObject();
        // Either sign counts as a schedule: a countdown, whatever its value, or the status
        // "delayed". A title without a broadcast gives an empty object and adds nothing.
        if (broadcast.contains("countdown") || broadcast["status"].toString() == u"delayed")
            ++scheduledOffAir;
    }
    EXPECT_EQ(scheduledOffAir > 0, edgeCases());
}

// Bool() supplies false and true, and the lambda turns them into name endings, so a failure reads
// as ".../Default" or ".../EdgeCases" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Switch, DemoEdgeCasesTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("EdgeCases") : std::string("Default");
    });
