/*
 * Chooses the text shown for a failed API call. localizedMessage looks the error code up in a
 * fixed table and reads the text from the app's own localizations; without a code, or with an
 * unknown one, it falls back to the exception's own getLocalizations. The first way follows
 * persianTexts and the second the language code, so callers need to pass a matching pair.
 */
#include "core/network/api_error_localization.h"

#include "l10n/app_localizations.h"

#include <QHash>

namespace zuvo {

namespace {

// A fixed entry of the text tables.
using ApiErrorText = QString (AppLocalizations::*)() const;

// The table stores member functions, not texts, so one copy serves both languages. It is built on
// the first call and returned by reference; localizedMessage compares iterators from separate
// calls, which works only because they belong to the same object.
const QHash<QString, ApiErrorText> &fixedTexts()
{
    static const QHash<QString, ApiErrorText> table = {
        { "invalid_code", &AppLocalizations::apiErrorInvalidCode },
        { "challenge_expired", &AppLocalizations::apiErrorChallengeExpired },
        { "challenge_consumed", &AppLocalizations::apiErrorChallengeConsumed },
        { "too_many_attempts", &AppLocalizations::apiErrorTooManyAttempts },
        { "invalid_session", &AppLocalizations::apiErrorInvalidSession },
        { "email_taken", &AppLocalizations::apiErrorEmailTaken },
        { "phone_taken", &AppLocalizations::apiErrorPhoneTaken },
        { "invalid_email", &AppLocalizations::apiErrorInvalidEmail },
        { "invalid_phone", &AppLocalizations::apiErrorInvalidPhone },
        { "invalid_username", &AppLocalizations::apiErrorInvalidUsername },
        { "username_taken", &AppLocalizations::apiErrorUsernameTaken },
        { "invalid_first_name", &AppLocalizations::apiErrorInvalidFirstName },
        { "invalid_last_name", &AppLocalizations::apiErrorInvalidLastName },
        { "nothing_to_update", &AppLocalizations::errorStateMessage },
        { "resend_cooldown", &AppLocalizations::apiErrorResendCooldown },
        { "profile_incomplete", &AppLocalizations::apiErrorProfileIncomplete },
        { "invalid_credentials", &AppLocalizations::apiErrorInvalidCredentials },
        { "password_mismatch", &AppLocalizations::apiErrorPasswordMismatch },
    };
    return table;
}

QString apiErrorText(ApiErrorText text, bool persianTexts)
{
    return (AppLocalizations::forPersian(persianTexts).*text)();
}

} // namespace

QString ApiErrorLocalization::canonicalLanguageCode(const QString &languageCode)
{
    // Maps outdated language codes to their current ones. The match is exact, so "iw" becomes "he"
    // while "IW" or "iw-IL" come back unchanged.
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
    // Handled outside the table because the text depends on the message that came with the code.
    if (code == QLatin1String("invalid_password")) {
        const QString lowered = exception.error.toLower();
        // Both phrases are required: a message saying "too similar" without naming the username
        // goes on to the next rule.
        if (lowered.contains(QLatin1String("too similar"))
            && lowered.contains(QLatin1String("username")))
            return apiErrorText(&AppLocalizations::errorPasswordTooSimilar, persianTexts);
        if (!exception.error.isEmpty())
            return exception.getLocalizations(languageCode);
        // Reached only when the exception carries no message, so the general password rules are
        // shown.
        return apiErrorText(&AppLocalizations::apiErrorPasswordRules, persianTexts);
    }
    const auto it = fixedTexts().constFind(code);
    if (it == fixedTexts().constEnd())
        return exception.getLocalizations(languageCode);
    return apiErrorText(*it, persianTexts);
}

} // namespace zuvo
