/*
 * Links the download code to the native side over one message channel, in both directions. Native
 * calls enter through the handler set in the constructor and leave as queued Qt signals. Outgoing
 * writer calls share a handle: openWriter obtains it, and writing, flushing, closing and
 * committing send it back. Permission, preallocation, validation and notification calls are
 * answered here with fixed results and never reach the channel.
 */
#include "share/download_manager/platform/download_platform_service.h"

#include "core/utils/detach.h"
#include "engine/channels.h"

#include <QMetaObject>
#include <QPointer>

namespace zuvo {

// Used for outgoing calls and for the incoming handler alike, so both ends have to agree on this
// one name.
const char *const DownloadPlatformService::kChannel = "zuvo/download_platform";

namespace {

// The values backgroundLeaseFailureFromName can find; a new enumerator has to be added here as
// well as to the switch below, or its name is not recognised.
constexpr BackgroundLeaseFailure kLeaseFailures[]
    = { BackgroundLeaseFailure::startRejected, BackgroundLeaseFailure::timeout,
          BackgroundLeaseFailure::quotaExhausted, BackgroundLeaseFailure::engineUnavailable };

QString channelName()
{
    return QString::fromLatin1(DownloadPlatformService::kChannel);
}

// Key and value pairs; no braced lists, which GCC 12 refuses inside coroutine bodies.
void fillArguments(QVariantMap &) { }

// Takes one pair off the front and recurses until the empty overload ends it, so an odd number of
// arguments does not compile. Calling it with "handle", h, "offset", 4096 gives a map of two
// entries; each value keeps its own C++ type inside the variant.
template <typename Value, typename... Rest>
void fillArguments(QVariantMap &map, const char *key, const Value &value, const Rest &...rest)
{
    map.insert(QString::fromLatin1(key), QVariant::fromValue(value));
    fillArguments(map, rest...);
}

template <typename... Pairs> QVariantMap argumentMap(const Pairs &...pairs)
{
    QVariantMap map;
    fillArguments(map, pairs...);
    return map;
}

// The constructor's handler is a plain lambda and not a coroutine, so it needs a ready-made task
// to return once the service is gone.
QCoro::Task<QVariant> emptyReply()
{
    co_return QVariant();
}

// The acknowledgement's own result or failure does not matter to anyone.
QCoro::Task<void> acknowledge(QString action)
{
    try {
        co_await Messenger::instance().invokeMethod(
            channelName(), QString::fromLatin1("ackDownloadAction"), argumentMap("action", action));
    } catch (...) { }
}

// The argument of an incoming call: text or nothing; another type fails back to the native side.
QString textArgument(const QString &method, const QVariant &argument)
{
    if (!argument.isValid() || argument.isNull())
        return {};
    // The type is compared exactly, because QVariant would otherwise turn a number into text
    // without complaint.
    if (argument.metaType() != QMetaType::fromType<QString>())
        throw ChannelError(QString::fromLatin1("bad_argument"),
            method + QString::fromLatin1(" expects a text argument"));
    return argument.toString();
}

} // namespace

// The last case leaves the switch for the shared return, which also covers a value outside the
// enumeration.
QString backgroundLeaseFailureName(BackgroundLeaseFailure failure)
{
    switch (failure) {
    case BackgroundLeaseFailure::startRejected:
        return QStringLiteral("startRejected");
    case BackgroundLeaseFailure::timeout:
        return QStringLiteral("timeout");
    case BackgroundLeaseFailure::quotaExhausted:
        return QStringLiteral("quotaExhausted");
    case BackgroundLeaseFailure::engineUnavailable:
        break;
    }
    return QStringLiteral("engineUnavailable");
}

// Searches through backgroundLeaseFailureName, so the two directions cannot drift apart. The match
// is case-sensitive, and an unknown name gives no value.
std::optional<BackgroundLeaseFailure> backgroundLeaseFailureFromName(const QString &name)
{
    for (BackgroundLeaseFailure failure : kLeaseFailures)
        if (backgroundLeaseFailureName(failure) == name)
            return failure;
    return std::nullopt;
}

DownloadPlatformService::DownloadPlatformService(QObject *parent)
    : QObject(parent)
{
    QPointer<DownloadPlatformService> self(this);
    // The destructor does not take the handler back, so a call can still arrive after the service
    // is destroyed; the guarded pointer then leads to an empty reply.
    Messenger::instance().setAppMethodHandler(
        channelName(), [self](QString method, QVariant argument) -> QCoro::Task<QVariant> {
            if (!self)
                return emptyReply();
            return self->handleNativeCall(std::move(method), std::move(argument));
        });
    // No native side queues actions here, so there is nothing pending to drain.
}

DownloadPlatformService::~DownloadPlatformService() = default;

// Methods it does not know get the same empty reply as handled ones, and so does an action without
// text.
QCoro::Task<QVariant> DownloadPlatformService::handleNativeCall(QString method, QVariant argument)
{
    if (method == QLatin1String("downloadAction")) {
        const QString action = textArgument(method, argument);
        if (action.isEmpty())
            co_return QVariant();
        // Queued, so the slots run later from the event loop and not inside the native call. With
        // this as the context, the pending call is dropped if the service is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, action] { emit actionReceived(action); }, Qt::QueuedConnection);
        // Detached, so the reply to the native side does not wait for another round trip in the
        // opposite direction.
        detach(acknowledge(action), "download action acknowledgement");
    } else if (method == QLatin1String("downloadInterrupted")) {
        const QString name = textArgument(method, argument);
        // A failure name that is not in the table raises no signal, but the call is still
        // answered.
        if (const auto failure = backgroundLeaseFailureFromName(name)) {
            const BackgroundLeaseFailure value = *failure;
            QMetaObject::invokeMethod(
                this, [this, value] { emit interrupted(value); }, Qt::QueuedConnection);
        }
    }
    co_return QVariant();
}

QCoro::Task<bool> DownloadPlatformService::hasNotificationPermission()
{
    co_return true;
}

QCoro::Task<QString> DownloadPlatformService::requestNotificationPermission(bool)
{
    co_return QString::fromLatin1("granted");
}

QCoro::Task<void> DownloadPlatformService::writeAt(QString, qint64, QByteArray)
{
    throw UnsupportedOperationError("Random-access writer is Android-only");
    // Never reached, yet it makes the function a coroutine, so the exception comes out where the
    // task is awaited and not at the plain call.
    co_return;
}

QCoro::Task<bool> DownloadPlatformService::preallocate(QString, qint64)
{
    // False tells the caller that no space was set aside; nothing is created or changed on disk.
    co_return false;
}

QCoro::Task<void> DownloadPlatformService::syncFile(QString)
{
    co_return;
}

QCoro::Task<bool> DownloadPlatformService::validateMedia(QString)
{
    co_return true;
}

QCoro::Task<QString> DownloadPlatformService::openWriter(QString path, QString taskId)
{
    const QVariant handle = co_await Messenger::instance().invokeMethod(channelName(),
        QString::fromLatin1("openWriter"), argumentMap("taskId", taskId, "path", path));
    // An empty reply still yields a usable handle: the task id stands in for it, and the later
    // calls send whichever of the two was returned here.
    const QString text = handle.toString();
    co_return text.isEmpty() ? taskId : text;
}

QCoro::Task<void> DownloadPlatformService::write(QByteArray bytes, QString handle, qint64 offset)
{
    co_await callNative(QString::fromLatin1("writeWriter"),
        argumentMap("handle", handle, "offset", offset, "bytes", bytes));
}

QCoro::Task<void> DownloadPlatformService::flush(QString handle)
{
    co_await callNative(QString::fromLatin1("flushWriter"), argumentMap("handle", handle));
}

QCoro::Task<void> DownloadPlatformService::close(QString handle)
{
    co_await callNative(QString::fromLatin1("closeWriter"), argumentMap("handle", handle));
}

// The parameters run destination, handle, source, all of the same type, so a swapped call would
// compile. The native side gets them by key, where their order no longer matters.
QCoro::Task<void> DownloadPlatformService::atomicCommit(
    QString destinationPath, QString handle, QString sourcePath)
{
    co_await callNative(QString::fromLatin1("commitWriter"),
        argumentMap(
            "handle", handle, "sourcePath", sourcePath, "destinationPath", destinationPath));
}

QCoro::Task<bool> DownloadPlatformService::ensureStarted(QString, QString)
{
    co_return true;
}

QCoro::Task<void> DownloadPlatformService::sync(
    bool, bool, QList<DownloadNotificationTask>, QString, QString)
{
    co_return;
}

QCoro::Task<void> DownloadPlatformService::stopForeground()
{
    co_return;
}

QCoro::Task<void> DownloadPlatformService::showCompleted(DownloadNotificationTask)
{
    co_return;
}

// Waits for the native reply and drops its value, while a failure travels on to the caller.
// openWriter does not go through here because it needs the value.
QCoro::Task<void> DownloadPlatformService::callNative(QString method, QVariantMap arguments)
{
    co_await Messenger::instance().invokeMethod(
        channelName(), std::move(method), QVariant(std::move(arguments)));
}

} // namespace zuvo
