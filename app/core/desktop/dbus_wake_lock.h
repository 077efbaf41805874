#pragma once
#include "core/desktop/wake_lock.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <optional>

namespace zuvo {

// Inhibits the screen saver through org.freedesktop.ScreenSaver and, where the desktop has
// none, through the desktop portal's Inhibit call.
class DBusWakeLock : public QObject, public IWakeLock
{
    Q_OBJECT
public:
    // On the session bus, reached at the first request.
    DBusWakeLock();
    explicit DBusWakeLock(QDBusConnection bus);
    ~DBusWakeLock() override;

    QCoro::Task<void> setEnabled(bool enabled) override;

private:
    enum class Holder { none, screenSaver, portal };

    // Brings the held request in line with the wanted state; one run at a time, so enabling
    // twice while the first call is under way still makes one request.
    QCoro::Task<void> settle();
    QCoro::Task<bool> acquire();
    QCoro::Task<void> release();

    QDBusConnection bus();

    std::optional<QDBusConnection> m_bus;
    bool m_wanted = false;
    bool m_settling = false;
    Holder m_holder = Holder::none;
    quint32 m_cookie = 0;
    QDBusObjectPath m_portalRequest;
};

} // namespace zuvo
