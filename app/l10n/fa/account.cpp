// The Persian texts that the sign-in, sign-up, profile and profile completion forms share.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(accountFirstName, "نام")
ZUVO_L10N_FA(accountLastName, "نام خانوادگی")
ZUVO_L10N_FA(accountUsername, "نام کاربری")
ZUVO_L10N_FA(accountEmail, "ایمیل")
ZUVO_L10N_FA(accountWaitForUsernameCheck, "لطفاً تا بررسی در دسترس بودن نام کاربری صبر کنید.")
ZUVO_L10N_FA(accountInvalidIranianMobile, "شماره موبایل ایران معتبر وارد کنید (۹XXXXXXXXX یا ۰۹XXXXXXXXX)")
ZUVO_L10N_FA(accountEditPhoneNumber, "ویرایش شماره تلفن")
ZUVO_L10N_FA(accountPhoneNumber, "شماره تلفن")
ZUVO_L10N_FA(accountPassword, "رمز ورود")
ZUVO_L10N_FA(accountEditEmail, "ویرایش ایمیل")
ZUVO_L10N_FA(accountPasswordTooShort, "رمز عبور باید حداقل ۸ کاراکتر باشد")
ZUVO_L10N_FA(accountChangePassword, "تغییر رمز عبور")
// clang-format on

} // namespace zuvo
