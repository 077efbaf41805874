#pragma once
// The fixed entries of the plans page and its review sheet.
// Each table defines their texts in l10n/<language>/payment.cpp.

// clang-format off
#define ZUVO_L10N_PAYMENT_ENTRIES(X)      \
    X(paymentBuySubscription)             \
    X(paymentSubscriptionBenefits)        \
    X(paymentNoPlans)                     \
    X(paymentNoPlansMessage)              \
    X(paymentSelectPlan)                  \
    X(paymentSelectPlanHint)              \
    X(paymentWhyPremium)                  \
    X(paymentBenefitHalfPriceTraffic)     \
    X(paymentBenefitQuality)              \
    X(paymentBenefitDownloads)            \
    X(paymentBenefitArchive)              \
    X(paymentBenefitServers)              \
    X(paymentBenefitNoAds)                \
    X(paymentBenefitSupportTeam)          \
    X(paymentShowMoreBenefits)            \
    X(paymentShowLessBenefits)            \
    X(paymentEarlyVersionNotice)          \
    X(paymentSpecialSubscription)         \
    X(paymentSpecialSubscriptionSubtitle) \
    X(paymentStartRecommended)            \
    X(paymentBuyPlan)                     \
    X(paymentPercentOff)                  \
    X(paymentYouSave)                     \
    X(paymentReview)                      \
    X(paymentDiscountCode)                \
    X(paymentContinue)                    \
    X(paymentOriginalPrice)               \
    X(paymentDefaultDiscount)             \
    X(paymentDiscountAmount)              \
    X(paymentPayableAmount)               \
    X(paymentMonthlyEquivalent)           \
    X(paymentApplyDiscountCode)           \
    X(paymentRemoveDiscountCode)          \
    X(paymentInvalidDiscountCode)         \
    X(paymentSignInForDiscount)           \
    X(planDurationOneYear)                \
    X(planDurationOneMonth)               \
    X(planDurationYears)                  \
    X(planDurationMonths)
// clang-format on
