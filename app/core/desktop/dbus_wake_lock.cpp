#ifndef _WIN32
#include "core/desktop/dbus_wake_lock.h"

#include "core/utils/async_primitives.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QVariantMap>

namespace zuvo {

namespace {

constexpr char kScreenSaverService[] = "org.freedesktop.ScreenSaver";
constexpr char kScreenSaverPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kApplicationName[] = "zuvo";
constexpr char kReason[] = "Playing video";
// The portal's flag for "the session must not go idle".
constexpr quint32 kPortalInhibitIdle = 8;
constexpr int kCallTimeoutMs = 5000;

// The call's answer, an error message when it failed or timed out. Waited for here rather than
// through QCoro's bus module, which the app library would otherwise load at every start.
QCoro::Task<QDBusMessage> dbusAnswerOf(QDBusPendingCall call)
{
    // Already answered, it still signals on the next turn of the loop.
    QDBusPendingCallWatcher watcher(call);
    co_await nextSignal(&watcher, &QDBusPendingCallWatcher::finished);
    co_return call.reply();
}

QDBusMessage screenSaverCall(const char *method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(kScreenSaverService),
        QString::fromLatin1(kScreenSaverPath), QString::fromLatin1(kScreenSaverService),
        QString::fromLatin1(method));
}

QDBusMessage portalInhibitCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
        QString::fromLatin1(kPortalPath), QString::fromLatin1("org.freedesktop.portal.Inhibit"),
        QString::fromLatin1("Inhibit"));
    QVariantMap options;
    options.insert(QString::fromLatin1("reason"), QString::fromLatin1(kReason));
    call << QString() << kPortalInhibitIdle << options;
    return call;
}

QDBusMessage portalCloseCall(const QDBusObjectPath &request)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), request.path(),
        QString::fromLatin1("org.freedesktop.portal.Request"), QString::fromLatin1("Close"));
}

} // namespace

DBusWakeLock::DBusWakeLock() = default;

DBusWakeLock::DBusWakeLock(QDBusConnection bus)
    : m_bus(std::move(bus))
{ }

QDBusConnection DBusWakeLock::bus()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    return *m_bus;
}

DBusWakeLock::~DBusWakeLock()
{
    // The bus drops the inhibition when the connection closes; release it earlier when we can.
    if (!m_bus || !QCoreApplication::instance())
        return;
    if (m_holder == Holder::screenSaver) {
        QDBusMessage call = screenSaverCall("UnInhibit");
        call << m_cookie;
        m_bus->send(call);
    } else if (m_holder == Holder::portal) {
        m_bus->send(portalCloseCall(m_portalRequest));
    }
}

QCoro::Task<void> DBusWakeLock::setEnabled(bool enabled)
{
    m_wanted = enabled;
    if (m_settling)
        co_return;
    co_await settle();
}

QCoro::Task<void> DBusWakeLock::settle()
{
    QPointer<DBusWakeLock> self(this);
    m_settling = true;
    for (;;) {
        if (m_wanted && m_holder == Holder::none) {
            const bool acquired = co_await acquire();
            if (!self)
                co_return;
            if (!acquired)
                break; // nothing on the bus offers it: a no-op until asked again
        } else if (!m_wanted && m_holder != Holder::none) {
            co_await release();
            if (!self)
                co_return;
        } else {
            break;
        }
    }
    m_settling = false;
}

QCoro::Task<bool> DBusWakeLock::acquire()
{
    QPointer<DBusWakeLock> self(this);
    if (!bus().isConnected())
        co_return false;
    QDBusMessage inhibit = screenSaverCall("Inhibit");
    inhibit << QString::fromLatin1(kApplicationName) << QString::fromLatin1(kReason);
    const QDBusMessage reply = co_await dbusAnswerOf(bus().asyncCall(inhibit, kCallTimeoutMs));
    if (!self)
        co_return false;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        m_cookie = reply.arguments().constFirst().toUInt();
        m_holder = Holder::screenSaver;
        co_return true;
    }
    const QDBusMessage portalReply
        = co_await dbusAnswerOf(bus().asyncCall(portalInhibitCall(), kCallTimeoutMs));
    if (!self)
        co_return false;
    if (portalReply.type() == QDBusMessage::ReplyMessage && !portalReply.arguments().isEmpty()) {
        m_portalRequest = qvariant_cast<QDBusObjectPath>(portalReply.arguments().constFirst());
        m_holder = Holder::portal;
        co_return true;
    }
    co_return false;
}

QCoro::Task<void> DBusWakeLock::release()
{
    QPointer<DBusWakeLock> self(this);
    QDBusMessage call;
    if (m_holder == Holder::screenSaver) {
        call = screenSaverCall("UnInhibit");
        call << m_cookie;
    } else {
        call = portalCloseCall(m_portalRequest);
    }
    // Whatever the answer, the request is gone from our side; a failed release is not retried.
    m_holder = Holder::none;
    m_cookie = 0;
    m_portalRequest = QDBusObjectPath();
    co_await dbusAnswerOf(bus().asyncCall(call, kCallTimeoutMs));
    if (!self)
        co_return;
}

} // namespace zuvo
#endif
