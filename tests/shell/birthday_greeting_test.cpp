/*
 * Checks two questions about a user and a given day: is it the birthday, and is the greeting due.
 * A table pairs users built by userBorn with a day and a possibly recorded greeting year, and the
 * test body resets the year box before it evaluates each row. The day is passed in, so the results
 * don't depend on the clock.
 */
#include "core/db/hive_boxes.h"
#include "core_di/di_fixture.h"
#include "features/main_wrapper/data/birthday_greeting.h"

using namespace zuvo;

namespace {

class BirthdayGreeting : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        HiveBoxes::birthdayGreetingYear().clear();
    }
};

// The defaults describe a user whose gift can be claimed and shown. With withGift false the two
// gift flags have no effect and birthdayGift stays unset.
UserModel userBorn(
    std::optional<QString> date, bool canClaim = true, bool showButton = true, bool withGift = true)
{
    UserModel user;
    user.dateOfBirth = std::move(date);
    if (withGift) {
        BirthdayGiftModel gift;
        gift.canClaim = canClaim;
        gift.showButton = showButton;
        user.birthdayGift = gift;
    }
    return user;
}

TEST_F(BirthdayGreeting, WhenTheGreetingIsDue)
{
    const QDate leapDay(2024, 2, 29);
    const QDate may(2025, 5, 14);
    struct Case
    {
        const char *label;
        UserModel user;
        QDate today;
        // Unset leaves the year box empty, as for a user who was not greeted before.
        std::optional<qint64> greetedYear;
        bool birthday;
        bool due;
    };
    // Spaces around a date are accepted, as " 1990-05-14 " counts on 14 May 2025. Someone born on
    // 2000-02-29 has a birthday on 2024-02-29, but neither 2025-02-28 nor 2025-03-01 stands in for
    // it.
    const Case cases[] = {
        { "no date of birth", userBorn(std::nullopt), may, std::nullopt, false, false },
        { "empty date of birth", userBorn(QStringLiteral("  ")), may, std::nullopt, false, false },
        { "unparsable date", userBorn(QStringLiteral("14/05/1990")), may, std::nullopt, false,
            false },
        { "birthday, gift claimable", userBorn(QStringLiteral(" 1990-05-14 ")), may, std::nullopt,
            true, true },
        { "another day", userBorn(QStringLiteral("1990-05-15")), may, std::nullopt, false, false },
        { "gift claimed", userBorn(QStringLiteral("1990-05-14"), false), may, std::nullopt, true,
            false },
        { "gift hidden", userBorn(QStringLiteral("1990-05-14"), true, false), may, std::nullopt,
            true, false },
        { "no gift", userBorn(QStringLiteral("1990-05-14"), true, true, false), may, std::nullopt,
            true, false },
        { "29 February, leap year", userBorn(QStringLiteral("2000-02-29")), leapDay, std::nullopt,
            true, true },
        { "29 February, common year (28th)", userBorn(QStringLiteral("2000-02-29")),
            QDate(2025, 2, 28), std::nullopt, false, false },
        { "29 February, common year (1 March)", userBorn(QStringLiteral("2000-02-29")),
            QDate(2025, 3, 1), std::nullopt, false, false },
        { "already greeted this year", userBorn(QStringLiteral("1990-05-14")), may, 2025, true,
            false },
        { "greeted last year", userBorn(QStringLiteral("1990-05-14")), may, 2024, true, true },
    };
    for (const Case &c : cases) {
        // Without this, the 2025 recorded by the "already greeted" row would still be in the box
        // when the next row starts.
        HiveBoxes::birthdayGreetingYear().clear();
        if (c.greetedYear)
            recordBirthdayGreetingYear(int(*c.greetedYear));
        // The two answers are checked apart because they can differ: with 2025 recorded, 14 May
        // 2025 is still the birthday but the greeting is no longer due.
        EXPECT_EQ(isUserBirthdayToday(c.user, c.today), c.birthday) << c.label;
        EXPECT_EQ(shouldShowBirthdayGreeting(c.user, c.today), c.due) << c.label;
    }
}

} // namespace
