#pragma once
#include "core/model/user_response_model.h"

#include <QCoroTask>
#include <QDate>
#include <functional>

class QWidget;

namespace zuvo {

class BoxStore;

// Records this year as greeted, then shows the birthday sheet over the context and completes
// when it closes (at once when the context is gone or the year cannot be stored). "Go to
// Profile" closes it, runs onGoToProfile and opens the profile details with the user.
QCoro::Task<void> showBirthdayGreetingModal(QWidget *context, std::function<void()> onGoToProfile,
    UserModel user, BoxStore *store = nullptr, QDate today = QDate::currentDate());

// The sheet alone, without recording the year; completes when it closes.
QCoro::Task<void> openBirthdayGreetingSheet(
    QWidget *context, std::function<void()> onGoToProfile, UserModel user);

} // namespace zuvo
