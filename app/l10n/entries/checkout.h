#pragma once
// The fixed entries of the payment result page.
// Each table defines their texts in l10n/<language>/checkout.cpp.

// clang-format off
#define ZUVO_L10N_CHECKOUT_ENTRIES(X)   \
    X(checkoutPendingTitle)             \
    X(checkoutPendingMessage)           \
    X(checkoutPaidTitle)                \
    X(checkoutPaidMessage)              \
    X(checkoutCanceledTitle)            \
    X(checkoutCanceledMessage)          \
    X(checkoutFailedTitle)              \
    X(checkoutFailedMessage)            \
    X(checkoutOrder)                    \
    X(checkoutAmount)                   \
    X(checkoutTrackingCode)             \
    X(checkoutPlan)                     \
    X(checkoutValidUntil)               \
    X(checkoutPaymentResult)            \
    X(checkoutPriceDetails)
// clang-format on
