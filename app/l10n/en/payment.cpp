// The English texts of the plans page and its review sheet.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(paymentBuySubscription, "Buy Subscription")
ZUVO_L10N_EN(paymentSubscriptionBenefits, "Benefits of buying a subscription:")
ZUVO_L10N_EN(paymentNoPlans, "No plans available")
ZUVO_L10N_EN(paymentNoPlansMessage, "There are no subscription plans at the moment. Please try again later.")
ZUVO_L10N_EN(paymentSelectPlan, "Select subscription plan")
ZUVO_L10N_EN(paymentSelectPlanHint, "Choose the plan that suits you and activate now")
ZUVO_L10N_EN(paymentWhyPremium, "Why Zuvo Premium?")
ZUVO_L10N_EN(paymentBenefitHalfPriceTraffic, "Half-price internet usage")
ZUVO_L10N_EN(paymentBenefitQuality, "Higher quality streams up to 4K")
ZUVO_L10N_EN(paymentBenefitDownloads, "Unlimited downloads")
ZUVO_L10N_EN(paymentBenefitArchive, "Access to updated anime and donghua archive")
ZUVO_L10N_EN(paymentBenefitServers, "Access to faster and more powerful servers")
ZUVO_L10N_EN(paymentBenefitNoAds, "Ad-free experience")
ZUVO_L10N_EN(paymentBenefitSupportTeam, "Direct support for the Zuvo team, translators, and of course the technical team for faster app development.")
ZUVO_L10N_EN(paymentShowMoreBenefits, "Show more benefits")
ZUVO_L10N_EN(paymentShowLessBenefits, "Show less benefits")
ZUVO_L10N_EN(paymentEarlyVersionNotice, "This version may contain some bugs. These issues will be resolved in upcoming updates. If you encounter any problems, please report them to support so we can identify and fix them.")
ZUVO_L10N_EN(paymentSpecialSubscription, "Zuvo Special Subscription")
ZUVO_L10N_EN(paymentSpecialSubscriptionSubtitle, "Unlimited viewing, higher quality, and a professional experience")
ZUVO_L10N_EN(paymentStartRecommended, "Start recommended subscription")
ZUVO_L10N_EN(paymentBuyPlan, "Shopping")
ZUVO_L10N_EN(paymentPercentOff, "%1% OFF")
ZUVO_L10N_EN(paymentYouSave, "You save %1")
ZUVO_L10N_EN(paymentReview, "Payment review")
ZUVO_L10N_EN(paymentDiscountCode, "Discount code")
ZUVO_L10N_EN(paymentContinue, "Continue to payment")
ZUVO_L10N_EN(paymentOriginalPrice, "Original price")
ZUVO_L10N_EN(paymentDefaultDiscount, "Default discount code")
ZUVO_L10N_EN(paymentDiscountAmount, "Discount amount")
ZUVO_L10N_EN(paymentPayableAmount, "Payable amount")
ZUVO_L10N_EN(paymentMonthlyEquivalent, "Monthly equivalent")
ZUVO_L10N_EN(paymentApplyDiscountCode, "Apply discount code")
ZUVO_L10N_EN(paymentRemoveDiscountCode, "Remove discount code")
ZUVO_L10N_EN(paymentInvalidDiscountCode, "Invalid discount code")
ZUVO_L10N_EN(paymentSignInForDiscount, "Sign in to apply a discount code")
ZUVO_L10N_EN(planDurationOneYear, "1 year")
ZUVO_L10N_EN(planDurationOneMonth, "1 month")
ZUVO_L10N_EN(planDurationYears, "%1 years")
ZUVO_L10N_EN(planDurationMonths, "%1 months")
// clang-format on

} // namespace zuvo
