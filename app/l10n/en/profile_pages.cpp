// The English texts of the profile page, its details page and the profile completion.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(profileSubtitle, "Manage your account")
ZUVO_L10N_EN(profileAccount, "Account")
ZUVO_L10N_EN(settings, "Settings")
ZUVO_L10N_EN(logOut, "Log Out")
ZUVO_L10N_EN(profileNotSet, "Not set")
ZUVO_L10N_EN(profilePhone, "Phone")
ZUVO_L10N_EN(completionFieldsIncomplete, "Some required fields are still incomplete.")
ZUVO_L10N_EN(completionCompleteYourProfile, "Complete your profile")
ZUVO_L10N_EN(completionIntro, "Before using Zuvo, please fill in the required information below.")
ZUVO_L10N_EN(completionUsernameRulesChanged, "Your username is invalid or conflicts under the new rules. Choose a new lowercase English username (letters, numbers, . and _).")
ZUVO_L10N_EN(completionPhoneNumberOptional, "Phone number (optional)")
ZUVO_L10N_EN(completionPhoneOptionalHint, "Entering a phone number is optional. You can verify it now, or skip and add it later in Profile.")
ZUVO_L10N_EN(completionSaveAndContinue, "Save and continue")
ZUVO_L10N_EN(completionContinueWithoutVerifying, "Continue without verifying")
ZUVO_L10N_EN(profileAnnouncements, "Announcements")
ZUVO_L10N_EN(profileMainChannel, "Main channel")
// clang-format on

} // namespace zuvo
