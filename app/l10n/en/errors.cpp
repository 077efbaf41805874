// The English texts of the service's and the transport's failures.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(errorWaitBeforeNewCode, "Please wait before requesting a new code.")
ZUVO_L10N_EN(errorIncorrectCode, "Incorrect verification code.")
ZUVO_L10N_EN(errorCodeExpired, "Code expired. Please request a new one.")
ZUVO_L10N_EN(errorVerificationExpired, "Verification session expired. Please start again.")
ZUVO_L10N_EN(errorTooManyAttempts, "Too many wrong attempts. Start over and request a new code.")
ZUVO_L10N_EN(errorInvalidPlatform, "Invalid platform.")
ZUVO_L10N_EN(errorInvalidCredentials, "Invalid username or password")
ZUVO_L10N_EN(errorPasswordTooSimilar, "The password is too similar to the username.")
ZUVO_L10N_EN(errorBadRequest, "Bad request")
ZUVO_L10N_EN(errorForbidden, "Forbidden")
ZUVO_L10N_EN(errorNotFound, "Not found")
ZUVO_L10N_EN(errorServer, "Server error")
ZUVO_L10N_EN(errorRequestFailed, "Request failed")
ZUVO_L10N_EN(errorRequestFailedWithStatus, "Request failed (%1)")
ZUVO_L10N_EN(errorUnknownInApp, "Unknown error")
ZUVO_L10N_EN(errorSessionExpired, "User session expired or invalid. Please log in again.")
ZUVO_L10N_EN(errorRequestCancelled, "Request was cancelled")
ZUVO_L10N_EN(errorConnectionTimedOut, "Connection timed out")
ZUVO_L10N_EN(errorConnectionFailed, "Connection failed")
ZUVO_L10N_EN(errorUnknown, "Unknown error occurred")
ZUVO_L10N_EN(apiErrorInvalidCode, "Incorrect verification code.")
ZUVO_L10N_EN(apiErrorChallengeExpired, "This code has expired. Request a new one.")
ZUVO_L10N_EN(apiErrorChallengeConsumed, "This code was already used. Request a new one.")
ZUVO_L10N_EN(apiErrorTooManyAttempts, "Too many wrong attempts. Start over and request a new code.")
ZUVO_L10N_EN(apiErrorInvalidSession, "Session expired. Start over and request a new code.")
ZUVO_L10N_EN(apiErrorEmailTaken, "This email is already in use.")
ZUVO_L10N_EN(apiErrorPhoneTaken, "This phone number is already in use.")
ZUVO_L10N_EN(apiErrorInvalidEmail, "Invalid email format")
ZUVO_L10N_EN(apiErrorInvalidPhone, "Enter a valid phone number")
ZUVO_L10N_EN(apiErrorInvalidUsername, "Invalid username.")
ZUVO_L10N_EN(apiErrorUsernameTaken, "This username is already taken.")
ZUVO_L10N_EN(apiErrorInvalidFirstName, "Enter your first name")
ZUVO_L10N_EN(apiErrorInvalidLastName, "Enter your last name")
ZUVO_L10N_EN(apiErrorResendCooldown, "Please wait before requesting another code.")
ZUVO_L10N_EN(apiErrorProfileIncomplete, "Please complete your profile before continuing.")
ZUVO_L10N_EN(apiErrorInvalidCredentials, "Current password is incorrect.")
ZUVO_L10N_EN(apiErrorPasswordMismatch, "Passwords do not match")
ZUVO_L10N_EN(apiErrorPasswordRules, "Password must be at least 8 characters long, include at least one uppercase and one lowercase letter, and must not contain spaces. Only letters, numbers, and @!#$%^&*_. are allowed.")
// clang-format on

} // namespace zuvo
