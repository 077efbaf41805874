// The Persian texts of the payment result page.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(checkoutPendingTitle, "درحال پرداخت")
ZUVO_L10N_FA(checkoutPendingMessage, "پرداخت در حال بررسی است.")
ZUVO_L10N_FA(checkoutPaidTitle, "پرداخت موفق")
ZUVO_L10N_FA(checkoutPaidMessage, "اشتراک شما فعال شد.")
ZUVO_L10N_FA(checkoutCanceledTitle, "پرداخت لغو شد")
ZUVO_L10N_FA(checkoutCanceledMessage, "پرداخت لغو شد.")
ZUVO_L10N_FA(checkoutFailedTitle, "پرداخت ناموفق")
ZUVO_L10N_FA(checkoutFailedMessage, "پرداخت انجام نشد. لطفاً دوباره تلاش کنید.")
ZUVO_L10N_FA(checkoutOrder, "سفارش")
ZUVO_L10N_FA(checkoutAmount, "مبلغ")
ZUVO_L10N_FA(checkoutTrackingCode, "کد رهگیری")
ZUVO_L10N_FA(checkoutPlan, "پلن")
ZUVO_L10N_FA(checkoutValidUntil, "اعتبار تا")
ZUVO_L10N_FA(checkoutPaymentResult, "وضعیت پرداخت")
ZUVO_L10N_FA(checkoutPriceDetails, "جزئیات قیمت")
// clang-format on

} // namespace zuvo
