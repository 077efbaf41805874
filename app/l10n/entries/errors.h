#pragma once
// The fixed entries of the service's and the transport's failures.
// Each table defines their texts in l10n/<language>/errors.cpp.

// clang-format off
#define ZUVO_L10N_ERRORS_ENTRIES(X)   \
    X(errorWaitBeforeNewCode)         \
    X(errorIncorrectCode)             \
    X(errorCodeExpired)               \
    X(errorVerificationExpired)       \
    X(errorTooManyAttempts)           \
    X(errorInvalidPlatform)           \
    X(errorInvalidCredentials)        \
    X(errorPasswordTooSimilar)        \
    X(errorBadRequest)                \
    X(errorForbidden)                 \
    X(errorNotFound)                  \
    X(errorServer)                    \
    X(errorRequestFailed)             \
    X(errorRequestFailedWithStatus)   \
    X(errorUnknownInApp)              \
    X(errorSessionExpired)            \
    X(errorRequestCancelled)          \
    X(errorConnectionTimedOut)        \
    X(errorConnectionFailed)          \
    X(errorUnknown)                   \
    X(apiErrorInvalidCode)            \
    X(apiErrorChallengeExpired)       \
    X(apiErrorChallengeConsumed)      \
    X(apiErrorTooManyAttempts)        \
    X(apiErrorInvalidSession)         \
    X(apiErrorEmailTaken)             \
    X(apiErrorPhoneTaken)             \
    X(apiErrorInvalidEmail)           \
    X(apiErrorInvalidPhone)           \
    X(apiErrorInvalidUsername)        \
    X(apiErrorUsernameTaken)          \
    X(apiErrorInvalidFirstName)       \
    X(apiErrorInvalidLastName)        \
    X(apiErrorResendCooldown)         \
    X(apiErrorProfileIncomplete)      \
    X(apiErrorInvalidCredentials)     \
    X(apiErrorPasswordMismatch)       \
    X(apiErrorPasswordRules)          \
    X(errorStreamingServersUnreachable) \
    X(errorNothingToUpdate)           \
    X(errorRequestTimedOutInApp)      \
    X(errorInvalidIdentifier)         \
    X(errorRefreshFailed)             \
    X(errorSignInNotKept)
// clang-format on
