/*
 * Decides whether the stored user is to be greeted for their birthday and records the year once
 * that has happened. The checks build on one another, from the date through the gift to the stored
 * year, and the first that fails ends them.
 */
#include "features/main_wrapper/data/birthday_greeting.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"
#include "core/db/stored_user.h"
#include "core/utils/json_read.h"

namespace zuvo {

bool isUserBirthdayToday(const UserModel &user, QDate today)
{
    if (!user.dateOfBirth)
        return false;
    const QString text = user.dateOfBirth->trimmed();
    if (text.isEmpty())
        return false;
    QDate birth = QDate::fromString(text, Qt::ISODate);
    // Tried when the text is not a plain ISO date.
    if (!birth.isValid()) {
        // A full date and time names the day too.
        const std::optional<QDateTime> moment = json::parseDateTime(text);
        if (!moment)
            return false;
        birth = moment->date();
    }
    // A 29 February birthday has no day in a common year.
    return birth.month() == today.month() && birth.day() == today.day();
}

bool shouldShowBirthdayGreeting(const UserModel &user, QDate today, BoxStore *store)
{
    if (!isUserBirthdayToday(user, today))
        return false;
    if (!user.birthdayGift || !user.birthdayGift->canClaim || !user.birthdayGift->showButton)
        return false;
    // Compared as optionals, so an empty result differs from this year too. With 2024 stored, a
    // birthday in 2025 passes and a second look that year does not.
    return SettingsReaders::birthdayGreetingYear(store) != std::optional<qint64>(today.year());
}

std::optional<UserModel> userDueForBirthdayGreeting(QDate today, BoxStore *store)
{
    const std::optional<UserModel> user = storedUser(store);
    if (!user || !shouldShowBirthdayGreeting(*user, today, store))
        return std::nullopt;
    return user;
}

void recordBirthdayGreetingYear(int year, BoxStore *store)
{
    // Written as qint64, the type the check above compares with.
    HiveBoxes::birthdayGreetingYear(store).put(BoxKey(0u), QVariant::fromValue(qint64(year)));
}

} // namespace zuvo
