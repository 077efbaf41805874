// The Persian texts of the profile page, its details page and the profile completion.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(profileSubtitle, "مدیریت اکانت")
ZUVO_L10N_FA(profileAccount, "حساب")
ZUVO_L10N_FA(settings, "تنظیمات")
ZUVO_L10N_FA(logOut, "خروج از حساب")
ZUVO_L10N_FA(profileNotSet, "ثبت نشده")
ZUVO_L10N_FA(profilePhone, "شماره تماس")
ZUVO_L10N_FA(completionFieldsIncomplete, "هنوز برخی اطلاعات ضروری تکمیل نشده است.")
ZUVO_L10N_FA(completionCompleteYourProfile, "تکمیل پروفایل")
ZUVO_L10N_FA(completionIntro, "برای استفاده از زوو، ابتدا اطلاعات ضروری زیر را تکمیل کنید.")
ZUVO_L10N_FA(completionUsernameRulesChanged, "نام کاربری شما نامعتبر است یا با قوانین جدید تداخل دارد. یک نام کاربری انگلیسی با حروف کوچک انتخاب کنید (حروف، اعداد، . و _).")
ZUVO_L10N_FA(completionPhoneNumberOptional, "شماره تلفن (اختیاری)")
ZUVO_L10N_FA(completionPhoneOptionalHint, "وارد کردن شماره تلفن اختیاری است. می\u200Cتوانید همین حالا تأیید کنید یا رد شوید و بعداً در پروفایل اضافه کنید.")
ZUVO_L10N_FA(completionSaveAndContinue, "ذخیره و ادامه")
ZUVO_L10N_FA(completionContinueWithoutVerifying, "ادامه بدون تأیید")
ZUVO_L10N_FA(profileAnnouncements, "اطلاعیه\u200Cها")
ZUVO_L10N_FA(profileMainChannel, "کانال اصلی")
// clang-format on

} // namespace zuvo
