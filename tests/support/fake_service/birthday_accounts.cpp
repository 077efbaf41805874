/*
 * Seeds three demo accounts for the date of birth and birthday gift. Each gets a sign-in account
 * and a user record under the same username. The records start alike and are then given their own
 * dates, gift options and premium fields, and refreshBirthdayGift runs over them last.
 */
#include "support/fake_service/birthday_accounts.h"

#include "support/fake_service/auth_routes.h"
#include "support/fake_service/profile_routes.h"

#include <QDateTime>
#include <QJsonArray>

namespace zuvo::fake {

namespace {

struct BirthdayDemoAccount
{
    AuthFakeAccount account;
    const char *note;
};

// Built anew on each call, so seeding and the printed description draw on the same data. The
// usernames are repeated as literals in addBirthdayDemoAccounts and must be changed in both
// places.
QList<BirthdayDemoAccount> birthdayDemoAccounts()
{
    return {
        { { "freeview", "freeview@zuvo.example", "9123334455", "FreeView1!", false, { "sms" },
              "Free", "Viewer" },
            "free, date of birth set" },
        { { "birthday", "birthday@zuvo.example", "9125556677", "Birthday1!", false, { "sms" },
              "Bahar", "Tavalod" },
            "born today, gift to claim" },
        { { "nodate", "nodate@zuvo.example", "9127778899", "NoDate123!", false, { "sms" }, "Nima",
              "Date" },
            "no date of birth yet" },
    };
}

// The common starting record, free and with both contacts verified. The level figures agree with
// each other: 140 gained plus 360 remaining make 500.
QJsonObject birthdayDemoUser(int id, const AuthFakeAccount &account)
{
    return QJsonObject { { "id", id }, { "username", account.username },
        { "first_name", account.firstName }, { "last_name", account.lastName },
        { "email", account.email }, { "email_verified", true },
        { "phone_number", QStringLiteral("+98") + account.phone }, { "phone_region", "+98" },
        { "phone_verified", true }, { "rank", "Explorer" },
        { "xp",
            QJsonObject { { "total", 640 }, { "current_level_xp", 140 }, { "level_total_xp", 500 },
                { "xp_remaining", 360 }, { "current_rank", "Explorer" },
                { "next_rank", "Otaku" } } },
        { "is_premium", false }, { "requires_profile_completion", false },
        { "date_joined", "2025-01-10T08:30:00Z" } };
}

QJsonObject birthdayGift(QJsonArray options)
{
    return QJsonObject { { "options", options } };
}

} // namespace

void addBirthdayDemoAccounts(AuthFakeState &auth, ProfileFakeState &profile, bool edgeCases)
{
    const QDate today = profile.today();
    const QList<BirthdayDemoAccount> accounts = birthdayDemoAccounts();
    int id = 40;
    // All records are inserted before any is edited below, since looking up a missing name with []
    // would create an empty record instead. The ids run 40, 41, 42 in list order.
    for (const BirthdayDemoAccount &entry : accounts) {
        auth.accounts.append(entry.account);
        profile.users.insert(entry.account.username, birthdayDemoUser(id++, entry.account));
    }

    QJsonObject &free = profile.users[QStringLiteral("freeview")];
    free["date_of_birth"] = "1994-05-20";
    // An empty options array, so even when today is 20 May there is no gift to choose.
    free["birthday_gift"] = birthdayGift({});

    // 1996 is a leap year, so a service started on 29 February still has this birthday today.
    QJsonObject &born = profile.users[QStringLiteral("birthday")];
    // Takes month and day from the service's today: on 29 February this gives 1996-02-29, where a
    // common year would give an invalid date and an empty string.
    born["date_of_birth"] = QDate(1996, today.month(), today.day()).toString(Qt::ISODate);
    QJsonArray options { "XP", "subscription" };
    if (edgeCases)
        options.append("mystery_box");
    born["birthday_gift"] = birthdayGift(options);

    QJsonObject &noDate = profile.users[QStringLiteral("nodate")];
    // Overrides the free default of the common record; no date_of_birth is set, though gift
    // options are already in place.
    noDate["is_premium"] = true;
    noDate["premium_until"] = "2027-03-20T20:30:00Z";
    noDate["birthday_gift"] = birthdayGift(QJsonArray { "XP", "subscription" });
    // Runs last, when each record has its final date and options, and uses the same today as the
    // birthday above.
    for (const char *name : { "freeview", "birthday", "nodate" })
        refreshBirthdayGift(profile.users[QString::fromLatin1(name)], today);
}

QStringList describeBirthdayDemoAccounts()
{
    QStringList lines;
    for (const BirthdayDemoAccount &entry : birthdayDemoAccounts())
        lines << QStringLiteral("Demo account: %1, password %2 (%3)")
                     .arg(entry.account.username, entry.account.password,
                         QString::fromUtf8(entry.note));
    return lines;
}

} // namespace zuvo::fake
