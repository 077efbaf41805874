// The Persian texts the profile card, the details page and its sheets.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(profileLevelShort, "سطح")
ZUVO_L10N_FA(profileLevel, "سطح %1")
ZUVO_L10N_FA(profileXpToNextLevel, "%1 امتیاز تا سطح %2")
ZUVO_L10N_FA(profileFreeMember, "کاربر رایگان")
ZUVO_L10N_FA(profilePremiumUntil, "کاربر ویژه تا %1")
ZUVO_L10N_FA(profileRank, "رتبه")
ZUVO_L10N_FA(profileTotalXp, "مجموع XP")
ZUVO_L10N_FA(profileAge, "سن")
ZUVO_L10N_FA(profileJoined, "عضویت")
ZUVO_L10N_FA(profileWithUsFor, "چقدر است که با زوو هستید")
ZUVO_L10N_FA(profileAccountAge, "%1 سال %2 ماه %3 روز")
ZUVO_L10N_FA(profileEditInformation, "ویرایش اطلاعات")
ZUVO_L10N_FA(profileUpdateNamesHint, "نام و نام کاربری خود را به\u200Cروز کنید.")
ZUVO_L10N_FA(profileSaveChanges, "ذخیره تغییرات")
ZUVO_L10N_FA(profileUpdated, "پروفایل با موفقیت به\u200Cروزرسانی شد.")
ZUVO_L10N_FA(profileVerified, "تأیید شده")
ZUVO_L10N_FA(profileUnverified, "تأیید نشده")
ZUVO_L10N_FA(contactAddEmail, "افزودن ایمیل")
ZUVO_L10N_FA(contactAddPhone, "افزودن شماره تماس")
ZUVO_L10N_FA(contactEditPhone, "ویرایش شماره تماس")
ZUVO_L10N_FA(contactEmailIntro, "ایمیل خود را وارد کنید. کد تأیید برای تأیید آن ارسال می\u200Cشود.")
ZUVO_L10N_FA(contactPhoneIntro, "شماره تماس خود را وارد کنید. کد تأیید برای تأیید آن ارسال می\u200Cشود.")
ZUVO_L10N_FA(contactSendCode, "ارسال کد تأیید")
ZUVO_L10N_FA(contactEmailVerified, "ایمیل با موفقیت تأیید شد.")
ZUVO_L10N_FA(contactPhoneVerified, "شماره تماس با موفقیت تأیید شد.")
ZUVO_L10N_FA(passwordFillAllFields, "همه فیلدهای رمز عبور را پر کنید.")
ZUVO_L10N_FA(passwordIntro, "رمز عبور فعلی را وارد کنید و سپس رمز جدید را انتخاب کنید.")
ZUVO_L10N_FA(passwordCurrent, "رمز عبور فعلی")
ZUVO_L10N_FA(passwordNew, "رمز عبور جدید")
ZUVO_L10N_FA(passwordConfirmNew, "تکرار رمز عبور جدید")
ZUVO_L10N_FA(passwordUpdate, "به\u200Cروزرسانی رمز عبور")
ZUVO_L10N_FA(passwordUpdated, "رمز عبور با موفقیت به\u200Cروزرسانی شد.")
ZUVO_L10N_FA(avatarChange, "تغییر آواتار")
ZUVO_L10N_FA(avatarDefaults, "آواتارهای پیش\u200Cفرض")
ZUVO_L10N_FA(avatarFromGallery, "انتخاب از گالری")
// clang-format on

} // namespace zuvo
