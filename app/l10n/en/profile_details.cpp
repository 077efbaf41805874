// The English texts the profile card, the details page and its sheets.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(profileLevelShort, "LVL")
ZUVO_L10N_EN(profileLevel, "Level %1")
ZUVO_L10N_EN(profileXpToNextLevel, "%1 XP to %2 Level")
ZUVO_L10N_EN(profileFreeMember, "Free Member")
ZUVO_L10N_EN(profilePremiumUntil, "Premium Member until %1")
ZUVO_L10N_EN(profileRank, "Rank")
ZUVO_L10N_EN(profileTotalXp, "Total XP")
ZUVO_L10N_EN(profileAge, "Age")
ZUVO_L10N_EN(profileJoined, "Joined")
ZUVO_L10N_EN(profileWithUsFor, "How long have you been with Zuvo")
ZUVO_L10N_EN(profileAccountAge, "%1y %2m %3d")
ZUVO_L10N_EN(profileEditInformation, "Edit information")
ZUVO_L10N_EN(profileUpdateNamesHint, "Update your name and username.")
ZUVO_L10N_EN(profileSaveChanges, "Save changes")
ZUVO_L10N_EN(profileUpdated, "Profile updated successfully.")
ZUVO_L10N_EN(profileVerified, "Verified")
ZUVO_L10N_EN(profileUnverified, "Unverified")
ZUVO_L10N_EN(contactAddEmail, "Add email")
ZUVO_L10N_EN(contactAddPhone, "Add phone")
ZUVO_L10N_EN(contactEditPhone, "Edit phone")
ZUVO_L10N_EN(contactEmailIntro, "Enter your email address. We'll send a verification code to confirm it.")
ZUVO_L10N_EN(contactPhoneIntro, "Enter your phone number. We'll send a verification code to confirm it.")
ZUVO_L10N_EN(contactSendCode, "Send verification code")
ZUVO_L10N_EN(contactEmailVerified, "Email verified successfully.")
ZUVO_L10N_EN(contactPhoneVerified, "Phone verified successfully.")
ZUVO_L10N_EN(passwordFillAllFields, "Fill in all password fields.")
ZUVO_L10N_EN(passwordIntro, "Enter your current password, then choose a new one.")
ZUVO_L10N_EN(passwordCurrent, "Current password")
ZUVO_L10N_EN(passwordNew, "New password")
ZUVO_L10N_EN(passwordConfirmNew, "Confirm new password")
ZUVO_L10N_EN(passwordUpdate, "Update password")
ZUVO_L10N_EN(passwordUpdated, "Password updated successfully.")
ZUVO_L10N_EN(avatarChange, "Change avatar")
ZUVO_L10N_EN(avatarDefaults, "Default avatars")
ZUVO_L10N_EN(avatarFromGallery, "Choose from gallery")
// clang-format on

} // namespace zuvo
