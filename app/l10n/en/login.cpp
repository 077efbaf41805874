// The English texts the sign-in and sign-up page, its rules and its code panel.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(loginSignUp, "SignUp")
ZUVO_L10N_EN(loginWelcomeBack, "Welcome back to Zuvo.")
ZUVO_L10N_EN(loginWelcome, "Welcome to Zuvo.")
ZUVO_L10N_EN(loginEmailOrUsername, "Email or Username")
ZUVO_L10N_EN(loginForgotPassword, "Forgot password?")
ZUVO_L10N_EN(loginWithPhoneNumber, "Login with phone number")
ZUVO_L10N_EN(loginBackToEmailOrUsername, "Back to email or username")
ZUVO_L10N_EN(loginWithOneTimePassword, "Login with one-time password")
ZUVO_L10N_EN(loginChooseCodeChannel, "Choose where to receive the code")
ZUVO_L10N_EN(loginRepeatPassword, "Repeat password")
ZUVO_L10N_EN(loginTermsAgreement, "I agree to the %1 and %2")
ZUVO_L10N_EN(loginTermsOfService, "Terms of Service")
ZUVO_L10N_EN(loginPrivacyPolicy, "Privacy Policy")
ZUVO_L10N_EN(loginEnterPhone, "Enter your phone number")
ZUVO_L10N_EN(loginEnterCredentials, "Please enter your username and password to log in.")
ZUVO_L10N_EN(loginEnterContact, "Enter email and/or phone number")
ZUVO_L10N_EN(loginPasswordNumeric, "Password cannot be entirely numeric")
ZUVO_L10N_EN(loginPasswordLikeIdentity, "Password must not be too similar to your username or email.")
ZUVO_L10N_EN(loginPasswordCommon, "Password is too common")
ZUVO_L10N_EN(loginPasswordRules, "Password must be at least 8 characters long, include at least one uppercase and one lowercase letter, and must not contain spaces. Only letters, numbers, and @!#\\$%^&*_. are allowed.")
ZUVO_L10N_EN(loginAcceptTerms, "Please accept the Terms of Service and Privacy Policy.")
ZUVO_L10N_EN(loginRuleMinLength, "At least 8 characters")
ZUVO_L10N_EN(loginRuleLowercase, "A lowercase letter")
ZUVO_L10N_EN(loginRuleUppercase, "An uppercase letter")
ZUVO_L10N_EN(loginRuleDigit, "A number")
ZUVO_L10N_EN(otpCodeSentTo, "Code sent to %1")
ZUVO_L10N_EN(otpEmailHint, "If you don't see the code, check Spam/Junk and other folders, or confirm the email address is correct.")
ZUVO_L10N_EN(otpVerificationCode, "Verification code")
ZUVO_L10N_EN(otpVerify, "Verify")
ZUVO_L10N_EN(otpResendCode, "Resend code")
ZUVO_L10N_EN(otpResendInSeconds, "Resend in %1s")
ZUVO_L10N_EN(otpResendIn, "Resend in %1")
ZUVO_L10N_EN(otpEnterCode, "Enter the 6-digit code")
// clang-format on

} // namespace zuvo
