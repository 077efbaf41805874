/*
 * Asks over a WebSocket whether a username is free. check() makes sure a channel is open, sends
 * the name as JSON and finishes without waiting for the answer, which arrives later through
 * onMessage() and resultReceived. A socket becomes m_channel only once its opening has succeeded;
 * until then m_opening and openingFinished let other callers wait on the same attempt. The object
 * may be destroyed while a coroutine is suspended, so a QPointer is tested after an await before
 * members are used.
 */
#include "core/auth/username_availability_client.h"

#include "constants/app_constant.h"
#include "core/network/service_origin.h"
#include "core/utils/async_primitives.h"
#include "core/utils/failure_text.h"

#include <QDebug>
#include <memory>
#include <stdexcept>
#include <utility>

namespace zuvo {

UsernameAvailabilityResult UsernameAvailabilityResult::fromJson(const Json &object)
{
    UsernameAvailabilityResult out;
    if (const Json *name = json::member(object, "username"))
        out.username = json::textForm(*name);
    // Only the JSON value true counts; the text "true", a number or a missing field leaves the
    // name unavailable.
    const auto available = object.find("available");
    out.available = available != object.end() && available->is_boolean() && available->get<bool>();
    if (const Json *code = json::member(object, "code"))
        out.code = json::textForm(*code);
    return out;
}

UsernameAvailabilityClient::UsernameAvailabilityClient(
    QObject *parent, std::chrono::milliseconds openTimeout)
    : QObject(parent)
    , m_openTimeout(openTimeout)
{ }

UsernameAvailabilityClient::~UsernameAvailabilityClient()
{
    if (m_channel)
        networkModule().abortSocket(m_channel);
}

QUrl UsernameAvailabilityClient::socketUrl()
{
    const QUrl base(AppConstant::baseDomainUrl);
    QUrl url;
    url.setScheme(base.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath(QStringLiteral("/ws/username-availability/"));
    return url;
}

bool UsernameAvailabilityClient::isOpen() const
{
    return m_channel && networkModule().isSocketOpen(m_channel);
}

QCoro::Task<void> UsernameAvailabilityClient::connectChannel()
{
    QPointer self(this);
    if (m_disposed)
        throw std::runtime_error("username availability client disposed");
    if (isOpen())
        co_return;
    // Waiters get twice the opening time, 20 s by default, so the opener's own time-out comes
    // first and settles them.
    if (m_opening) {
        // The opener always settles, at the latest at its own time-out.
        const auto ok = co_await nextSignal(
            this, &UsernameAvailabilityClient::openingFinished, m_openTimeout * 2);
        if (!self)
            co_return;
        if (!ok || !std::get<0>(*ok))
            throw std::runtime_error("username availability socket could not be opened");
        co_return;
    }

    INetworkModule &wire = networkModule();
    // Set with no suspension since the tests above, so a second caller cannot start a rival
    // opening.
    m_opening = true;
    QObject *socket = wire.newSocket(this);
    // The first event settles the opening whichever way it ends; once the socket is the channel,
    // its errors and close end it.
    auto settled = std::make_shared<bool>(false);
    wire.watchSocket(
        socket, this,
        [this, socket, settled](SocketEvent event) {
            if (!std::exchange(*settled, true)) {
                emit openingFinished(event == SocketEvent::connected);
                return;
            }
            // Events of a socket that is no longer the channel are ignored, so a late close cannot
            // tear down its successor.
            if (m_channel == socket && event != SocketEvent::connected)
                resetChannel();
        },
        [this, socket](const QString &text) {
            if (m_channel == socket)
                onMessage(text);
        });

    // The socket writes its own Host line, so only the address goes through the service seam.
    wire.openSocket(socket, rewriteForServiceOrigin(socketUrl()));
    const auto ok
        = co_await nextSignal(this, &UsernameAvailabilityClient::openingFinished, m_openTimeout);
    if (!self)
        co_return;
    // Cleared before the signal below: a waiter that resumes and retries then starts a new opening
    // instead of waiting on this finished one.
    m_opening = false;
    // Three cases end here: no event in time, an error or close before the connection, and a
    // dispose() during the wait. The handlers are disconnected before the abort so that its own
    // events do not come back into them.
    if (!ok || !std::get<0>(*ok) || m_disposed) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        if (!ok)
            emit openingFinished(false); // the time-out settles the waiters too
        wire.abortSocket(socket);
        socket->deleteLater();
        throw std::runtime_error("username availability socket could not be opened");
    }
    m_channel = socket;
}

void UsernameAvailabilityClient::send(const QString &username)
{
    if (!isOpen())
        throw std::runtime_error("username availability socket is not open");
    Json message = Json::object();
    message["username"] = username.toStdString();
    const QString text = QString::fromStdString(message.dump());
    // A positive count means only that the text was handed over, not that the service has
    // answered.
    if (networkModule().sendText(m_channel, text) <= 0)
        throw std::runtime_error("username availability message could not be sent");
}

// The name is taken by value because the coroutine outlives the caller's argument once it
// suspends. A blank name is dropped without an error.
QCoro::Task<void> UsernameAvailabilityClient::check(QString username)
{
    QPointer self(this);
    const QString name = username.trimmed();
    if (name.isEmpty())
        co_return;
    m_lastAsked = name;
    bool firstFailed = false;
    try {
        co_await connectChannel();
        if (!self)
            co_return;
        send(name);
    } catch (...) {
        // Retried once below; a second failure reaches the caller.
        qDebug().noquote() << "Username check: the first attempt failed:"
                           << describeFailure(std::current_exception());
        // C++ does not allow co_await inside a handler, so the failure is only flagged and the
        // retry runs after the block.
        firstFailed = true;
    }
    if (!self || !firstFailed)
        co_return;

    // One more attempt over a fresh socket, never a third.
    resetChannel();
    try {
        co_await connectChannel();
        if (!self)
            co_return;
        // The retry sends the newest name asked for, not necessarily this call's: if "ali" fails
        // after "alia" was asked, "alia" goes out.
        if (!m_lastAsked.isEmpty())
            send(m_lastAsked);
    } catch (...) {
        if (self)
            resetChannel();
        throw;
    }
}

void UsernameAvailabilityClient::onMessage(const QString &text)
{
    try {
        const Json decoded = json::parse(text.toUtf8());
        // Valid JSON that is not an object, such as a list or a number, is dropped silently.
        if (decoded.is_object())
            emit resultReceived(UsernameAvailabilityResult::fromJson(decoded));
    } catch (const std::exception &) {
        // Not JSON: not an answer.
    }
}

void UsernameAvailabilityClient::resetChannel()
{
    if (!m_channel)
        return;
    QObject *socket = m_channel;
    m_channel = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);
    // Deletion is deferred because the socket's own event handler calls this method, while the
    // socket is still emitting.
    socket->deleteLater();
}

QCoro::Task<void> UsernameAvailabilityClient::dispose()
{
    m_lastAsked.clear();
    // Final: later connectChannel() calls throw, and an opening still under way sees the flag
    // after its wait and aborts its socket.
    m_disposed = true;
    if (m_channel) {
        QObject *socket = m_channel;
        m_channel = nullptr;
        QObject::disconnect(socket, nullptr, this, nullptr);
        networkModule().closeSocket(socket);
        socket->deleteLater();
    }
    co_return;
}

} // namespace zuvo
