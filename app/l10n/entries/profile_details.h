#pragma once
// The fixed entries the profile card, the details page and its sheets.
// Each table defines their texts in l10n/<language>/profile_details.cpp.

// clang-format off
#define ZUVO_L10N_PROFILE_DETAILS_ENTRIES(X)   \
    X(profileLevelShort)                       \
    X(profileLevel)                            \
    X(profileXpToNextLevel)                    \
    X(profileFreeMember)                       \
    X(profilePremiumUntil)                     \
    X(profileRank)                             \
    X(profileTotalXp)                          \
    X(profileAge)                              \
    X(profileJoined)                           \
    X(profileWithUsFor)                        \
    X(profileAccountAge)                       \
    X(profileEditInformation)                  \
    X(profileUpdateNamesHint)                  \
    X(profileSaveChanges)                      \
    X(profileUpdated)                          \
    X(profileVerified)                         \
    X(profileUnverified)                       \
    X(contactAddEmail)                         \
    X(contactAddPhone)                         \
    X(contactEditPhone)                        \
    X(contactEmailIntro)                       \
    X(contactPhoneIntro)                       \
    X(contactSendCode)                         \
    X(contactEmailVerified)                    \
    X(contactPhoneVerified)                    \
    X(passwordFillAllFields)                   \
    X(passwordIntro)                           \
    X(passwordCurrent)                         \
    X(passwordNew)                             \
    X(passwordConfirmNew)                      \
    X(passwordUpdate)                          \
    X(passwordUpdated)                         \
    X(avatarChange)                            \
    X(avatarDefaults)                          \
    X(avatarFromGallery)
// clang-format on
