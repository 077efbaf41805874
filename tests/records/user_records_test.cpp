/*
 * Pins how a user profile is read from JSON and written back. One full profile serves as the base:
 * it is read and dumped as a whole, then changed one member at a time to see how missing, null or
 * wrongly typed values are treated. Most such values turn into defaults or empty optionals, while
 * an xp of the wrong kind raises JsonReadError. The remaining tests cover the encoded user name
 * and the empty form of the profile setup.
 */
#include "core/model/user_response_model.h"

#include "record_test_util.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Key order matters, because the round-trip test compares dumped text. The two dates differ in the
// trailing Z, and the options mix a string with a number, to exercise the conversions.
const char *const kProfile = R"({
  "id": 42, "username": "abc", "first_name": "F", "last_name": "L", "email": "e@x",
  "role": "user", "rank": "Gold",
  "xp": {"total": 100, "current_level_xp": 10, "level_total_xp": 50, "xp_remaining": 40,
         "progress_percent": 20, "current_rank": "Gold", "previous_rank": "Silver",
         "next_rank": "Platinum", "level_start_xp": 90, "level_end_xp": 140},
  "is_premium": true, "premium_until": "2025-01-02T03:04:05Z", "phone_number": "0912",
  "phone_region": "IR", "email_verified": true, "phone_verified": false,
  "date_of_birth": "2000-01-01", "age": 24, "date_joined": "2020-05-06T07:08:09",
  "account_age": {"years": 4, "months": 1, "days": 2},
  "birthday_gift": {"status": "open", "show_button": true, "can_claim": false, "year": 2024,
                    "claim_opens_at": "a", "claim_closes_at": "b", "options": ["x", 2],
                    "claimed_reward": null, "claimed_at": null},
  "avatar_url": "https://a", "avatar_default_slug": "fox", "requires_profile_completion": true,
  "profile_setup": {"missing_first_name": true, "missing_last_name": false,
                    "username_conflict": true, "suggested_username": "abc1"}
})";

TEST(UserModel, ReadsFullProfileAndWritesItBack)
{
    const UserModel u = UserModel::fromJson(parseJson(kProfile));
    EXPECT_EQ(u.id, 42);
    EXPECT_EQ(u.xp.previousRank, "Silver");
    EXPECT_EQ(u.xp.levelEndXp, 140);
    EXPECT_TRUE(u.isPremium);
    EXPECT_EQ(u.premiumUntil, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // QDateTime equality compares moments, not time zones, so the zone kind needs its own check. A
    // trailing Z gives UTC; a date without an offset is taken as local time.
    EXPECT_EQ(u.premiumUntil->timeSpec(), Qt::UTC);
    EXPECT_EQ(u.dateJoined, QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::LocalTime));
    EXPECT_EQ(u.dateJoined->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(u.accountAge, (AccountAgeModel { 4, 1, 2 }));
    ASSERT_TRUE(u.birthdayGift);
    // The number 2 among the options is kept as text, not dropped.
    EXPECT_EQ(u.birthdayGift->options, QStringList({ "x", "2" }));
    EXPECT_EQ(u.birthdayGift->year, 2024);
    EXPECT_EQ(u.profileSetup, (ProfileSetupModel { true, false, true, "abc1" }));

    // The JSON form lists the table's keys in order; dates as ISO-8601.
    Json expected = parseJson(kProfile);
    // Only these three members differ from the input: dates gain milliseconds, with Z kept for UTC
    // alone, and the options are now all strings. Assigning to an existing key keeps its place in
    // the order.
    expected["premium_until"] = "2025-01-02T03:04:05.000Z";
    expected["date_joined"] = "2020-05-06T07:08:09.000";
    expected["birthday_gift"]["options"] = parseJson(R"(["x", "2"])");
    EXPECT_EQ(u.toJson().dump(), expected.dump());
    // Reading the normalized form again must give an equal model, so saving and loading repeatedly
    // does not drift.
    EXPECT_EQ(UserModel::fromJson(u.toJson()), u);
}

struct UserCase
{
    // A nullptr value removes the member, whereas the text "null" sets it to JSON null; the cases
    // try both where the two could differ.
    Patch patch;
    std::function<bool(const UserModel &)> check;
};

TEST(UserModel, ReadsForgivingly)
{
    // Integers accept a whole number or its text, so "17" gives 17 while 17.0 and "x" give 0.
    // Booleans accept only a real JSON boolean. Text members take numbers as text. Where a value
    // cannot be used, plain members get zero, false or empty text, and optional ones stay empty.
    const UserCase cases[] = {
        { { "id", "\"17\"" }, [](auto &u) { return u.id == 17; } },
        { { "id", nullptr }, [](auto &u) { return u.id == 0; } },
        { { "id", "17.0" }, [](auto &u) { return u.id == 0; } },
        { { "id", "\"x\"" }, [](auto &u) { return u.id == 0; } },
        { { "is_premium", "\"true\"" }, [](auto &u) { return !u.isPremium; } },
        { { "is_premium", "1" }, [](auto &u) { return !u.isPremium; } },
        { { "username", "5" }, [](auto &u) { return u.username == "5"; } },
        { { "username", "null" }, [](auto &u) { return u.username == ""; } },
        { { "email", nullptr }, [](auto &u) { return u.email == ""; } },
        { { "phone_number", "9123" }, [](auto &u) { return u.phoneNumber == "9123"; } },
        { { "phone_number", "null" }, [](auto &u) { return !u.phoneNumber; } },
        { { "age", "\"30\"" }, [](auto &u) { return u.age == 30; } },
        { { "age", "\"old\"" }, [](auto &u) { return !u.age; } },
        { { "age", "null" }, [](auto &u) { return !u.age; } },
        { { "premium_until", "\"never\"" }, [](auto &u) { return !u.premiumUntil; } },
        { { "premium_until", "null" }, [](auto &u) { return !u.premiumUntil; } },
        { { "xp", nullptr },
            [](auto &u) { return u.xp == XpModel {} && u.xp.currentRank.isEmpty(); } },
        { { "xp", "null" }, [](auto &u) { return u.xp == XpModel {}; } },
        { { "xp", R"({"progress_percent": 33.3, "total": "12", "level_end_xp": "12.5"})" },
            [](auto &u) {
                // The integer rules hold inside xp too: 33.3 and "12.5" are not whole and become
                // 0, while "12" becomes 12.
                return u.xp.progressPercent == 0 && u.xp.total == 12 && u.xp.levelEndXp == 0;
            } },
        { { "account_age", "[]" }, [](auto &u) { return !u.accountAge; } },
        { { "birthday_gift", "\"x\"" }, [](auto &u) { return !u.birthdayGift; } },
        { { "birthday_gift", R"({"options": "x", "year": "y"})" },
            [](auto &u) {
                // A partial object still produces a gift; unusable members fall back one by one
                // instead of discarding the whole.
                return u.birthdayGift->options.isEmpty() && !u.birthdayGift->year
                    && !u.birthdayGift->showButton;
            } },
        { { "profile_setup", "null" },
            [](auto &u) { return u.profileSetup == ProfileSetupModel::empty(); } },
        { { "profile_setup", "[]" },
            [](auto &u) { return u.profileSetup == ProfileSetupModel::empty(); } },
    };
    for (const auto &c : cases) {
        // The profile is parsed anew for each case, so changes do not pile up. The dumped JSON
        // identifies a failing case.
        const Json j = patched(parseJson(kProfile), c.patch);
        EXPECT_TRUE(c.check(UserModel::fromJson(j))) << j.dump();
    }
}

TEST(UserModel, XpOfAnotherKindFails)
{
    // Missing or null xp reads as an empty XpModel, but a value of another kind throws. An account
    // age or birthday gift of the wrong kind is merely left empty.
    for (const char *bad : { "[]", "\"x\"", "3" }) {
        const Json j = patched(parseJson(kProfile), { "xp", bad });
        EXPECT_THROW(UserModel::fromJson(j), JsonReadError) << bad;
    }
}

TEST(UserModel, EncodedUsername)
{
    // The encoding is Base64 of the UTF-8 name with the characters reversed: "abc" gives "YWJj",
    // then "jJWY". Padding is kept and so ends up in front, as "ab" gives "YWI=" and then "=IWY".
    // An empty name stays empty.
    const struct
    {
        const char *name;
        const char *encoded;
    } cases[] = { { "abc", "jJWY" }, { "ab", "=IWY" }, { "a", "==QY" }, { "", "" },
        { "?>", "=4zP" } /* URL-safe alphabet: "Pz4=" */ };
    for (const auto &c : cases) {
        UserModel u;
        u.username = QString::fromUtf8(c.name);
        EXPECT_EQ(u.encodedUsername(), c.encoded) << c.name;
    }
}

TEST(ProfileSetupModel, EmptyJsonForm)
{
    // Null reads as the empty setup, and writing it still lists all four keys, with the absent
    // name as null.
    EXPECT_EQ(ProfileSetupModel::fromJson(Json(nullptr)).toJson().dump(),
        R"({"missing_first_name":false,"missing_last_name":false,"username_conflict":false,"suggested_username":null})");
    // The string "true" is not a boolean and counts as false, so the result equals the empty
    // setup.
    EXPECT_EQ(ProfileSetupModel::fromJson(parseJson(R"({"missing_first_name": "true"})")),
        ProfileSetupModel::empty());
}

} // namespace
