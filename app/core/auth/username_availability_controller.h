#pragma once
#include "core/auth/username_availability_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace zuvo {

enum class UsernameCheckStatus { idle, checking, available, taken, invalid };

// Debounces a username field, matches the socket's answers to the latest input by name and
// decides whether the form may submit the name. One per form.
class UsernameAvailabilityController : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDebounce { 400 };
    static constexpr std::chrono::milliseconds defaultAnswerTimeout { 10000 };

    // A client may be handed in (it is then shared, not owned); otherwise one is made.
    explicit UsernameAvailabilityController(std::optional<QString> currentUsername = std::nullopt,
        bool forceUsernameChange = false, UsernameAvailabilityClient *client = nullptr,
        std::chrono::milliseconds debounce = defaultDebounce,
        std::chrono::milliseconds answerTimeout = defaultAnswerTimeout, QObject *parent = nullptr);

    // Called after every status change.
    void setChangeCallback(std::function<void()> callback) { m_onChange = std::move(callback); }

    UsernameCheckStatus status() const { return m_status; }
    bool isSameAsCurrent(const QString &value) const;
    void onUsernameChanged(const QString &text);
    bool canUseUsername(const QString &text) const;
    QString submitUsername(const QString &text) const;
    QCoro::Task<void> dispose();

private:
    void setStatus(UsernameCheckStatus status);
    void onAnswer(const UsernameAvailabilityResult &result);
    QCoro::Task<void> sendCheck(QString input);

    std::optional<QString> m_currentUsername;
    bool m_forceUsernameChange;
    UsernameAvailabilityClient *m_client;
    UsernameCheckStatus m_status = UsernameCheckStatus::idle;
    QString m_latestInput;
    std::optional<QString> m_serverUsername;
    QTimer m_debounce;
    QTimer m_answerTimer;
    QString m_answerTimerInput;
    std::function<void()> m_onChange;
    QMetaObject::Connection m_subscription;
};

} // namespace zuvo
