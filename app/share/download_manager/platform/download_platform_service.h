#pragma once
// The download manager's one link to the operating system's download facilities, over the
// channel "zuvo/download_platform". Where no native side answers the channel (this desktop build),
// the service answers everything but the writer calls itself.
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace zuvo {

// Why the background lease ended, as the native side names them.
enum class BackgroundLeaseFailure { startRejected, timeout, quotaExhausted, engineUnavailable };
QString backgroundLeaseFailureName(BackgroundLeaseFailure failure);
std::optional<BackgroundLeaseFailure> backgroundLeaseFailureFromName(const QString &name);

// What the platform offers; every flag is false on the desktop.
struct DownloadPlatformCapabilities
{
    bool backgroundExecution = false;
    bool notificationPermission = false;
    bool atomicCommit = false;
    // Writing at random offsets into a preallocated file; decides the storage mode of a transfer.
    bool preallocatedRandomAccessWriter = false;
    // A finished file must pass validateMedia before it is accepted.
    bool mediaValidation = false;

    bool operator==(const DownloadPlatformCapabilities &) const = default;
};

// What the background lease is told about one task.
struct DownloadNotificationTask
{
    static constexpr qint64 kNoNotificationId = 4199;

    QString taskId;
    qint64 notificationId = kNoNotificationId;
    QString fileName;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0;
    bool downloading = false;
    bool pausedOrFailed = false;

    bool operator==(const DownloadNotificationTask &) const = default;
};

// An operation this platform does not have.
class UnsupportedOperationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file of the download store could not be read, written, resized or moved.
class DownloadFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The free space of the volume that holds a download folder.
class DownloadVolumeSpace
{
public:
    virtual ~DownloadVolumeSpace() = default;
    // Megabytes, or none where the platform cannot tell.
    virtual std::optional<double> freeMegabytes(const QString &folder) const = 0;
};

// Asks the file system; none on Windows, which has no query behind this service.
class SystemVolumeSpace : public DownloadVolumeSpace
{
public:
    std::optional<double> freeMegabytes(const QString &folder) const override;
};

// Notification permission for background downloads.
class DownloadPlatform
{
public:
    virtual ~DownloadPlatform() = default;
    virtual QCoro::Task<bool> hasNotificationPermission() = 0;
    virtual QCoro::Task<QString> requestNotificationPermission(bool force = false) = 0;
};

// A random-access file writer with an atomic commit, preallocation, durable sync and media
// validation. Writer calls pass native failures (ChannelError) on unchanged.
class DownloadFileStore
{
public:
    virtual ~DownloadFileStore() = default;
    virtual QCoro::Task<void> writeAt(QString path, qint64 offset, QByteArray bytes) = 0;
    virtual QCoro::Task<bool> preallocate(QString path, qint64 size) = 0;
    virtual QCoro::Task<void> syncFile(QString path) = 0;
    virtual QCoro::Task<bool> validateMedia(QString path) = 0;
    // The writer handle; the given id when the native side names none.
    virtual QCoro::Task<QString> openWriter(QString path, QString taskId) = 0;
    virtual QCoro::Task<void> write(QByteArray bytes, QString handle, qint64 offset) = 0;
    virtual QCoro::Task<void> flush(QString handle) = 0;
    virtual QCoro::Task<void> close(QString handle) = 0;
    virtual QCoro::Task<void> atomicCommit(
        QString destinationPath, QString handle, QString sourcePath)
        = 0;
};

// Keeps downloads alive in the background with a progress notification.
class BackgroundExecutionLease
{
public:
    virtual ~BackgroundExecutionLease() = default;
    virtual QCoro::Task<bool> ensureStarted(QString notificationText, QString title) = 0;
    virtual QCoro::Task<void> sync(bool anyDownloading, bool anyPausedOrFailed,
        QList<DownloadNotificationTask> tasks, QString text, QString title)
        = 0;
    virtual QCoro::Task<void> stopForeground() = 0;
    virtual QCoro::Task<void> showCompleted(DownloadNotificationTask task) = 0;
};

class DownloadPlatformService : public QObject,
                                public DownloadPlatform,
                                public DownloadFileStore,
                                public BackgroundExecutionLease
{
    Q_OBJECT
public:
    static const char *const kChannel;

    // Installs the handler of native calls on the channel, replacing any earlier one.
    explicit DownloadPlatformService(QObject *parent = nullptr);
    ~DownloadPlatformService() override;

    DownloadPlatformCapabilities capabilities() const { return {}; }

    QCoro::Task<bool> hasNotificationPermission() override;
    QCoro::Task<QString> requestNotificationPermission(bool force = false) override;

    QCoro::Task<void> writeAt(QString path, qint64 offset, QByteArray bytes) override;
    QCoro::Task<bool> preallocate(QString path, qint64 size) override;
    QCoro::Task<void> syncFile(QString path) override;
    QCoro::Task<bool> validateMedia(QString path) override;
    QCoro::Task<QString> openWriter(QString path, QString taskId) override;
    QCoro::Task<void> write(QByteArray bytes, QString handle, qint64 offset) override;
    QCoro::Task<void> flush(QString handle) override;
    QCoro::Task<void> close(QString handle) override;
    QCoro::Task<void> atomicCommit(
        QString destinationPath, QString handle, QString sourcePath) override;

    QCoro::Task<bool> ensureStarted(QString notificationText, QString title) override;
    QCoro::Task<void> sync(bool anyDownloading, bool anyPausedOrFailed,
        QList<DownloadNotificationTask> tasks, QString text, QString title) override;
    QCoro::Task<void> stopForeground() override;
    QCoro::Task<void> showCompleted(DownloadNotificationTask task) override;

    // A native call to the application; public for the channel's handler.
    QCoro::Task<QVariant> handleNativeCall(QString method, QVariant argument);

signals:
    // Delivered on a later turn of the event loop than the native call.
    void actionReceived(const QString &action);
    void interrupted(zuvo::BackgroundLeaseFailure failure);

private:
    QCoro::Task<void> callNative(QString method, QVariantMap arguments);
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::BackgroundLeaseFailure)
