/*
 * Checks the exact calls DBusWakeLock makes to the desktop by letting it talk to a fake screen
 * saver. SetUp starts a daemon, reads its address and opens two connections to it; the fake writes
 * each call down as a line of text, and the tests compare that list once the lock's tasks have
 * been waited for. The last test needs no daemon and gives the lock a connection that failed to
 * open.
 */
#include "core/desktop/dbus_wake_lock.h"
#include "support/wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// The desktop's screen saver, as far as inhibition goes.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // Raised before it is returned, so the first Inhibit answers 42 and the second 43.
    uint nextCookie = 41;
public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// A private session bus for the test: a dbus-daemon of our own, one connection for the fake
// service and one for the code under test.
class WakeLockBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        // The daemon prints its address on standard output once it listens; reading earlier would
        // give an empty address.
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        service = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("fake-desktop")));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("zuvo")));
        ASSERT_TRUE(service->isConnected());
        ASSERT_TRUE(client->isConnected());
        // The object goes on the bus before the service name, so whoever finds the name also finds
        // the object behind it.
        ASSERT_TRUE(service->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
            &screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }
    void TearDown() override
    {
        // Both copies go first: disconnectFromBus closes a connection only once no QDBusConnection
        // refers to it. This also runs after a skipped SetUp, when both pointers are still null.
        service.reset();
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("zuvo"));
        daemon.kill();
        daemon.waitForFinished();
    }

    QProcess daemon;
    FakeScreenSaver screenSaver;
    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<QDBusConnection> client;
};

} // namespace

TEST_F(WakeLockBus, EnablingTwiceInhibitsOnceAndDisablingReleasesThatCookie)
{
    DBusWakeLock lock(*client);
    // Neither call is waited for before the other starts, so the second meets an Inhibit whose
    // reply may still be under way.
    QCoro::Task<void> first = lock.setEnabled(true);
    QCoro::Task<void> second = lock.setEnabled(true);
    test::wait(std::move(first));
    test::wait(std::move(second));
    test::wait(lock.setEnabled(true));
    EXPECT_EQ(screenSaver.calls, QStringList({ "Inhibit zuvo: Playing video" }));

    test::wait(lock.setEnabled(false));
    test::wait(lock.setEnabled(false));
    EXPECT_EQ(screenSaver.calls, QStringList({ "Inhibit zuvo: Playing video", "UnInhibit 42" }));

    // A fresh round must ask again and release the new cookie, 43, not the 42 already given back.
    test::wait(lock.setEnabled(true));
    test::wait(lock.setEnabled(false));
    EXPECT_EQ(
        screenSaver.calls.mid(2), QStringList({ "Inhibit zuvo: Playing video", "UnInhibit 43" }));
}

TEST_F(WakeLockBus, DisablingWhatWasNeverEnabledCallsNothing)
{
    DBusWakeLock lock(*client);
    test::wait(lock.setEnabled(false));
    EXPECT_TRUE(screenSaver.calls.isEmpty());
}

TEST(WakeLock, WithoutABusNothingFails)
{
    // The socket path does not exist, so this yields an unconnected object rather than an
    // exception.
    QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/zuvo-bus"), QStringLiteral("no-bus"));
    ASSERT_FALSE(none.isConnected());
    DBusWakeLock lock(none);
    EXPECT_NO_THROW(test::wait(lock.setEnabled(true)));
    EXPECT_NO_THROW(test::wait(lock.setEnabled(false)));
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

#include "wake_lock_test.moc"
