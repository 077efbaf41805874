#pragma once
#include <QString>
#include <optional>

namespace zuvo {

struct PasswordRuleChecks
{
    bool hasMinLength = false;
    bool hasLowercase = false;
    bool hasUppercase = false;
    bool hasDigit = false;

    bool allPassed() const { return hasMinLength && hasLowercase && hasUppercase && hasDigit; }
    bool operator==(const PasswordRuleChecks &) const = default;
};

// Yes/no checks of the account forms. Letters and digits are ASCII only; patterns match the whole
// input (a trailing newline is not forgiven).
class AuthValidators
{
public:
    static constexpr int minPasswordLength = 8;

    static PasswordRuleChecks passwordRules(const QString &password);
    static bool matchesPasswordCharset(const QString &password);
    static bool hasPasswordDigit(const QString &password);
    static bool isCommonPassword(const QString &password);
    static bool isValidIranMobile(const QString &text);
    // Ten digits beginning with 9, or none when the text is no valid mobile number.
    static std::optional<QString> normalizeIranMobileLocal(const QString &text);
    static bool isValidEmail(const QString &text);
};

// The contact-edit sheet's check, the same rule as AuthValidators::isValidEmail.
bool isValidEmail(const QString &text);

} // namespace zuvo
