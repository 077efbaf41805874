// The Persian texts the sign-in and sign-up page, its rules and its code panel.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(loginSignUp, "ثبت نام")
ZUVO_L10N_FA(loginWelcomeBack, "به زوو خوش آمدید.")
ZUVO_L10N_FA(loginWelcome, "به زوو خوش آمدید")
ZUVO_L10N_FA(loginEmailOrUsername, "ایمیل یا نام کاربری")
ZUVO_L10N_FA(loginForgotPassword, "رمز عبور را فراموش کرده\u200Cاید؟")
ZUVO_L10N_FA(loginWithPhoneNumber, "ورود با شماره تلفن")
ZUVO_L10N_FA(loginBackToEmailOrUsername, "بازگشت به ایمیل یا نام کاربری")
ZUVO_L10N_FA(loginWithOneTimePassword, "ورود با رمز یک\u200Cبارمصرف")
ZUVO_L10N_FA(loginChooseCodeChannel, "نحوه دریافت کد را انتخاب کنید")
ZUVO_L10N_FA(loginRepeatPassword, "تکرار رمز عبور")
ZUVO_L10N_FA(loginTermsAgreement, "با %1 و %2 موافقم")
ZUVO_L10N_FA(loginTermsOfService, "شرایط استفاده")
ZUVO_L10N_FA(loginPrivacyPolicy, "سیاست حریم خصوصی")
ZUVO_L10N_FA(loginEnterPhone, "شماره تلفن را وارد کنید")
ZUVO_L10N_FA(loginEnterCredentials, "لطفاً نام کاربری و رمز عبور را برای ورود وارد کنید.")
ZUVO_L10N_FA(loginEnterContact, "ایمیل و/یا شماره تلفن را وارد کنید")
ZUVO_L10N_FA(loginPasswordNumeric, "رمز عبور نمی\u200Cتواند فقط عدد باشد")
ZUVO_L10N_FA(loginPasswordLikeIdentity, "رمز عبور نباید شبیه نام کاربری یا ایمیل شما باشد.")
ZUVO_L10N_FA(loginPasswordCommon, "رمز عبور خیلی رایج است")
ZUVO_L10N_FA(loginPasswordRules, "رمز عبور باید حداقل ۸ کاراکتر باشد، شامل حداقل یک حرف بزرگ و یک حرف کوچک باشد و نباید شامل فاصله باشد. فقط حروف، اعداد و کاراکترهای @!#\\$%^&*_. مجاز هستند.")
ZUVO_L10N_FA(loginAcceptTerms, "لطفاً شرایط استفاده و سیاست حریم خصوصی را بپذیرید.")
ZUVO_L10N_FA(loginRuleMinLength, "حداقل ۸ کاراکتر")
ZUVO_L10N_FA(loginRuleLowercase, "حرف کوچک انگلیسی")
ZUVO_L10N_FA(loginRuleUppercase, "حرف بزرگ انگلیسی")
ZUVO_L10N_FA(loginRuleDigit, "یک عدد")
ZUVO_L10N_FA(otpCodeSentTo, "کد به %1 ارسال شد")
ZUVO_L10N_FA(otpEmailHint, "اگر کد را ندیدید، پوشه هرزنامه (Spam) و سایر پوشه\u200Cها را هم بررسی کنید، یا مطمئن شوید آدرس ایمیل را درست وارد کرده\u200Cاید.")
ZUVO_L10N_FA(otpVerificationCode, "کد تأیید")
ZUVO_L10N_FA(otpVerify, "تأیید")
ZUVO_L10N_FA(otpResendCode, "ارسال مجدد کد")
ZUVO_L10N_FA(otpResendInSeconds, "ارسال مجدد تا %1 ثانیه")
ZUVO_L10N_FA(otpResendIn, "ارسال مجدد تا %1")
ZUVO_L10N_FA(otpEnterCode, "کد ۶ رقمی را وارد کنید")
// clang-format on

} // namespace zuvo
