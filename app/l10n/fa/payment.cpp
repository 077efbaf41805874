// The Persian texts of the plans page and its review sheet.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(paymentBuySubscription, "خرید اشتراک")
ZUVO_L10N_FA(paymentSubscriptionBenefits, "مزایای خرید اشتراک:")
ZUVO_L10N_FA(paymentNoPlans, "پلنی موجود نیست")
ZUVO_L10N_FA(paymentNoPlansMessage, "در حال حاضر هیچ پلن اشتراکی موجود نیست. لطفاً بعداً دوباره تلاش کنید.")
ZUVO_L10N_FA(paymentSelectPlan, "انتخاب پلن اشتراک")
ZUVO_L10N_FA(paymentSelectPlanHint, "پلن مناسب خود را انتخاب کنید و همین حالا فعال شوید")
ZUVO_L10N_FA(paymentWhyPremium, "چرا زوو Premium؟")
ZUVO_L10N_FA(paymentBenefitHalfPriceTraffic, "مصرف اینترنت به\u200Cصورت نیم\u200Cبها")
ZUVO_L10N_FA(paymentBenefitQuality, "کیفیت بالاتر تا 4K")
ZUVO_L10N_FA(paymentBenefitDownloads, "امکان دانلود نامحدود")
ZUVO_L10N_FA(paymentBenefitArchive, "دسترسی به آرشیو به\u200Cروز انیمه و دونگهواها")
ZUVO_L10N_FA(paymentBenefitServers, "دسترسی به سرورهای قدرتمندتر و سریع\u200Cتر")
ZUVO_L10N_FA(paymentBenefitNoAds, "بدون نمایش تبلیغات")
ZUVO_L10N_FA(paymentBenefitSupportTeam, "حمایت مستقیم از تیم زوو ، مترجمان و البته تیم فنی برای توسعه سریع\u200Cتر اپلیکیشن")
ZUVO_L10N_FA(paymentShowMoreBenefits, "نمایش مزایای بیشتر")
ZUVO_L10N_FA(paymentShowLessBenefits, "نمایش مزایای کمتر")
ZUVO_L10N_FA(paymentEarlyVersionNotice, "این نسخه ممکن است دارای باگ\u200Cهایی باشد. در نسخه\u200Cهای آینده این مشکلات برطرف خواهند شد. در صورت مشاهده هرگونه مشکل، لطفاً به پشتیبانی گزارش دهید تا بتوانیم آن\u200Cها را شناسایی و رفع کنیم.")
ZUVO_L10N_FA(paymentSpecialSubscription, "اشتراک ویژه زوو")
ZUVO_L10N_FA(paymentSpecialSubscriptionSubtitle, "تماشای بدون محدودیت، کیفیت بالاتر و تجربه\u200Cای حرفه\u200Cای")
ZUVO_L10N_FA(paymentStartRecommended, "شروع اشتراک پیشنهادی")
ZUVO_L10N_FA(paymentBuyPlan, "خرید")
ZUVO_L10N_FA(paymentPercentOff, "%1% تخفیف")
ZUVO_L10N_FA(paymentYouSave, "%1 صرفه\u200Cجویی می\u200Cکنید")
ZUVO_L10N_FA(paymentReview, "بررسی پرداخت")
ZUVO_L10N_FA(paymentDiscountCode, "کد تخفیف")
ZUVO_L10N_FA(paymentContinue, "ادامه پرداخت")
ZUVO_L10N_FA(paymentOriginalPrice, "قیمت اصلی")
ZUVO_L10N_FA(paymentDefaultDiscount, "تخفیف پیش\u200Cفرض")
ZUVO_L10N_FA(paymentDiscountAmount, "مبلغ تخفیف")
ZUVO_L10N_FA(paymentPayableAmount, "مبلغ قابل پرداخت")
ZUVO_L10N_FA(paymentMonthlyEquivalent, "معادل ماهانه")
ZUVO_L10N_FA(paymentApplyDiscountCode, "اعمال کد تخفیف")
ZUVO_L10N_FA(paymentRemoveDiscountCode, "حذف کد تخفیف")
ZUVO_L10N_FA(paymentInvalidDiscountCode, "کد تخفیف معتبر نیست")
ZUVO_L10N_FA(paymentSignInForDiscount, "برای اعمال کد تخفیف ابتدا وارد حساب شوید")
ZUVO_L10N_FA(planDurationOneYear, "۱ سال")
ZUVO_L10N_FA(planDurationOneMonth, "۱ ماه")
ZUVO_L10N_FA(planDurationYears, "%1 سال")
ZUVO_L10N_FA(planDurationMonths, "%1 ماه")
// clang-format on

} // namespace zuvo
