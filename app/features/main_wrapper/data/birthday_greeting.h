#pragma once
#include "core/model/user_response_model.h"

#include <QDate>
#include <optional>

namespace zuvo {

class BoxStore;

// True when the user's date of birth falls on today's month and day (Gregorian, local); the
// year is not compared. A missing or unparsable date gives false.
bool isUserBirthdayToday(const UserModel &user, QDate today = QDate::currentDate());

// Due when it is the birthday, the gift can be claimed and its button is shown, and the year
// stored in birthdayGreetingYearKey is not the current one.
bool shouldShowBirthdayGreeting(
    const UserModel &user, QDate today = QDate::currentDate(), BoxStore *store = nullptr);

// The stored signed-in user (the first in userInformationKey) when their greeting is due today;
// none without a readable stored user.
std::optional<UserModel> userDueForBirthdayGreeting(
    QDate today = QDate::currentDate(), BoxStore *store = nullptr);

// Stores the year under key 0 of birthdayGreetingYearKey; throws when the box cannot take it.
void recordBirthdayGreetingYear(int year, BoxStore *store = nullptr);

} // namespace zuvo
