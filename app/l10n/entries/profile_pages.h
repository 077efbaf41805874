#pragma once
// The fixed entries of the profile page, its details page and the profile completion.
// Each table defines their texts in l10n/<language>/profile_pages.cpp.

// clang-format off
#define ZUVO_L10N_PROFILE_PAGES_ENTRIES(X)   \
    X(profileSubtitle)                       \
    X(profileAccount)                        \
    X(settings)                              \
    X(logOut)                                \
    X(profileNotSet)                         \
    X(profilePhone)                          \
    X(completionFieldsIncomplete)            \
    X(completionCompleteYourProfile)         \
    X(completionIntro)                       \
    X(completionUsernameRulesChanged)        \
    X(completionPhoneNumberOptional)         \
    X(completionPhoneOptionalHint)           \
    X(completionSaveAndContinue)             \
    X(completionContinueWithoutVerifying)    \
    X(profileAnnouncements)                  \
    X(profileMainChannel)
// clang-format on
