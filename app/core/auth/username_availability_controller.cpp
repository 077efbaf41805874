/*
 * Turns the edits of a username field into a status. onUsernameChanged() settles blank and
 * unchanged names at once and otherwise restarts the debounce timer, whose time-out runs
 * sendCheck(); the client's answer comes back separately through onAnswer(). m_latestInput ties
 * these steps together: a failure, time-out or answer for another name is dropped. setStatus()
 * calls the form back synchronously, so other state is updated before it.
 */
#include "core/auth/username_availability_controller.h"

#include <QDebug>

namespace zuvo {

UsernameAvailabilityController::UsernameAvailabilityController(
    std::optional<QString> currentUsername, bool forceUsernameChange,
    UsernameAvailabilityClient *client, std::chrono::milliseconds debounce,
    std::chrono::milliseconds answerTimeout, QObject *parent)
    : QObject(parent)
    , m_currentUsername(std::move(currentUsername))
    , m_forceUsernameChange(forceUsernameChange)
    , m_client(client ? client : new UsernameAvailabilityClient(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(answerTimeout);
    connect(&m_debounce, &QTimer::timeout, this, [this] { sendCheck(m_latestInput); });
    // Without an answer in time the field falls back to idle, but only if the timed name is still
    // the one being checked.
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        if (m_latestInput == m_answerTimerInput && m_status == UsernameCheckStatus::checking)
            setStatus(UsernameCheckStatus::idle);
    });
    // The connection is kept so that dispose() can cut this subscription alone.
    m_subscription = connect(m_client, &UsernameAvailabilityClient::resultReceived, this,
        &UsernameAvailabilityController::onAnswer);
}

// The callback runs even when the status stays the same: two quick edits report checking twice.
void UsernameAvailabilityController::setStatus(UsernameCheckStatus status)
{
    m_status = status;
    if (m_onChange)
        m_onChange();
}

bool UsernameAvailabilityController::isSameAsCurrent(const QString &value) const
{
    const QString trimmed = value.trimmed();
    if (!m_currentUsername || trimmed.isEmpty())
        return false;
    // Case and outer spaces do not matter: " Sara " equals a current "sara". Without a current
    // name nothing is equal.
    return trimmed.compare(m_currentUsername->trimmed(), Qt::CaseInsensitive) == 0;
}

void UsernameAvailabilityController::onUsernameChanged(const QString &text)
{
    m_debounce.stop();
    m_answerTimer.stop();
    m_latestInput = text.trimmed();
    // Dropped on each edit, or submitUsername() would return the name confirmed for an earlier
    // input.
    m_serverUsername.reset();
    if (m_latestInput.isEmpty()) {
        setStatus(UsernameCheckStatus::idle);
        return;
    }
    // The user's own name needs no request, unless a change is forced; then it is checked like any
    // other.
    if (isSameAsCurrent(m_latestInput) && !m_forceUsernameChange) {
        m_serverUsername = m_latestInput.toLower();
        setStatus(UsernameCheckStatus::available);
        return;
    }
    setStatus(UsernameCheckStatus::checking);
    m_debounce.start();
}

QCoro::Task<void> UsernameAvailabilityController::sendCheck(QString input)
{
    QPointer self(this);
    bool failed = false;
    try {
        co_await m_client->check(input);
    } catch (const std::exception &e) {
        qDebug() << "username availability check failed:" << e.what();
        failed = true;
    }
    // The user may have typed on during the await; the newer input has its own check, so this one
    // must not touch the status.
    if (!self || m_latestInput != input)
        co_return;
    if (failed) {
        setStatus(UsernameCheckStatus::idle);
        co_return;
    }
    // The answer may already have arrived during the await, so the timer starts only while the
    // status is still checking.
    if (m_status == UsernameCheckStatus::checking) {
        m_answerTimerInput = input;
        m_answerTimer.start();
    }
}

void UsernameAvailabilityController::onAnswer(const UsernameAvailabilityResult &result)
{
    // An answer counts only for the name now in the field: a cleared or changed field ignores it.
    if (m_latestInput.isEmpty() || result.username.toLower() != m_latestInput.toLower())
        return;
    m_answerTimer.stop();
    const QString serverName = result.username.trimmed();
    m_serverUsername = serverName.isEmpty() ? std::nullopt : std::optional(serverName);
    // An unavailable answer with an unknown code, or none, ends as invalid.
    if (result.available)
        setStatus(UsernameCheckStatus::available);
    else if (result.isTaken() && !result.isInvalid())
        setStatus(isSameAsCurrent(result.username) && !m_forceUsernameChange
                ? UsernameCheckStatus::available
                : UsernameCheckStatus::taken);
    else
        setStatus(UsernameCheckStatus::invalid);
}

bool UsernameAvailabilityController::canUseUsername(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return false;
    if (isSameAsCurrent(text) && !m_forceUsernameChange)
        return true;
    // The status belongs to the last text given to onUsernameChanged(), so the caller must ask
    // about that same text.
    return m_status == UsernameCheckStatus::available;
}

QString UsernameAvailabilityController::submitUsername(const QString &text) const
{
    // The service's spelling wins over the field's text; without one, " Sara " is submitted as
    // "sara".
    if (m_serverUsername && !m_serverUsername->trimmed().isEmpty())
        return m_serverUsername->trimmed().toLower();
    return text.trimmed().toLower();
}

QCoro::Task<void> UsernameAvailabilityController::dispose()
{
    QPointer self(this);
    // Timers and subscription are cut before the await, so neither a time-out nor an answer
    // changes the status during it.
    m_debounce.stop();
    m_answerTimer.stop();
    disconnect(m_subscription);
    co_await m_client->dispose();
    if (!self)
        co_return;
}

} // namespace zuvo
