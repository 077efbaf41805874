#pragma once
// The sign-in and sign-up forms' rules, kept apart from the widgets.
#include "features/login/bloc/login_bloc.h"
#include "l10n/app_localizations.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zuvo {

enum class UsernameCheckStatus;

// A message in both interface languages.
struct LoginMessage
{
    QString en;
    QString fa;

    // The entry's text from both tables.
    static LoginMessage of(QString (AppLocalizations::*entry)() const);
    QString text(bool persian) const { return persian ? fa : en; }
    bool operator==(const LoginMessage &) const = default;
};

namespace login_texts {
LoginMessage invalidIranPhone();
LoginMessage enterPhone();
LoginMessage enterCredentials();
LoginMessage enterFirstName();
LoginMessage enterLastName();
LoginMessage invalidUsername();
LoginMessage usernameTaken();
LoginMessage waitForUsername();
LoginMessage enterContact();
LoginMessage invalidEmail();
LoginMessage passwordTooShort();
LoginMessage passwordNumeric();
LoginMessage passwordLikeIdentity();
LoginMessage passwordCommon();
LoginMessage passwordRules();
LoginMessage passwordsDiffer();
LoginMessage acceptTerms();
} // namespace login_texts

// None for an empty or valid Iranian mobile number, else the message.
std::optional<LoginMessage> validateIranPhoneIfPresent(const QString &phone);
// Ten local digits ("+98" and them withRegion), or none when the input is no Iranian mobile.
std::optional<QString> normalizedIranPhone(const QString &phone, bool withRegion = false);
// Whether a code went to a phone (true) or an e-mail address.
bool isPhoneOtpDestination(const std::optional<QString> &channel,
    const std::optional<QString> &masked, std::optional<LoginUiMode> mode,
    const std::optional<QString> &identifier = std::nullopt);
LoginMessage editContactLabel(std::optional<LoginUiMode> mode,
    const std::optional<QString> &channel = std::nullopt,
    const std::optional<QString> &masked = std::nullopt,
    const std::optional<QString> &identifier = std::nullopt);

// The first password rule that fails, or none.
std::optional<LoginMessage> validatePassword(
    const QString &email, const QString &password, const QString &username);
bool passwordContainsIdentity(
    const QString &email, const QString &password, const QString &username);
bool isDigitsOnly(const QString &text);

// One row of the password rule list.
struct PasswordRuleRow
{
    LoginMessage text;
    bool met = false;
    bool operator==(const PasswordRuleRow &) const = default;
};
std::vector<PasswordRuleRow> passwordStrengthHint(
    const QString &email, const QString &password, const QString &username);

// What the sign-up form holds.
struct SignUpInput
{
    QString firstName;
    QString lastName;
    QString username;
    QString email;
    QString phone;
    QString password;
    QString repeatPassword;
    bool termsAccepted = false;
};

// The username controller's view of the name in the field.
struct UsernameVerdict
{
    UsernameCheckStatus status;
    bool canUse = false;
};

bool signupFormStarted(const SignUpInput &input);
QList<LoginMessage> signupUnmetRequirements(
    const SignUpInput &input, const UsernameVerdict &username);

struct SignUpFieldErrors
{
    std::optional<LoginMessage> firstName;
    std::optional<LoginMessage> lastName;
    std::optional<LoginMessage> username;
    std::optional<LoginMessage> email;
    std::optional<LoginMessage> phone;
    std::optional<LoginMessage> password;
    std::optional<LoginMessage> repeatPassword;
};
SignUpFieldErrors signupFieldErrors(const SignUpInput &input, UsernameCheckStatus status);

// The event the form sends; the username as the controller would submit it.
SignUpEvent signUpEventFor(const SignUpInput &input, const QString &submittedUsername);

} // namespace zuvo
