#include "core/network/api_error_localization.h"

#include <QHash>

namespace zuvo {

namespace {

struct FixedText
{
    const char *english;
    const char *persian;
};

const QHash<QString, FixedText> &fixedTexts()
{
    static const QHash<QString, FixedText> table = {
        { "invalid_code", { "Incorrect verification code.", "کد تأیید نادرست است." } },
        { "challenge_expired",
          { "This code has expired. Request a new one.",
            "مهلت این کد به پایان رسیده است. دوباره کد دریافت کنید." } },
        { "challenge_consumed",
          { "This code was already used. Request a new one.",
            "این کد قبلاً استفاده شده است. دوباره کد دریافت کنید." } },
        { "too_many_attempts",
          { "Too many wrong attempts. Start over and request a new code.",
            "تعداد تلاش‌های ناموفق بیش از حد مجاز است. از ابتدا دوباره تلاش کنید." } },
        { "invalid_session",
          { "Session expired. Start over and request a new code.",
            "نشست منقضی شده است. از ابتدا دوباره تلاش کنید." } },
        { "email_taken", { "This email is already in use.", "این ایمیل قبلاً ثبت شده است." } },
        { "phone_taken",
          { "This phone number is already in use.", "این شماره تماس قبلاً ثبت شده است." } },
        { "invalid_email", { "Invalid email format", "فرمت ایمیل نامعتبر است" } },
        { "invalid_phone", { "Enter a valid phone number", "شماره تماس معتبر وارد کنید" } },
        { "invalid_username", { "Invalid username.", "نام کاربری نامعتبر است." } },
        { "username_taken",
          { "This username is already taken.", "این نام کاربری قبلاً گرفته شده است." } },
        { "invalid_first_name", { "Enter your first name", "نام را وارد کنید" } },
        { "invalid_last_name", { "Enter your last name", "نام خانوادگی را وارد کنید" } },
        { "nothing_to_update", { "An error occurred", "خطای پیش آمده" } },
        { "resend_cooldown",
          { "Please wait before requesting another code.",
            "لطفاً کمی صبر کنید و سپس دوباره کد دریافت کنید." } },
        { "profile_incomplete",
          { "Please complete your profile before continuing.",
            "لطفاً قبل از ادامه، پروفایل خود را تکمیل کنید." } },
        { "invalid_credentials",
          { "Current password is incorrect.", "رمز عبور فعلی نادرست است." } },
        { "password_mismatch", { "Passwords do not match", "رمزهای عبور یکسان نیستند" } },
    };
    return table;
}

} // namespace

QString ApiErrorLocalization::canonicalLanguageCode(const QString &languageCode)
{
    static const QHash<QString, QString> replaced = {
        { "in", "id" }, { "iw", "he" }, { "ji", "yi" }, { "jw", "jv" }, { "mo", "ro" },
    };
    return replaced.value(languageCode, languageCode);
}

QString ApiErrorLocalization::localizedMessage(const ZuvoException &exception, bool persianTexts,
                                               const QString &localeLanguageCode)
{
    const QString languageCode = canonicalLanguageCode(localeLanguageCode);
    if (!exception.errorCode)
        return exception.getLocalizations(languageCode);
    const QString &code = *exception.errorCode;
    if (code == QLatin1String("invalid_password")) {
        const QString lowered = exception.error.toLower();
        if (lowered.contains(QLatin1String("too similar"))
            && lowered.contains(QLatin1String("username")))
            return persianTexts ? QStringLiteral("رمز عبور بیش از حد شبیه نام کاربری است.")
                                : QStringLiteral("The password is too similar to the username.");
        if (!exception.error.isEmpty())
            return exception.getLocalizations(languageCode);
        return persianTexts
                ? QStringLiteral("رمز عبور باید حداقل ۸ کاراکتر باشد، شامل حداقل یک حرف بزرگ و "
                                 "یک حرف کوچک باشد و نباید شامل فاصله باشد. فقط حروف، اعداد و "
                                 "کاراکترهای @!#$%^&*_. مجاز هستند.")
                : QStringLiteral("Password must be at least 8 characters long, include at least "
                                 "one uppercase and one lowercase letter, and must not contain "
                                 "spaces. Only letters, numbers, and @!#$%^&*_. are allowed.");
    }
    const auto it = fixedTexts().constFind(code);
    if (it == fixedTexts().constEnd())
        return exception.getLocalizations(languageCode);
    return QString::fromUtf8(persianTexts ? it->persian : it->english);
}

} // namespace zuvo
