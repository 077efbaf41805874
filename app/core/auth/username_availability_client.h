#pragma once
#include "core/utils/json_read.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>


namespace zuvo {

// One answer of the username socket.
struct UsernameAvailabilityResult
{
    // The name the answer is about, as the service normalised it.
    QString username;
    bool available = false;
    std::optional<QString> code;

    static UsernameAvailabilityResult fromJson(const Json &object);
    bool isTaken() const { return !available && code == u"username_taken"; }
    bool isInvalid() const { return !available && code == u"invalid_username"; }

    bool operator==(const UsernameAvailabilityResult &) const = default;
};

// Owns the WebSocket to "/ws/username-availability/": opened at the first check, kept for later
// ones, re-opened on demand after an error or a close by the service.
class UsernameAvailabilityClient : public QObject
{
    Q_OBJECT
public:
    explicit UsernameAvailabilityClient(QObject *parent = nullptr,
        std::chrono::milliseconds openTimeout = std::chrono::seconds(10));
    ~UsernameAvailabilityClient() override;

    // wss for an https base domain, ws otherwise.
    static QUrl socketUrl();

    // Opens the socket unless one is open; concurrent callers share one opening. Throws on failure.
    QCoro::Task<void> connectChannel();
    // Sends the trimmed name; a failure is retried once over a fresh socket, then thrown.
    QCoro::Task<void> check(QString username);
    QCoro::Task<void> dispose();

    bool isOpen() const;

signals:
    // The results stream.
    void resultReceived(const zuvo::UsernameAvailabilityResult &result);
    void openingFinished(bool ok);

private:
    void send(const QString &username);
    void resetChannel();
    void onMessage(const QString &text);

    std::chrono::milliseconds m_openTimeout;
    // The open socket (the network module's).
    QPointer<QObject> m_channel;
    bool m_opening = false;
    QString m_lastAsked;
    bool m_disposed = false;
};

} // namespace zuvo
