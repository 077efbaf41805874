#pragma once
// The fixed entries the birthday section, its sheets and its greeting.
// Each table defines their texts in l10n/<language>/birthday.cpp.

// clang-format off
#define ZUVO_L10N_BIRTHDAY_ENTRIES(X)   \
    X(birthdaySection)                  \
    X(birthdayDateOfBirth)              \
    X(birthdaySet)                      \
    X(birthdayClaimGift)                \
    X(birthdaySubscription)             \
    X(birthdayXpRewardHint)             \
    X(birthdaySubscriptionRewardHint)   \
    X(birthdayChooseReward)             \
    X(birthdayGiftClaimed)              \
    X(birthdayConfirm)                  \
    X(birthdaySetWarning)               \
    X(birthdayContinue)                 \
    X(birthdayConfirmIn)                \
    X(birthdaySelected)                 \
    X(birthdaySave)
// clang-format on
