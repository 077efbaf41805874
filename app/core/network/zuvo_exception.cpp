/*
 * Turns failures into one application error with an English and a Persian text, an optional code
 * and resend times. For a failed answer, fromTransportStatusCode reads messages and code from the
 * JSON body, then resolveEn and resolveFa choose the texts: a message from the service first, then
 * a keyword match, a text for the status, and a general one last. English is settled first because
 * the Persian search also reads it. toZuvoException takes in whatever was thrown and routes it to
 * these steps.
 */
#include "core/network/zuvo_exception.h"

#include "core/network/transport_error.h"
#include "l10n/app_localizations.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace zuvo {

namespace {

// A fixed entry of the text tables.
using ExceptionText = QString (AppLocalizations::*)() const;

// One member pointer, read on the English table here and on the Persian one below, gives both
// languages of the same text.
QString exceptionEnglish(ExceptionText text)
{
    return (AppLocalizations::english().*text)();
}

QString exceptionPersian(ExceptionText text)
{
    return (AppLocalizations::persian().*text)();
}

// When allOf has entries it alone decides and anyOf is ignored; a row with both lists empty
// matches nothing.
struct KeywordRow
{
    QStringList anyOf;
    QStringList allOf;
    ExceptionText text;
};

// Finds needles as case-sensitive substrings, so callers must lower the haystack and new needles
// must be written in lower case.
bool rowMatches(const KeywordRow &row, const QString &haystack)
{
    if (!row.allOf.isEmpty()) {
        for (const QString &needle : row.allOf)
            if (!haystack.contains(needle))
                return false;
        return true;
    }
    for (const QString &needle : row.anyOf)
        if (haystack.contains(needle))
            return true;
    return false;
}

// The first matching row wins, so a row with broad words such as "credential" belongs after the
// rows for specific codes.
const QList<KeywordRow> &englishKeywords()
{
    static const QList<KeywordRow> rows = {
        { { "resend_cooldown", "please wait before requesting a new code" }, {},
            &AppLocalizations::errorWaitBeforeNewCode },
        { { "invalid_code", "incorrect verification code", "invalid verification code" }, {},
            &AppLocalizations::errorIncorrectCode },
        { { "challenge_expired" }, {}, &AppLocalizations::errorCodeExpired },
        { { "challenge_consumed", "invalid_session" }, {},
            &AppLocalizations::errorVerificationExpired },
        { { "too_many_attempts" }, {}, &AppLocalizations::errorTooManyAttempts },
        { { "invalid_platform" }, {}, &AppLocalizations::errorInvalidPlatform },
        { { "authentication", "credential" }, {}, &AppLocalizations::errorInvalidCredentials },
        { {}, { "invalid_password", "too similar", "username" },
            &AppLocalizations::errorPasswordTooSimilar },
    };
    return rows;
}

// Credential phrases are longer here than in the English rows, since this search covers message
// text as well as the code: "authentication service is down" matches "authentication" there but no
// phrase here.
const QList<KeywordRow> &persianKeywords()
{
    static const QList<KeywordRow> rows = {
        { { "resend_cooldown", "please wait before requesting a new code" }, {},
            &AppLocalizations::errorWaitBeforeNewCode },
        { { "invalid_code", "incorrect verification code", "invalid verification code" }, {},
            &AppLocalizations::errorIncorrectCode },
        { { "challenge_expired" }, {}, &AppLocalizations::errorCodeExpired },
        { { "challenge_consumed", "invalid_session" }, {},
            &AppLocalizations::errorVerificationExpired },
        { { "too_many_attempts" }, {}, &AppLocalizations::errorTooManyAttempts },
        { { "invalid_platform" }, {}, &AppLocalizations::errorInvalidPlatform },
        { { "invalid credential", "authentication_failed", "no active account", "unable to log in",
              "login failed", "wrong password", "incorrect password" },
            {}, &AppLocalizations::errorInvalidCredentials },
        { {}, { "invalid_password", "too similar", "username" },
            &AppLocalizations::errorPasswordTooSimilar },
    };
    return rows;
}

// The text form of a decoded JSON value.
QString textForm(const QVariant &value)
{
    // QVariant::toString gives an empty string for maps and lists, so they are written as compact
    // JSON: a member holding ["taken"] is shown as just that.
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
        return QString::fromUtf8(
                QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

bool isPresent(const QVariantMap &map, const QString &key)
{
    auto it = map.constFind(key);
    // A null can arrive as an invalid variant or as a typed null one; both count as missing.
    return it != map.constEnd() && it->isValid() && !it->isNull();
}

// The first member that is present and not null, in its text form; later members are only
// consulted while earlier ones are null or missing.
std::optional<QString> firstMessage(const QVariantMap &map, std::initializer_list<QString> keys)
{
    for (const QString &key : keys) {
        if (isPresent(map, key)) {
            const QString cleaned = zuvo_exception_detail::cleanMessage(textForm(map.value(key)));
            // A member that is present ends the search even when cleaning empties it: with
            // "message" as "." and "detail" as "Taken", the result is nothing.
            if (cleaned.isEmpty())
                return std::nullopt;
            return cleaned;
        }
    }
    return std::nullopt;
}

// The text of a status the service answers without a message of its own.
std::optional<ExceptionText> textByStatus(int status)
{
    switch (status) {
    case 400:
        return &AppLocalizations::errorBadRequest;
    case 401:
        return &AppLocalizations::errorInvalidCredentials;
    case 403:
        return &AppLocalizations::errorForbidden;
    case 404:
        return &AppLocalizations::errorNotFound;
    case 500:
    case 502:
    case 503:
        return &AppLocalizations::errorServer;
    default:
        // Statuses such as 429 and 504 have no text here, which leaves the choice to the callers'
        // later fallbacks.
        return std::nullopt;
    }
}

} // namespace

namespace zuvo_exception_detail {

// Strips outer spaces and then leading dots and spaces: " . .Try again. " becomes "Try again.",
// with its final dot kept. A missing message gives an empty string, which callers read as no
// message.
QString cleanMessage(const std::optional<QString> &message)
{
    if (!message)
        return {};
    static const QRegularExpression leading(QStringLiteral("^[.\\s]+"));
    QString text = message->trimmed();
    text.remove(leading);
    return text;
}

// Compares ASCII letters with characters from U+0600 to U+06FF; digits, spaces and ASCII
// punctuation count for neither side. Four against three is Latin, and so is a tie.
bool looksMostlyLatin(const QString &text)
{
    if (text.isEmpty())
        return false;
    int latin = 0;
    int other = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            ++latin;
        else if (u >= 0x0600 && u <= 0x06FF)
            ++other;
    }
    // Without the first test, text with neither script, such as "404", would pass as Latin at 0 >=
    // 0.
    return latin > 0 && latin >= other;
}

QString resolveEn(const std::optional<QString> &code, const std::optional<QString> &message,
                  int status)
{
    const QString cleaned = cleanMessage(message);
    if (!cleaned.isEmpty())
        return cleaned;
    // A usable message has already been returned, so the code alone is searched, lowered so that
    // "INVALID_CODE" finds "invalid_code".
    const QString haystack = code.value_or(QString()).toLower() + QLatin1Char(' ');
    for (const KeywordRow &row : englishKeywords())
        if (rowMatches(row, haystack))
            return exceptionEnglish(row.text);
    if (const auto text = textByStatus(status))
        return exceptionEnglish(*text);
    // The number fills the text's placeholder; 0 means the failure came without an answer.
    return exceptionEnglish(&AppLocalizations::errorRequestFailedWithStatus).arg(status);
}

QString resolveFa(const std::optional<QString> &code, const QString &english,
                  const QString &persian, std::optional<int> status)
{
    const QString en = cleanMessage(english);
    const QString fa = cleanMessage(persian);
    // A Persian field filled with mostly Latin text is held back here, so a keyword or status text
    // can win over it.
    if (!fa.isEmpty() && !looksMostlyLatin(fa))
        return fa;
    // The English message takes part, so "Wrong password" finds the credentials text even without
    // a code. The space keeps the code's end and the message's start from running into one word.
    const QString haystack = (code.value_or(QString()) + QLatin1Char(' ') + en).toLower();
    for (const KeywordRow &row : persianKeywords())
        if (rowMatches(row, haystack))
            return exceptionPersian(row.text);
    // There is no status when an already mapped error comes through again.
    if (status) {
        if (const auto text = textByStatus(*status))
            return exceptionPersian(*text);
    }
    // The text held back above is still more specific than the general ones, so it is used before
    // them.
    if (!fa.isEmpty())
        return fa;
    if (status)
        return exceptionPersian(&AppLocalizations::errorRequestFailedWithStatus).arg(*status);
    return exceptionPersian(&AppLocalizations::errorRequestFailed);
}

// Accepts whole numbers, floating-point numbers cut toward zero, and numeric text: 2.9 gives 2 and
// " 30 " gives 30, while the text "2.9", true and null give nothing.
std::optional<qint64> readInt(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return static_cast<qint64>(value.toDouble());
    default:
        break;
    }
    bool ok = false;
    const qint64 parsed = textForm(value).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return parsed;
}

} // namespace zuvo_exception_detail

using namespace zuvo_exception_detail;

ZuvoException::ZuvoException(QString error, QString errorFa, std::optional<QString> errorCode,
                             std::optional<qint64> resendAvailableIn,
                             std::optional<qint64> resendAvailableUntil)
    : error(std::move(error))
    , errorFa(std::move(errorFa))
    , errorCode(std::move(errorCode))
    , resendAvailableIn(resendAvailableIn)
    , resendAvailableUntil(resendAvailableUntil)
{
    // Made once from the members filled above, so what can return a pointer without building text;
    // it shows the texts as they were at construction.
    m_what = toString().toUtf8();
}

ZuvoException ZuvoException::custom(const QString &error, const QString &errorFa,
                                    std::optional<QString> errorCode)
{
    // Both texts are taken as they stand, without cleaning or keyword search.
    return ZuvoException(error, errorFa, std::move(errorCode));
}

ZuvoException ZuvoException::fromTexts(
    QString (AppLocalizations::*text)() const, std::optional<QString> errorCode)
{
    // Reading both languages from one entry keeps the two texts about the same failure.
    return ZuvoException(exceptionEnglish(text), exceptionPersian(text), std::move(errorCode));
}

ZuvoException ZuvoException::logout()
{
    return fromTexts(&AppLocalizations::errorSessionExpired);
}

ZuvoException ZuvoException::requestCancelled()
{
    // isCancelled looks for this very code, so the two must change together.
    return fromTexts(&AppLocalizations::errorRequestCancelled, QStringLiteral("request_cancelled"));
}

// Chooses by kind alone, except that a bad answer is read for its own message and code. An error
// already attached to the failure is not consulted here.
ZuvoException ZuvoException::fromTransportErrorType(const TransportError &failure)
{
    switch (failure.kind) {
    case TransportErrorKind::connectionTimeout:
    case TransportErrorKind::sendTimeout:
    case TransportErrorKind::receiveTimeout:
        return fromTexts(&AppLocalizations::errorConnectionTimedOut);
    case TransportErrorKind::badResponse:
        return fromTransportStatusCode(failure);
    case TransportErrorKind::cancel:
        return requestCancelled();
    case TransportErrorKind::connectionError:
        return fromTexts(&AppLocalizations::errorConnectionFailed);
    // These kinds share the text after the switch; with no default label, a compiler can warn when
    // a new kind is left out.
    case TransportErrorKind::badCertificate:
    case TransportErrorKind::unknown:
        break;
    }
    return fromTexts(&AppLocalizations::errorUnknown);
}

ZuvoException ZuvoException::fromTransportStatusCode(const TransportError &failure)
{
    const int status = failure.response ? failure.response->statusCode : 0;
    std::optional<QString> english;
    std::optional<QString> persian;
    std::optional<QString> code;
    std::optional<qint64> resendIn;
    std::optional<qint64> resendUntil;
    // Only an object declared as JSON is read. An HTML page sent with a 502 leaves all the fields
    // empty, and the English text then comes from the status.
    if (const Json *object = failure.response ? failure.response->declaredJsonObject() : nullptr) {
        const QVariantMap body = json::toVariant(*object).toMap();
        // Order is priority: "message" hides "detail" when both are present.
        english = firstMessage(body, { "message", "error_message", "error", "detail" });
        persian = firstMessage(body, { "error_message_fa", "message_fa", "detail_fa" });
        const QVariant codeValue = body.value(QStringLiteral("code"));
        // A numeric or empty "code" is ignored, so keyword matching sees only real text.
        if (codeValue.typeId() == QMetaType::QString && !codeValue.toString().isEmpty())
            code = codeValue.toString();
        resendIn = readInt(body.value(QStringLiteral("resend_available_in")));
        resendUntil = readInt(body.value(QStringLiteral("resend_available_until")));
    }
    // Keywords come before the status: {"code":"invalid_code"} with 400 gives the incorrect-code
    // text, not the bad-request one.
    const QString en = resolveEn(code, english, status);
    // Without a message in the answer, the English text just resolved stands in for it in the
    // Persian search.
    const QString fa = resolveFa(code, english.value_or(en), persian.value_or(QString()), status);
    return ZuvoException(en, fa, code, resendIn, resendUntil);
}

// Tests the application error first, then the transport error, and treats the rest by what()
// alone. An application error keeps its code and resend times while its texts are cleaned and the
// Persian one is chosen again.
ZuvoException ZuvoException::toZuvoException(const std::exception &thrown)
{
    if (auto *app = dynamic_cast<const ZuvoException *>(&thrown)) {
        QString en = cleanMessage(app->error);
        // A text made only of dots and spaces is kept as it was rather than lost.
        if (en.isEmpty())
            en = app->error;
        const QString fa = resolveFa(app->errorCode, en, app->errorFa, std::nullopt);
        return ZuvoException(en, fa, app->errorCode, app->resendAvailableIn,
                             app->resendAvailableUntil);
    }
    if (auto *transport = dynamic_cast<const TransportError *>(&thrown)) {
        // An attached error wins over the answer, and this second call ends in the branch above.
        if (transport->error)
            return toZuvoException(*transport->error);
        if (transport->response)
            return fromTransportStatusCode(*transport);
        // With no answer to read, the failure's own message is used; its kind plays no part here.
        QString en = cleanMessage(transport->message);
        if (en.isEmpty())
            en = exceptionEnglish(&AppLocalizations::errorRequestFailed);
        return ZuvoException(en, exceptionPersian(&AppLocalizations::errorUnknownInApp));
    }
    return ZuvoException(
        QString::fromUtf8(thrown.what()), exceptionPersian(&AppLocalizations::errorUnknownInApp));
}

ZuvoException ZuvoException::toZuvoException(std::exception_ptr thrown)
{
    try {
        // Rethrowing is the way to learn the type behind the pointer. A null pointer throws
        // nothing and reaches the general text at the end, as does an object of a type not caught
        // by name.
        if (thrown)
            std::rethrow_exception(thrown);
    } catch (const std::exception &e) {
        // Caught by reference, the object keeps its real type, which the casts in the other
        // overload need.
        return toZuvoException(e);
    } catch (const QString &text) {
        return ZuvoException(text, exceptionPersian(&AppLocalizations::errorUnknownInApp));
    } catch (const char *text) {
        return ZuvoException(
            QString::fromUtf8(text), exceptionPersian(&AppLocalizations::errorUnknownInApp));
    } catch (...) {
    }
    return fromTexts(&AppLocalizations::errorUnknownInApp);
}

QString ZuvoException::getLocalizations(const QString &languageCode) const
{
    // Only the exact code "en", in either case, selects English; other codes get Persian, or
    // English when the Persian text is empty.
    if (languageCode.toLower() == QLatin1String("en"))
        return error;
    return errorFa.isEmpty() ? error : errorFa;
}

bool ZuvoException::isResendCooldown() const
{
    // A missing code reads as empty text and so never matches; case is ignored.
    return errorCode.value_or(QString()).toLower() == QLatin1String("resend_cooldown");
}

bool ZuvoException::isCancelled() const
{
    return errorCode.value_or(QString()).toLower() == QLatin1String("request_cancelled");
}

QString ZuvoException::toString() const
{
    return QStringLiteral("error: ") + error + QStringLiteral(",errorFa:") + errorFa;
}

const char *ZuvoException::what() const noexcept
{
    // The pointer belongs to this object and must not be used after it is gone.
    return m_what.constData();
}

bool ZuvoException::operator==(const ZuvoException &other) const
{
    // m_what is left out because it is made from the two texts compared here.
    return error == other.error && errorFa == other.errorFa && errorCode == other.errorCode
            && resendAvailableIn == other.resendAvailableIn
            && resendAvailableUntil == other.resendAvailableUntil;
}

QString transportErrorKindName(TransportErrorKind kind)
{
    switch (kind) {
    case TransportErrorKind::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case TransportErrorKind::sendTimeout:
        return QStringLiteral("sendTimeout");
    case TransportErrorKind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case TransportErrorKind::badCertificate:
        return QStringLiteral("badCertificate");
    case TransportErrorKind::badResponse:
        return QStringLiteral("badResponse");
    case TransportErrorKind::cancel:
        return QStringLiteral("cancel");
    case TransportErrorKind::connectionError:
        return QStringLiteral("connectionError");
    case TransportErrorKind::unknown:
        break;
    }
    // Also serves a value outside the enum, so the name is never empty.
    return QStringLiteral("unknown");
}

TransportError::TransportError(TransportErrorKind kind, RequestOptions request,
                               std::optional<HttpResponse> response, QString message)
    : kind(kind)
    , request(std::move(request))
    , response(std::move(response))
    , message(std::move(message))
{
    // The member must be named through this: the parameter of the same name has already been moved
    // from. A cancel without a message reads "TransportError [cancel]: ".
    m_what = (QStringLiteral("TransportError [") + transportErrorKindName(kind)
              + QStringLiteral("]: ") + this->message)
                     .toUtf8();
}

const char *TransportError::what() const noexcept
{
    return m_what.constData();
}

} // namespace zuvo
