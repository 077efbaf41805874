#pragma once
// The fixed entries that the sign-in, sign-up, profile and profile completion forms share.
// Each table defines their texts in l10n/<language>/account.cpp.

// clang-format off
#define ZUVO_L10N_ACCOUNT_ENTRIES(X)   \
    X(accountFirstName)                \
    X(accountLastName)                 \
    X(accountUsername)                 \
    X(accountEmail)                    \
    X(accountWaitForUsernameCheck)     \
    X(accountInvalidIranianMobile)     \
    X(accountEditPhoneNumber)          \
    X(accountPhoneNumber)              \
    X(accountPassword)                 \
    X(accountEditEmail)                \
    X(accountPasswordTooShort)         \
    X(accountChangePassword)
// clang-format on
