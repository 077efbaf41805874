/*
 * Decides what the sign-in and sign-up forms accept and which message explains a refusal. Its
 * functions keep no form data: they take the typed text and return messages, rule rows or the
 * event to send. For sign-up, signupUnmetRequirements() gathers what still blocks the form,
 * signupFieldErrors() places messages beside fields, and signUpEventFor() turns the input into a
 * SignUpEvent without checking it again. The phone and password helpers are shared between these,
 * so a change to one affects several results.
 */
#include "features/login/widgets/login_rules.h"

#include "core/auth/username_availability_controller.h"
#include "core/auth/validators.h"

#include <QRegularExpression>

namespace zuvo {

// Calls the same member function on the English and the Persian table, so a finished message can
// be shown in either language without running the rule again.
LoginMessage LoginMessage::of(QString (AppLocalizations::*entry)() const)
{
    return { (AppLocalizations::english().*entry)(), (AppLocalizations::persian().*entry)() };
}

namespace login_texts {
LoginMessage invalidIranPhone()
{
    return LoginMessage::of(&AppLocalizations::accountInvalidIranianMobile);
}
LoginMessage enterPhone()
{
    return LoginMessage::of(&AppLocalizations::loginEnterPhone);
}
LoginMessage enterCredentials()
{
    return LoginMessage::of(&AppLocalizations::loginEnterCredentials);
}
LoginMessage enterFirstName()
{
    return LoginMessage::of(&AppLocalizations::apiErrorInvalidFirstName);
}
LoginMessage enterLastName()
{
    return LoginMessage::of(&AppLocalizations::apiErrorInvalidLastName);
}
LoginMessage invalidUsername()
{
    return LoginMessage::of(&AppLocalizations::apiErrorInvalidUsername);
}
LoginMessage usernameTaken()
{
    return LoginMessage::of(&AppLocalizations::apiErrorUsernameTaken);
}
LoginMessage waitForUsername()
{
    return LoginMessage::of(&AppLocalizations::accountWaitForUsernameCheck);
}
LoginMessage enterContact()
{
    return LoginMessage::of(&AppLocalizations::loginEnterContact);
}
LoginMessage invalidEmail()
{
    return LoginMessage::of(&AppLocalizations::apiErrorInvalidEmail);
}
LoginMessage passwordTooShort()
{
    return LoginMessage::of(&AppLocalizations::accountPasswordTooShort);
}
LoginMessage passwordNumeric()
{
    return LoginMessage::of(&AppLocalizations::loginPasswordNumeric);
}
LoginMessage passwordLikeIdentity()
{
    return LoginMessage::of(&AppLocalizations::loginPasswordLikeIdentity);
}
LoginMessage passwordCommon()
{
    return LoginMessage::of(&AppLocalizations::loginPasswordCommon);
}
LoginMessage passwordRules()
{
    return LoginMessage::of(&AppLocalizations::loginPasswordRules);
}
LoginMessage passwordsDiffer()
{
    return LoginMessage::of(&AppLocalizations::apiErrorPasswordMismatch);
}
LoginMessage acceptTerms()
{
    return LoginMessage::of(&AppLocalizations::loginAcceptTerms);
}
} // namespace login_texts

using namespace login_texts;

// Blank input passes, so a caller that needs a number must test for emptiness itself, as
// signupUnmetRequirements() does.
std::optional<LoginMessage> validateIranPhoneIfPresent(const QString &phone)
{
    const QString trimmed = phone.trimmed();
    if (trimmed.isEmpty() || AuthValidators::normalizeIranMobileLocal(trimmed))
        return std::nullopt;
    return invalidIranPhone();
}

// With a local part of 9123456789 the result is that text, or +989123456789 withRegion.
std::optional<QString> normalizedIranPhone(const QString &phone, bool withRegion)
{
    const auto local = AuthValidators::normalizeIranMobileLocal(phone.trimmed());
    if (!local)
        return std::nullopt;
    return withRegion ? QStringLiteral("+98") + *local : *local;
}

// Weighs the evidence in a fixed order: channel name, masked target, typed identifier, then form
// mode. The first one that settles the matter wins, so a channel of "sms" gives true even if the
// identifier is an e-mail address.
bool isPhoneOtpDestination(const std::optional<QString> &channel,
    const std::optional<QString> &masked, std::optional<LoginUiMode> mode,
    const std::optional<QString> &identifier)
{
    const QString c = channel.value_or(QString()).toLower();
    if (c.contains(QLatin1String("email")) || c.contains(QLatin1String("mail")))
        return false;
    if (c.contains(QLatin1String("sms")) || c.contains(QLatin1String("phone"))
        || c.contains(QLatin1String("whatsapp")) || c == QLatin1String("call"))
        return true;
    const QString m = masked.value_or(QString());
    if (m.contains(QLatin1Char('@')))
        return false;
    if (m.contains(QLatin1Char('+')))
        return true;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    if (m.contains(digit))
        return true;
    QString i = identifier.value_or(QString()).trimmed();
    if (i.contains(QLatin1Char('@')))
        return false;
    static const QRegularExpression spaces(QStringLiteral("[\\s-]"));
    static const QRegularExpression number(QStringLiteral("^\\+?\\d+$"));
    // remove() edits the local copy, so 0912 345-6789 becomes 09123456789 and matches. A user name
    // such as ali99 does not, and falls through to the mode.
    if (i.remove(spaces).contains(number))
        return true;
    // With no mode set this comparison is false, so the answer defaults to e-mail.
    return mode == LoginUiMode::phone;
}

LoginMessage editContactLabel(std::optional<LoginUiMode> mode,
    const std::optional<QString> &channel, const std::optional<QString> &masked,
    const std::optional<QString> &identifier)
{
    return LoginMessage::of(isPhoneOtpDestination(channel, masked, mode, identifier)
            ? &AppLocalizations::accountEditPhoneNumber
            : &AppLocalizations::accountEditEmail);
}

// Empty text gives false, because the pattern needs at least one digit.
bool isDigitsOnly(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(text).hasMatch();
}

bool passwordContainsIdentity(
    const QString &email, const QString &password, const QString &username)
{
    const QString lower = password.toLower();
    // The emptiness test matters: every string contains the empty string, so without it a blank
    // user name would reject all passwords.
    if (!username.isEmpty() && lower.contains(username.toLower()))
        return true;
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at > 0) {
        const QString local = email.left(at).toLower();
        if (lower.contains(local))
            return true;
    }
    return false;
}

// The order decides which message is seen when several rules fail: a long enough password of
// digits alone is reported as numeric, even if it is also a common one. The common-password test
// is reached only after the character set and digit tests pass.
std::optional<LoginMessage> validatePassword(
    const QString &email, const QString &password, const QString &username)
{
    if (password.size() < AuthValidators::minPasswordLength)
        return passwordTooShort();
    if (isDigitsOnly(password))
        return passwordNumeric();
    if (passwordContainsIdentity(email, password, username))
        return passwordLikeIdentity();
    if (AuthValidators::matchesPasswordCharset(password)
        && AuthValidators::hasPasswordDigit(password)) {
        if (AuthValidators::isCommonPassword(password))
            return passwordCommon();
        return std::nullopt;
    }
    return passwordRules();
}

// Unlike validatePassword(), this does not stop at the first failure. The four basic rows are
// present whether met or not; the later ones are added only while their rule is broken, so the
// list can grow and shrink during typing.
std::vector<PasswordRuleRow> passwordStrengthHint(
    const QString &email, const QString &password, const QString &username)
{
    const PasswordRuleChecks checks = AuthValidators::passwordRules(password);
    std::vector<PasswordRuleRow> rows {
        { LoginMessage::of(&AppLocalizations::loginRuleMinLength), checks.hasMinLength },
        { LoginMessage::of(&AppLocalizations::loginRuleLowercase), checks.hasLowercase },
        { LoginMessage::of(&AppLocalizations::loginRuleUppercase), checks.hasUppercase },
        { LoginMessage::of(&AppLocalizations::loginRuleDigit), checks.hasDigit },
    };
    if (isDigitsOnly(password))
        rows.push_back({ passwordNumeric(), false });
    if (passwordContainsIdentity(email, password, username))
        rows.push_back({ passwordLikeIdentity(), false });
    if (AuthValidators::isCommonPassword(password))
        rows.push_back({ passwordCommon(), false });
    return rows;
}

// Text fields are trimmed but passwords are not, so a single space in a password field already
// counts as a start.
bool signupFormStarted(const SignUpInput &in)
{
    return !in.firstName.trimmed().isEmpty() || !in.lastName.trimmed().isEmpty()
        || !in.username.trimmed().isEmpty() || !in.email.trimmed().isEmpty()
        || !in.phone.trimmed().isEmpty() || !in.password.isEmpty() || !in.repeatPassword.isEmpty()
        || in.termsAccepted;
}

QList<LoginMessage> signupUnmetRequirements(const SignUpInput &in, const UsernameVerdict &username)
{
    QList<LoginMessage> unmet;
    const QString email = in.email.trimmed();
    const QString phone = in.phone.trimmed();
    const QString name = in.username.trimmed();
    if (in.firstName.trimmed().isEmpty())
        unmet << enterFirstName();
    if (in.lastName.trimmed().isEmpty())
        unmet << enterLastName();
    // An empty name is tested before the status, so it is reported as invalid whatever the last
    // check said. Any other status without canUse ends in the wait message, which keeps the form
    // blocked until the name is cleared for use.
    if (name.isEmpty() || username.status == UsernameCheckStatus::invalid)
        unmet << invalidUsername();
    else if (username.status == UsernameCheckStatus::taken)
        unmet << usernameTaken();
    else if (!username.canUse)
        unmet << waitForUsername();
    // One contact is enough, but each one that is filled in must be valid: a good e-mail does not
    // excuse a bad phone number.
    if (email.isEmpty() && phone.isEmpty()) {
        unmet << enterContact();
    } else {
        if (!email.isEmpty() && !AuthValidators::isValidEmail(email))
            unmet << invalidEmail();
        if (const auto phoneError = validateIranPhoneIfPresent(phone))
            unmet << *phoneError;
    }
    if (const auto passwordError = validatePassword(email, in.password, name))
        unmet << *passwordError;
    // Tested apart from the password rules, so a weak password with a differing repeat yields two
    // messages.
    if (in.password != in.repeatPassword)
        unmet << passwordsDiffer();
    if (!in.termsAccepted)
        unmet << acceptTerms();
    return unmet;
}

// Messages for empty fields wait until the form is started, so an untouched form shows no errors.
// Once the user types a first name, the other required fields are marked.
SignUpFieldErrors signupFieldErrors(const SignUpInput &in, UsernameCheckStatus status)
{
    SignUpFieldErrors e;
    const bool started = signupFormStarted(in);
    const QString email = in.email.trimmed();
    const QString phone = in.phone.trimmed();
    if (started && in.firstName.trimmed().isEmpty())
        e.firstName = enterFirstName();
    if (started && in.lastName.trimmed().isEmpty())
        e.lastName = enterLastName();
    if (!in.username.trimmed().isEmpty()) {
        if (status == UsernameCheckStatus::taken)
            e.username = usernameTaken();
        else if (status == UsernameCheckStatus::invalid)
            e.username = invalidUsername();
        else if (status == UsernameCheckStatus::idle && started)
            e.username = waitForUsername();
    } else if (started) {
        e.username = invalidUsername();
    }
    if (email.isEmpty() && phone.isEmpty()) {
        // Either field would satisfy the rule, so both carry the message.
        if (started)
            e.email = e.phone = enterContact();
    } else {
        if (!email.isEmpty() && !AuthValidators::isValidEmail(email))
            e.email = invalidEmail();
        e.phone = validateIranPhoneIfPresent(phone);
    }
    // Only an empty password is marked here; the other password rules are left to
    // validatePassword() and the rule rows.
    if (in.password.isEmpty() && started)
        e.password = passwordTooShort();
    // An empty repeat counts as different once a password is typed.
    if (!in.password.isEmpty() && in.password != in.repeatPassword)
        e.repeatPassword = passwordsDiffer();
    return e;
}

// The password is sent exactly as typed, while names and e-mail are trimmed. A blank e-mail or
// phone leaves its event field untouched.
SignUpEvent signUpEventFor(const SignUpInput &in, const QString &submittedUsername)
{
    SignUpEvent event;
    event.firstName = in.firstName.trimmed();
    event.lastName = in.lastName.trimmed();
    event.username = submittedUsername;
    event.password = in.password;
    if (const QString email = in.email.trimmed(); !email.isEmpty())
        event.email = email;
    // The phone goes without its prefix and the region carries +98 separately. The region is set
    // only if normalizing succeeded, so it never accompanies a missing number.
    if (!in.phone.trimmed().isEmpty()) {
        event.phone = normalizedIranPhone(in.phone);
        if (event.phone)
            event.region = QStringLiteral("+98");
    }
    return event;
}

} // namespace zuvo
