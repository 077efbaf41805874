// The English texts of the payment result page.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(checkoutPendingTitle, "Payment Pending")
ZUVO_L10N_EN(checkoutPendingMessage, "Your payment is being processed.")
ZUVO_L10N_EN(checkoutPaidTitle, "Payment Successful")
ZUVO_L10N_EN(checkoutPaidMessage, "Your subscription has been activated.")
ZUVO_L10N_EN(checkoutCanceledTitle, "Payment Canceled")
ZUVO_L10N_EN(checkoutCanceledMessage, "The payment was canceled.")
ZUVO_L10N_EN(checkoutFailedTitle, "Payment Failed")
ZUVO_L10N_EN(checkoutFailedMessage, "Payment could not be completed. Please try again.")
ZUVO_L10N_EN(checkoutOrder, "Order")
ZUVO_L10N_EN(checkoutAmount, "Amount")
ZUVO_L10N_EN(checkoutTrackingCode, "Tracking code")
ZUVO_L10N_EN(checkoutPlan, "Plan")
ZUVO_L10N_EN(checkoutValidUntil, "Valid until")
ZUVO_L10N_EN(checkoutPaymentResult, "Payment Result")
ZUVO_L10N_EN(checkoutPriceDetails, "Price details")
// clang-format on

} // namespace zuvo
