/*
 * Tests account-form text against patterns that are compiled once, on first use. The password
 * checks are separate and partial, so a form has to combine them: the character-set check covers
 * allowed characters and both letter cases, but neither length, digits nor common passwords.
 */
#include "core/auth/validators.h"

#include <QRegularExpression>
#include <array>

namespace zuvo {

namespace {

// Whole-input match: QRegularExpression's '$' also matches before a final newline.
bool matchesWhole(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

// Anchors the pattern at both ends of the text. matchesWhole() relies on this: with a bare pattern
// it would accept a match anywhere inside the text.
QRegularExpression whole(const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

const QRegularExpression &lowerRe()
{
    static const QRegularExpression re(QStringLiteral("[a-z]"));
    return re;
}

const QRegularExpression &upperRe()
{
    static const QRegularExpression re(QStringLiteral("[A-Z]"));
    return re;
}

const QRegularExpression &digitRe()
{
    // Without Unicode properties \d is 0-9 only.
    static const QRegularExpression re(QStringLiteral("\\d"));
    return re;
}

// Entries must be lower case, because the password is lowered before the comparison.
constexpr std::array<const char *, 5> commonPasswords { "password", "12345678", "123456789",
    "qwerty123", "password123" };

} // namespace

PasswordRuleChecks AuthValidators::passwordRules(const QString &password)
{
    // The values are positional and must keep the order of the struct's fields. The length counts
    // UTF-16 units, so an emoji outside the basic plane counts as two.
    return PasswordRuleChecks {
        password.size() >= minPasswordLength,
        password.contains(lowerRe()),
        password.contains(upperRe()),
        password.contains(digitRe()),
    };
}

bool AuthValidators::matchesPasswordCharset(const QString &password)
{
    static const QRegularExpression charset = whole("[A-Za-z0-9@!#\\$%^&*_.]+");
    if (password.isEmpty() || password.contains(u' '))
        return false;
    // "Abc" passes, being allowed characters with both cases; "abc1" fails for want of a capital.
    return matchesWhole(charset, password) && password.contains(lowerRe())
        && password.contains(upperRe());
}

bool AuthValidators::hasPasswordDigit(const QString &password)
{
    return password.contains(digitRe());
}

bool AuthValidators::isCommonPassword(const QString &password)
{
    const QString lowered = password.toLower();
    for (const char *entry : commonPasswords) {
        // Whole passwords are compared: "Password123" is common, "password1234" is not.
        if (lowered == QLatin1String(entry))
            return true;
    }
    return false;
}

bool AuthValidators::isValidIranMobile(const QString &text)
{
    static const QRegularExpression mobile = whole("0?9\\d{9}");
    // Outer whitespace is forgiven here, unlike in the password checks. Ten digits from 9 pass,
    // with or without one leading 0; a "+98" prefix does not.
    return matchesWhole(mobile, text.trimmed());
}

std::optional<QString> AuthValidators::normalizeIranMobileLocal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!isValidIranMobile(trimmed))
        return std::nullopt;
    // Both accepted forms end up the same: "09123456789" and "9123456789" give "9123456789".
    return trimmed.startsWith(u'0') ? trimmed.mid(1) : trimmed;
}

bool AuthValidators::isValidEmail(const QString &text)
{
    static const QRegularExpression email
        = whole("[a-zA-Z0-9._+\\-]+@[a-zA-Z0-9.\\-]+\\.[a-zA-Z]{2,}");
    return matchesWhole(email, text.trimmed());
}

bool isValidEmail(const QString &text)
{
    return AuthValidators::isValidEmail(text);
}

} // namespace zuvo
