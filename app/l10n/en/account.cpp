// The English texts that the sign-in, sign-up, profile and profile completion forms share.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(accountFirstName, "First name")
ZUVO_L10N_EN(accountLastName, "Last name")
ZUVO_L10N_EN(accountUsername, "Username")
ZUVO_L10N_EN(accountEmail, "Email")
ZUVO_L10N_EN(accountWaitForUsernameCheck, "Please wait until username availability is checked.")
ZUVO_L10N_EN(accountInvalidIranianMobile, "Enter a valid Iranian mobile number (9XXXXXXXXX or 09XXXXXXXXX)")
ZUVO_L10N_EN(accountEditPhoneNumber, "Edit phone number")
ZUVO_L10N_EN(accountPhoneNumber, "Phone number")
ZUVO_L10N_EN(accountPassword, "Password")
ZUVO_L10N_EN(accountEditEmail, "Edit email")
ZUVO_L10N_EN(accountPasswordTooShort, "Password must be at least 8 characters")
ZUVO_L10N_EN(accountChangePassword, "Change password")
// clang-format on

} // namespace zuvo
