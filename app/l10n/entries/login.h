#pragma once
// The fixed entries the sign-in and sign-up page, its rules and its code panel.
// Each table defines their texts in l10n/<language>/login.cpp.

// clang-format off
#define ZUVO_L10N_LOGIN_ENTRIES(X)   \
    X(loginSignUp)                   \
    X(loginWelcomeBack)              \
    X(loginWelcome)                  \
    X(loginEmailOrUsername)          \
    X(loginForgotPassword)           \
    X(loginWithPhoneNumber)          \
    X(loginBackToEmailOrUsername)    \
    X(loginWithOneTimePassword)      \
    X(loginChooseCodeChannel)        \
    X(loginRepeatPassword)           \
    X(loginTermsAgreement)           \
    X(loginTermsOfService)           \
    X(loginPrivacyPolicy)            \
    X(loginEnterPhone)               \
    X(loginEnterCredentials)         \
    X(loginEnterContact)             \
    X(loginPasswordNumeric)          \
    X(loginPasswordLikeIdentity)     \
    X(loginPasswordCommon)           \
    X(loginPasswordRules)            \
    X(loginAcceptTerms)              \
    X(loginRuleMinLength)            \
    X(loginRuleLowercase)            \
    X(loginRuleUppercase)            \
    X(loginRuleDigit)                \
    X(otpCodeSentTo)                 \
    X(otpEmailHint)                  \
    X(otpVerificationCode)           \
    X(otpVerify)                     \
    X(otpResendCode)                 \
    X(otpResendInSeconds)            \
    X(otpResendIn)                   \
    X(otpEnterCode)
// clang-format on
