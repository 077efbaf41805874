// The Persian texts the birthday section, its sheets and its greeting.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(birthdaySection, "تولد")
ZUVO_L10N_FA(birthdayDateOfBirth, "تاریخ تولد")
ZUVO_L10N_FA(birthdaySet, "ثبت تاریخ تولد")
ZUVO_L10N_FA(birthdayClaimGift, "دریافت هدیه تولد")
ZUVO_L10N_FA(birthdaySubscription, "اشتراک")
ZUVO_L10N_FA(birthdayXpRewardHint, "امتیاز XP هدیه تولد دریافت کنید")
ZUVO_L10N_FA(birthdaySubscriptionRewardHint, "پاداش اشتراک هدیه تولد دریافت کنید")
ZUVO_L10N_FA(birthdayChooseReward, "یکی از جوایز تولد را انتخاب کنید")
ZUVO_L10N_FA(birthdayGiftClaimed, "هدیه تولد شما دریافت شد: %1")
ZUVO_L10N_FA(birthdayConfirm, "تأیید")
ZUVO_L10N_FA(birthdaySetWarning, "تاریخ تولد بعداً قابل تغییر نیست. لطفاً تاریخ صحیح را وارد کنید.")
ZUVO_L10N_FA(birthdayContinue, "ادامه")
ZUVO_L10N_FA(birthdayConfirmIn, "تأیید (%1 ثانیه)")
ZUVO_L10N_FA(birthdaySelected, "انتخاب\u200Cشده: %1")
ZUVO_L10N_FA(birthdaySave, "ذخیره تاریخ تولد")
// clang-format on

} // namespace zuvo
