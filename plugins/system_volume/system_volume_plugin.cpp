/*
 * Answers the volume channel's calls and feeds its event stream. Registration makes one backend,
 * which the method handler shares with each call it starts. On Windows a call works on a device
 * opened on demand and completes without suspending; elsewhere it first checks that the event loop
 * can hear the sound server, then awaits the server's reply. Both builds publish levels through
 * the same function, and a failure leaves the coroutine as a ChannelError.
 */
#include "plugins/system_volume/system_volume_plugin.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

#ifdef _WIN32
#include "plugins/system_volume/endpoint_volume_win.h"
#else
#include "plugins/system_volume/pulse_volume.h"

#include <QAbstractEventDispatcher>
#include <QCoroFuture>
#endif

#include <memory>
#include <optional>

namespace zuvo {

namespace {

ChannelError volumeUnavailable(const QString &what)
{
    return ChannelError(QString::fromLatin1("unavailable"), what);
}

void publishVolumeLevel(double level)
{
    Messenger::instance().publishEvent(QString::fromLatin1(kSystemVolumeEvents), QVariant(level));
}

#ifdef _WIN32

// The device is opened at the first call and kept; a failed open is tried again next time.
struct VolumeBackend
{
    // Members are destroyed in reverse order: loopGuard goes first, and Qt drops the level events
    // still queued for it.
    std::unique_ptr<win::EndpointVolume> endpoint;
    // Notifications arrive on a system thread; the guard object lives on the UI thread.
    std::unique_ptr<QObject> loopGuard = std::make_unique<QObject>();

    // The reference stays owned by the backend. A failed open leaves the pointer null and throws,
    // so callers need no null check.
    win::EndpointVolume &device()
    {
        if (!endpoint) {
            std::string error;
            endpoint = win::EndpointVolume::open(&error);
            if (!endpoint)
                throw volumeUnavailable(QString::fromStdString(error));
        }
        return *endpoint;
    }
};

QCoro::Task<QVariant> handleVolumeCall(
    std::shared_ptr<VolumeBackend> backend, QString method, QVariant arguments)
{
    if (method == QLatin1String("getVolume")) {
        const std::optional<double> level = backend->device().level();
        if (!level)
            throw volumeUnavailable(QString::fromLatin1("the volume could not be read"));
        co_return QVariant(*level);
    }
    if (method == QLatin1String("setVolume")) {
        const double level = arguments.toMap().value(QString::fromLatin1("volume")).toDouble();
        if (!backend->device().setLevel(level))
            throw volumeUnavailable(QString::fromLatin1("the volume was refused"));
        co_return QVariant();
    }
    if (method == QLatin1String("listen")) {
        win::EndpointVolume &device = backend->device();
        QPointer<QObject> guard(backend->loopGuard.get());
        // Queued delivery moves the publishing from the notifying thread to the guard's thread.
        const bool listening = device.listen([guard](double level) {
            if (guard)
                QMetaObject::invokeMethod(
                    guard.data(), [level] { publishVolumeLevel(level); }, Qt::QueuedConnection);
        });
        if (!listening)
            throw volumeUnavailable(QString::fromLatin1("volume changes cannot be followed"));
        // Read after listening has begun, so a change between the two steps is still announced. A
        // failed read here does not fail the call.
        if (const std::optional<double> level = device.level())
            publishVolumeLevel(*level);
        co_return QVariant();
    }
    throw ChannelError(QString::fromLatin1("not_implemented"), method);
}

#else

struct VolumeBackend
{
    PulseVolume pulse;
};

// The sound server's replies arrive through GLib's default context, which only a GLib-based
// event loop turns; under any other loop a call would wait for ever.
bool pulseRepliesArrive()
{
    // instance() gives the calling thread's dispatcher, or null when it has none. The class name
    // decides: QXcbGlibEventDispatcher contains "Glib" and passes, QEventDispatcherUNIX does not.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher
        && QByteArray(dispatcher->metaObject()->className()).contains(QByteArrayLiteral("Glib"));
}

// The parameters are taken by value because they must outlive each co_await; the backend copy also
// keeps the PulseVolume alive until the reply comes.
QCoro::Task<QVariant> handleVolumeCall(
    std::shared_ptr<VolumeBackend> backend, QString method, QVariant arguments)
{
    // Comes before the method is looked at, so under another loop an unknown method also fails as
    // unavailable.
    if (!pulseRepliesArrive())
        throw volumeUnavailable(QString::fromLatin1("the event loop cannot hear the sound server"));
    if (method == QLatin1String("getVolume")) {
        const std::optional<double> level = co_await backend->pulse.read();
        if (!level)
            throw volumeUnavailable(QString::fromLatin1("no sound server"));
        co_return QVariant(*level);
    }
    if (method == QLatin1String("setVolume")) {
        const double level = arguments.toMap().value(QString::fromLatin1("volume")).toDouble();
        const std::optional<double> set = co_await backend->pulse.set(level);
        if (!set)
            throw volumeUnavailable(QString::fromLatin1("the volume was refused"));
        co_return QVariant();
    }
    if (method == QLatin1String("listen")) {
        // Confirms a server answers before the stream is promised.
        const std::optional<double> level = co_await backend->pulse.read();
        if (!level)
            throw volumeUnavailable(QString::fromLatin1("no sound server"));
        // The level read above is not published here, since watch delivers the current one itself.
        backend->pulse.watch([](double changed) { publishVolumeLevel(changed); });
        co_return QVariant();
    }
    throw ChannelError(QString::fromLatin1("not_implemented"), method);
}

#endif

} // namespace

void systemVolumePluginRegister(PluginRegistrar *registrar)
{
    // The handler's copy of this pointer keeps one backend across calls.
    auto backend = std::make_shared<VolumeBackend>();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(kSystemVolumeChannel), [backend](QString method, QVariant arguments) {
            return handleVolumeCall(backend, std::move(method), std::move(arguments));
        });
}

} // namespace zuvo
