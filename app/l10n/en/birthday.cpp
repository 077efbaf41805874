// The English texts the birthday section, its sheets and its greeting.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(birthdaySection, "Birthday")
ZUVO_L10N_EN(birthdayDateOfBirth, "Date of birth")
ZUVO_L10N_EN(birthdaySet, "Set Birthday")
ZUVO_L10N_EN(birthdayClaimGift, "Claim Birthday Gift")
ZUVO_L10N_EN(birthdaySubscription, "Subscription")
ZUVO_L10N_EN(birthdayXpRewardHint, "Get bonus XP for your birthday")
ZUVO_L10N_EN(birthdaySubscriptionRewardHint, "Get a subscription reward for your birthday")
ZUVO_L10N_EN(birthdayChooseReward, "Choose one birthday reward")
ZUVO_L10N_EN(birthdayGiftClaimed, "Your birthday gift has been claimed: %1")
ZUVO_L10N_EN(birthdayConfirm, "Confirm")
ZUVO_L10N_EN(birthdaySetWarning, "Your date of birth cannot be changed later. Make sure you enter the correct date.")
ZUVO_L10N_EN(birthdayContinue, "Continue")
ZUVO_L10N_EN(birthdayConfirmIn, "Confirm (%1s)")
ZUVO_L10N_EN(birthdaySelected, "Selected: %1")
ZUVO_L10N_EN(birthdaySave, "Save date of birth")
// clang-format on

} // namespace zuvo
