/*
 * Turns volume reads, writes and change events into messages on two named channels. Reading and
 * setting are awaited calls whose exceptions reach the caller, while a subscription listens to the
 * messenger's published events and then asks the host to start sending them.
 */
#include "features/player/bloc/channel_system_volume.h"

#include "engine/channels.h"

#include <QDebug>
#include <QVariantMap>

namespace zuvo {

namespace {

// Nobody awaits this task, so a failure is caught and logged here. It uses no instance members and
// can outlive the object that started it.
QCoro::Task<void> startVolumeStream()
{
    try {
        co_await Messenger::instance().invokeMethod(
            QString::fromLatin1(ChannelSystemVolume::channel), QString::fromLatin1("listen"),
            QVariant());
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1("Volume listener failed: ")
                + QString::fromUtf8(error.what());
    }
}

} // namespace

bool ChannelSystemVolume::present()
{
    return Messenger::instance().hasMethodHandler(QString::fromLatin1(channel));
}

QCoro::Task<double> ChannelSystemVolume::read()
{
    const QVariant level = co_await Messenger::instance().invokeMethod(
        QString::fromLatin1(channel), QString::fromLatin1("getVolume"), QVariant());
    // A missing answer reads as silence.
    co_return level.isValid() ? level.toDouble() : 0.0;
}

QCoro::Task<void> ChannelSystemVolume::set(double level)
{
    QVariantMap arguments;
    arguments.insert(QString::fromLatin1("volume"), level);
    arguments.insert(QString::fromLatin1("showSystemUI"), false);
    co_await Messenger::instance().invokeMethod(
        QString::fromLatin1(channel), QString::fromLatin1("setVolume"), arguments);
}

// True means a handler was registered, not that listening succeeded. Each successful call adds
// another connection.
bool ChannelSystemVolume::subscribe(std::function<void(double)> onLevel)
{
    if (!present())
        return false;
    // Connected before the listen request so that an early event isn't missed; `this` as context
    // ends the connection with the object.
    connect(&Messenger::instance(), &Messenger::eventPublished, this,
        [onLevel](const QString &name, const QVariant &event) {
            if (name == QLatin1String(eventChannel) && event.canConvert<double>())
                onLevel(event.toDouble());
        });
    (void)startVolumeStream();
    return true;
}

} // namespace zuvo
