// The Persian texts of the service's and the transport's failures.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(errorWaitBeforeNewCode, "لطفاً قبل از درخواست کد جدید صبر کنید")
ZUVO_L10N_FA(errorIncorrectCode, "کد تأیید نادرست است")
ZUVO_L10N_FA(errorCodeExpired, "کد منقضی شده است. دوباره درخواست دهید")
ZUVO_L10N_FA(errorVerificationExpired, "نشست تأیید منقضی شده است. دوباره وارد شوید")
ZUVO_L10N_FA(errorTooManyAttempts, "تعداد تلاش\u200Cهای ناموفق بیش از حد مجاز است. از ابتدا دوباره تلاش کنید")
ZUVO_L10N_FA(errorInvalidPlatform, "پلتفرم ارسال\u200Cشده نامعتبر است")
ZUVO_L10N_FA(errorInvalidCredentials, "نام کاربری یا رمز عبور نادرست است")
ZUVO_L10N_FA(errorPasswordTooSimilar, "رمز عبور بیش از حد شبیه نام کاربری است.")
ZUVO_L10N_FA(errorBadRequest, "درخواست نامعتبر است")
ZUVO_L10N_FA(errorForbidden, "دسترسی ممنوع است")
ZUVO_L10N_FA(errorNotFound, "موردی یافت نشد")
ZUVO_L10N_FA(errorServer, "خطای داخلی سرور")
ZUVO_L10N_FA(errorRequestFailed, "خطا در درخواست")
ZUVO_L10N_FA(errorRequestFailedWithStatus, "خطا در درخواست (%1)")
ZUVO_L10N_FA(errorUnknownInApp, "یک خطای ناشناخته در برنامه رخ داد")
ZUVO_L10N_FA(errorSessionExpired, "نشست کاربری منقضی شده یا نامعتبر است. لطفا دوباره وارد شوید.")
ZUVO_L10N_FA(errorRequestCancelled, "درخواست لغو شد")
ZUVO_L10N_FA(errorConnectionTimedOut, "اتصال با سرور با زمان\u200Cسنجی مواجه شد")
ZUVO_L10N_FA(errorConnectionFailed, "اتصال به سرور برقرار نشد")
ZUVO_L10N_FA(errorUnknown, "خطای ناشناخته\u200Cای رخ داد")
ZUVO_L10N_FA(apiErrorInvalidCode, "کد تأیید نادرست است.")
ZUVO_L10N_FA(apiErrorChallengeExpired, "مهلت این کد به پایان رسیده است. دوباره کد دریافت کنید.")
ZUVO_L10N_FA(apiErrorChallengeConsumed, "این کد قبلاً استفاده شده است. دوباره کد دریافت کنید.")
ZUVO_L10N_FA(apiErrorTooManyAttempts, "تعداد تلاش\u200Cهای ناموفق بیش از حد مجاز است. از ابتدا دوباره تلاش کنید.")
ZUVO_L10N_FA(apiErrorInvalidSession, "نشست منقضی شده است. از ابتدا دوباره تلاش کنید.")
ZUVO_L10N_FA(apiErrorEmailTaken, "این ایمیل قبلاً ثبت شده است.")
ZUVO_L10N_FA(apiErrorPhoneTaken, "این شماره تماس قبلاً ثبت شده است.")
ZUVO_L10N_FA(apiErrorInvalidEmail, "فرمت ایمیل نامعتبر است")
ZUVO_L10N_FA(apiErrorInvalidPhone, "شماره تماس معتبر وارد کنید")
ZUVO_L10N_FA(apiErrorInvalidUsername, "نام کاربری نامعتبر است.")
ZUVO_L10N_FA(apiErrorUsernameTaken, "این نام کاربری قبلاً گرفته شده است.")
ZUVO_L10N_FA(apiErrorInvalidFirstName, "نام را وارد کنید")
ZUVO_L10N_FA(apiErrorInvalidLastName, "نام خانوادگی را وارد کنید")
ZUVO_L10N_FA(apiErrorResendCooldown, "لطفاً کمی صبر کنید و سپس دوباره کد دریافت کنید.")
ZUVO_L10N_FA(apiErrorProfileIncomplete, "لطفاً قبل از ادامه، پروفایل خود را تکمیل کنید.")
ZUVO_L10N_FA(apiErrorInvalidCredentials, "رمز عبور فعلی نادرست است.")
ZUVO_L10N_FA(apiErrorPasswordMismatch, "رمزهای عبور یکسان نیستند")
ZUVO_L10N_FA(apiErrorPasswordRules, "رمز عبور باید حداقل ۸ کاراکتر باشد، شامل حداقل یک حرف بزرگ و یک حرف کوچک باشد و نباید شامل فاصله باشد. فقط حروف، اعداد و کاراکترهای @!#$%^&*_. مجاز هستند.")
ZUVO_L10N_FA(errorStreamingServersUnreachable, "در حال حاضر هیچ‌کدام از سرورهای پخش در دسترس نیستند. لطفاً بعداً دوباره تلاش کنید.")
ZUVO_L10N_FA(errorNothingToUpdate, "تغییری برای ذخیره وجود ندارد")
ZUVO_L10N_FA(errorRequestTimedOutInApp, "یک خطای ناشناخته در برنامه رخ داد")
ZUVO_L10N_FA(errorInvalidIdentifier, "شناسه نامعتبر است")
ZUVO_L10N_FA(errorRefreshFailed, "تمدید نشست ناموفق بود")
ZUVO_L10N_FA(errorSignInNotKept, "ورود شما در این رایانه ذخیره نشد: کلید امنیتی آن خوانده نمی\u200Cشود.")
// clang-format on

} // namespace zuvo
