// The sample accounts on the service's own clock: the account's age, the yearly gift and the
// experience it gives, and a new account's first level.
#include "demo_service/demo_client.h"
#include "support/fake_service/auth_routes.h"
#include "support/fake_service/birthday_accounts.h"
#include "support/fake_service/profile_routes.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/username_socket.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Noon on the machine's own clock: the moment still falls on the same calendar day when read in
// UTC or in a zone a few hours away, where midnight could land on the day before or after.
qint64 demoProfileNoon(const QDate &day)
{
    return QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
}

// The account routes wired as the local service wires them, on a clock set before they are.
struct DemoProfileService
{
    // The order matters: the auth routes take the session state and the username socket, and the
    // profile routes take these and the auth state, so each step hands its result to the next. The
    // service starts last, when its routes and sample accounts are in place.
    explicit DemoProfileService(const QDate &today)
    {
        session = fake::registerSessionRoutes(service);
        auto usernames = fake::registerUsernameSocket(service);
        auth = fake::registerAuthRoutes(service, session, usernames);
        // Set before the profile routes and the birthday accounts are added, so that whatever they
        // work out from the current day sees the test's day and not the machine's.
        auth->now = demoProfileNoon(today);
        profile = fake::registerProfileRoutes(service, session, auth, usernames);
        fake::addBirthdayDemoAccounts(*auth, *profile, service.edgeCases());
        // Kept for the caller to check, since a fatal gtest assertion cannot stand in a
        // constructor.
        started = service.start();
    }

    // Signs in and reads the profile with the token this leaves in the client. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value; after a
    // failed sign-in the caller's own checks still run.
    QJsonObject profileOf(const QString &username, const QString &password)
    {
        EXPECT_TRUE(client.signIn(username, password)) << username.toStdString();
        return client.get("/api/v1/profile").object();
    }

    // Declared before the client, whose initialiser takes it: members are built in this order and
    // destroyed in the reverse, so the client goes first.
    fake::FakeService service;
    DemoClient client { service };
    std::shared_ptr<fake::SessionFakeState> session;
    std::shared_ptr<fake::AuthFakeState> auth;
    std::shared_ptr<fake::ProfileFakeState> profile;
    bool started = false;
};

// The fixture has no service until a test calls start() with its day; before that the client
// pointer is null and the two states are empty.
class DemoProfileTest : public ::testing::Test
{
protected:
    void start(const QDate &today)
    {
        // The states copied below are the ones the running service uses, so a test can move the
        // clock or rewrite an account between two requests without a restart.
        demo = std::make_unique<DemoProfileService>(today);
        ASSERT_TRUE(demo->started);
        client = &demo->client;
        auth = demo->auth;
        profile = demo->profile;
    }

    std::unique_ptr<DemoProfileService> demo;
    // Points into demo, so it is valid just as long as that object lives.
    DemoClient *client = nullptr;
    std::shared_ptr<fake::AuthFakeState> auth;
    std::shared_ptr<fake::ProfileFakeState> profile;
};

} // namespace

TEST_F(DemoProfileTest, AccountAgeFromTheJoinDateToToday)
{
    start(QDate(2026, 12, 16));
    struct Case
    {
        const char *joined;
        QDate today;
        int years, months, days;
    };
    // A month counts once the day of joining is reached again, and the rest is given in days. From
    // 1 March 2024 to 16 December 2026 that is 2 years to 1 March 2026, 9 months to 1 December and
    // 15 days. From 31 January the month of February ends on the 29th, so 1 March is 1 month and 1
    // day, while the 29th itself is still 29 days.
    const Case cases[] = {
        { "2024-03-01T10:00:00Z", QDate(2026, 12, 16), 2, 9, 15 },
        { "2024-03-01T10:00:00Z", QDate(2024, 3, 1), 0, 0, 0 },
        // The 31st counts from the end of a shorter month.
        { "2024-01-31T10:00:00Z", QDate(2024, 2, 29), 0, 0, 29 },
        { "2024-01-31T10:00:00Z", QDate(2024, 3, 1), 0, 1, 1 },
        { "2023-12-31T10:00:00Z", QDate(2024, 4, 30), 0, 3, 30 },
        // A leap day's first anniversary falls after 28 February.
        { "2024-02-29T10:00:00Z", QDate(2025, 2, 28), 0, 11, 30 },
        { "2024-02-29T10:00:00Z", QDate(2025, 3, 1), 1, 0, 1 },
    };
    // One sign-in serves the whole table: each round changes the stored join date and the clock,
    // then reads the profile anew, so the age has to be worked out at the time of the request.
    ASSERT_TRUE(client->signIn("demo", "Demo1234!"));
    for (const Case &c : cases) {
        profile->users["demo"]["date_joined"] = c.joined;
        auth->now = demoProfileNoon(c.today);
        const QJsonObject age
            = client->get("/api/v1/profile").object().value("account_age").toObject();
        const std::string label
            = std::string(c.joined) + " to " + c.today.toString(Qt::ISODate).toStdString();
        // The default of -1 keeps a missing field from passing as the 0 that several rows expect.
        EXPECT_EQ(age.value("years").toInt(-1), c.years) << label;
        EXPECT_EQ(age.value("months").toInt(-1), c.months) << label;
        EXPECT_EQ(age.value("days").toInt(-1), c.days) << label;
    }
}

TEST(DemoProfileGift, OpenOnlyOnTheBirthdayFromTheStart)
{
    struct Case
    {
        QDate today;
        const char *username, *password;
        bool offered;
    };
    // The demo account has its day on 14 December and the birthday account on the 16th, so the
    // same date gives one of them the gift and not the other.
    const Case cases[] = {
        { QDate(2026, 12, 14), "demo", "Demo1234!", true },
        { QDate(2026, 12, 16), "demo", "Demo1234!", false },
        { QDate(2026, 12, 16), "birthday", "Birthday1!", true },
        { QDate(2026, 12, 16), "freeview", "FreeView1!", false },
        // No date of birth yet.
        { QDate(2026, 12, 16), "nodate", "NoDate123!", false },
    };
    for (const Case &c : cases) {
        // A new service for each row, so that the day is set before the sample accounts exist;
        // moving the clock of a running service is what the fixture's tests do.
        DemoProfileService demo(c.today);
        ASSERT_TRUE(demo.started);
        const QJsonObject gift
            = demo.profileOf(c.username, c.password).value("birthday_gift").toObject();
        const std::string label
            = std::string(c.username) + " on " + c.today.toString(Qt::ISODate).toStdString();
        // A missing gift object also reads as false, so the rows without an offer hold whether the
        // service leaves the gift out or sends it closed.
        EXPECT_EQ(gift.value("can_claim").toBool(), c.offered) << label;
        EXPECT_EQ(gift.value("show_button").toBool(), c.offered) << label;
    }
}

TEST_F(DemoProfileTest, SettingTheDateOfBirthOffersTheGiftOnlyOnThatDay)
{
    start(QDate(2026, 4, 10));
    struct Case
    {
        QDate today;
        const char *born;
        bool offered;
    };
    // The second row shares the month but not the day, and the third swaps day and month, 4
    // October for 10 April, to catch a mix-up of the two. Someone born on 29 February gets the
    // gift on the 28th in 2027, which has no leap day, but in 2028 on the 29th and not a day
    // earlier.
    const Case cases[] = {
        { QDate(2026, 4, 10), "1990-04-10", true },
        { QDate(2026, 4, 10), "1990-04-22", false },
        { QDate(2026, 4, 10), "1990-10-04", false },
        { QDate(2027, 2, 28), "2000-02-29", true },
        { QDate(2028, 2, 28), "2000-02-29", false },
        { QDate(2028, 2, 29), "2000-02-29", true },
    };
    ASSERT_TRUE(client->signIn("nodate", "NoDate123!"));
    for (const Case &c : cases) {
        // Takes away the date saved by the round before, so that each request sets a first date of
        // birth and does not change an existing one.
        profile->users["nodate"].remove("date_of_birth");
        auth->now = demoProfileNoon(c.today);
        const DemoAnswer saved = client->call(
            "POST", "/api/v1/profile/date-of-birth", QJsonObject { { "date_of_birth", c.born } });
        // Fatal, because without a saved date the gift checks below would say nothing about this
        // row.
        ASSERT_EQ(saved.status, 200) << c.born;
        const QJsonObject gift
            = client->get("/api/v1/profile").object().value("birthday_gift").toObject();
        const std::string label
            = std::string(c.born) + " on " + c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(gift.value("can_claim").toBool(), c.offered) << label;
        EXPECT_EQ(gift.value("show_button").toBool(), c.offered) << label;
        // Checked for closed gifts too: the year follows the service's clock, 2027 for the fourth
        // row, and not the year of birth.
        EXPECT_EQ(gift.value("year").toInt(), c.today.year()) << label;
    }
}

TEST_F(DemoProfileTest, ClaimingAnXpGiftAddsItsExperience)
{
    struct Case
    {
        int total, current; // before, at rank Explorer (500 a level)
        const char *reward;
        int totalAfter, currentAfter, levelAfter;
        const char *rankAfter;
    };
    // The XP reward is worth 200. From 140 of 500 it leads to 340 on the same level. From 380 it
    // makes 580, which fills the level of 500 and carries 80 over to the next one, of 1000, with
    // the new rank. The subscription leaves the experience as it was.
    const Case cases[] = {
        { 640, 140, "XP", 840, 340, 500, "Explorer" },
        { 880, 380, "XP", 1080, 80, 1000, "Otaku" },
        { 640, 140, "subscription", 640, 140, 500, "Explorer" },
    };
    start(QDate(2026, 12, 16));
    ASSERT_TRUE(client->signIn("birthday", "Birthday1!"));
    // A copy from before the first claim. Each round starts from it, since a claim closes the gift
    // and the next one has to find it open.
    const QJsonObject offered = profile->users["birthday"];
    for (const Case &c : cases) {
        QJsonObject user = offered;
        // The parts must agree with each other: 140 gained of 500 leaves 360.
        user["xp"] = QJsonObject { { "total", c.total }, { "current_level_xp", c.current },
            { "level_total_xp", 500 }, { "xp_remaining", 500 - c.current },
            { "current_rank", "Explorer" }, { "next_rank", "Otaku" } };
        profile->users["birthday"] = user;
        ASSERT_EQ(client
                      ->call("POST", "/api/v1/profile/birthday-gift/claim",
                          QJsonObject { { "reward", c.reward } })
                      .status,
            200)
            << c.reward;
        const QJsonObject after = client->get("/api/v1/profile").object();
        const QJsonObject xp = after.value("xp").toObject();
        EXPECT_EQ(xp.value("total").toInt(), c.totalAfter) << c.reward;
        EXPECT_EQ(xp.value("current_level_xp").toInt(), c.currentAfter) << c.reward;
        EXPECT_EQ(xp.value("level_total_xp").toInt(), c.levelAfter) << c.reward;
        // Follows from the two values above it: 500 - 340 = 160 on the old level, 1000 - 80 = 920
        // after the step up.
        EXPECT_EQ(xp.value("xp_remaining").toInt(), c.levelAfter - c.currentAfter) << c.reward;
        EXPECT_EQ(xp.value("current_rank").toString(), c.rankAfter) << c.reward;
        EXPECT_EQ(after.value("rank").toString(), c.rankAfter) << c.reward;
        // The clock still stands on the birthday, so it is the claim and not the date that closes
        // the gift.
        EXPECT_FALSE(after["birthday_gift"]["can_claim"].toBool()) << c.reward;
    }
}

TEST_F(DemoProfileTest, ANewAccountStartsOnTheFirstLevelJoinedToday)
{
    start(QDate(2026, 12, 16));
    // Without a phone number the sign-up is finished in one step, and its answer already carries
    // the access token.
    const QJsonObject registered
        = client
              ->call("POST", "/api/v1/auth/register",
                  QJsonObject { { "username", "fresh" }, { "email", "fresh@zuvo.example" },
                      { "password", "Fresh1234!" }, { "first_name", "Fresh" },
                      { "last_name", "Face" } })
              .object();
    client->token = registered.value("access").toString();
    ASSERT_FALSE(client->token.isEmpty());
    const QJsonObject user = client->get("/api/v1/profile").object();
    const QJsonObject xp = user.value("xp").toObject();
    // The size of the first level is left open; the checks below tie the other values to it, so
    // that an empty level has its full size still to go.
    EXPECT_GT(xp.value("level_total_xp").toInt(), 0);
    EXPECT_EQ(xp.value("current_level_xp").toInt(-1), 0);
    EXPECT_EQ(xp.value("xp_remaining").toInt(), xp.value("level_total_xp").toInt());
    EXPECT_FALSE(xp.value("current_rank").toString().isEmpty());
    EXPECT_FALSE(xp.value("next_rank").toString().isEmpty());
    // The parentheses keep the macro from reading the commas between the braces as further
    // arguments.
    EXPECT_EQ(user.value("account_age").toObject(),
        (QJsonObject { { "years", 0 }, { "months", 0 }, { "days", 0 } }));
}

TEST(DemoSignUp, AnAccountKeepsTheContactsItVerifiedAndOnlyThoseAsVerified)
{
    fake::FakeService service;
    fake::registerAllRoutes(service);
    ASSERT_TRUE(service.start());
    DemoClient client(service);
    struct Case
    {
        const char *username;
        QString phone; // as the sign-up form sends it; empty for none
        QString stored; // the profile's phone number
    };
    // The number is accepted with or without its leading zero and stored in one form: 09351110000
    // becomes +989351110000.
    const Case cases[] = {
        { "sara_a", "9121110000", "+989121110000" },
        { "omid_b", "09351110000", "+989351110000" },
        { "lena_c", QString(), QString() },
    };
    // Someone signed in before, as on a shared machine.
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.username);
        const QString email = name + QStringLiteral("@zuvo.example");
        QJsonObject form { { "username", name }, { "email", email }, { "password", "Fresh1234!" },
            { "first_name", "Fresh" }, { "last_name", "Face" } };
        // The region goes along with a number and is left out without one, so the last row is a
        // plain sign-up by e-mail.
        if (!c.phone.isEmpty()) {
            form.insert("phone", c.phone);
            form.insert("region", "+98");
        }
        // Drops the token of the account signed in before, so that the sign-up is not sent under
        // it.
        client.token.clear();
        QJsonObject answer = client.call("POST", "/api/v1/auth/register", form).object();
        // With a phone the first answer is just a session token; the access token comes after the
        // code is confirmed. Both ways leave the final answer in the same variable.
        if (!c.phone.isEmpty()) {
            ASSERT_EQ(answer["status"].toString(), "otp_sent") << c.username;
            answer = client
                         .call("POST", "/api/v1/auth/register/verify",
                             QJsonObject { { "session_token", answer["session_token"] },
                                 { "code", fake::AuthFakeState::demoCode } })
                         .object();
        }
        client.token = answer["access"].toString();
        ASSERT_FALSE(client.token.isEmpty()) << c.username;
        QJsonObject user = client.get("/api/v1/profile").object();
        // The first pass reads the account as sign-up left it, then signs in and reads it again
        // for the second, so both must show the same contacts. The phone sign-in drops the three
        // characters of +98 and uses 9121110000 for the first row.
        for (int pass = 0; pass < 2; ++pass) {
            const std::string label = std::string(c.username) + (pass ? " signed in again" : "");
            EXPECT_EQ(user["username"].toString().toStdString(), c.username) << label;
            EXPECT_EQ(user["email"].toString(), email) << label;
            // No code went to the e-mail address.
            EXPECT_FALSE(user["email_verified"].toBool()) << label;
            EXPECT_EQ(user["phone_number"].toString().toStdString(), c.stored.toStdString())
                << label;
            EXPECT_EQ(user["phone_verified"].toBool(), !c.stored.isEmpty()) << label;
            EXPECT_EQ(
                user["phone_region"].toString().toStdString(), c.stored.isEmpty() ? "" : "+98")
                << label;
            EXPECT_FALSE(user["is_premium"].toBool()) << label;
            // The number or the address it signed up with signs it in.
            ASSERT_TRUE(client.signIn(c.stored.isEmpty() ? email : c.stored.mid(3), "Fresh1234!"))
                << label;
            user = client.get("/api/v1/profile").object();
        }
    }
}
