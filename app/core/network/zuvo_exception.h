#pragma once
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>

namespace zuvo {

class AppLocalizations;
class TransportError;

// The one application error: what every failure that reaches a screen turns into.
class ZuvoException : public std::exception
{
public:
    ZuvoException(QString error, QString errorFa, std::optional<QString> errorCode = std::nullopt,
                  std::optional<qint64> resendAvailableIn = std::nullopt,
                  std::optional<qint64> resendAvailableUntil = std::nullopt);

    QString error;
    QString errorFa;
    std::optional<QString> errorCode;
    std::optional<qint64> resendAvailableIn;
    std::optional<qint64> resendAvailableUntil;

    static ZuvoException custom(const QString &error, const QString &errorFa,
                                std::optional<QString> errorCode = std::nullopt);
    // An error in the words of one fixed entry of the text tables, in both languages.
    static ZuvoException fromTexts(
        QString (AppLocalizations::*text)() const, std::optional<QString> errorCode = std::nullopt);
    // The session-expired error raised when the session cannot be repaired.
    static ZuvoException logout();
    // A request that was cancelled: `isCancelled` holds.
    static ZuvoException requestCancelled();

    // Converts anything a data source may throw.
    static ZuvoException toZuvoException(std::exception_ptr thrown);
    static ZuvoException toZuvoException(const std::exception &thrown);
    static ZuvoException fromTransportErrorType(const TransportError &failure);
    static ZuvoException fromTransportStatusCode(const TransportError &failure);

    // English for "en" (any case); otherwise the Persian text unless it is empty.
    QString getLocalizations(const QString &languageCode) const;

    bool isResendCooldown() const;
    bool isCancelled() const;

    QString toString() const;
    const char *what() const noexcept override;

    bool operator==(const ZuvoException &other) const;

private:
    QByteArray m_what;
};

namespace zuvo_exception_detail {
// Exposed for tests of the text rules.
QString cleanMessage(const std::optional<QString> &message);
bool looksMostlyLatin(const QString &text);
QString resolveEn(const std::optional<QString> &code, const std::optional<QString> &message,
                  int status);
QString resolveFa(const std::optional<QString> &code, const QString &english,
                  const QString &persian, std::optional<int> status);
std::optional<qint64> readInt(const QVariant &value);
} // namespace zuvo_exception_detail

} // namespace zuvo
