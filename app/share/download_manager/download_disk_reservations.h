#pragma once
// The disk space that started transfers still need. A start reserves what its file lacks only
// when the volume holds that beside every other reservation and a margin; progress shrinks a
// reservation and a preallocated file ends it. Space checks and preallocations take one lock in
// turn, so two starts never both count the same free bytes.
#include "core/utils/async_primitives.h"
#include "share/download_manager/platform/download_platform_service.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

namespace zuvo {

class DownloadDiskReservations : public QObject
{
    Q_OBJECT
public:
    // The file system's answer when no volume space is given.
    explicit DownloadDiskReservations(std::shared_ptr<DownloadVolumeSpace> volumeSpace);

    // The disk lock, for work that must not overlap a space check.
    QCoro::Task<AsyncMutex::Guard> lockDisk() { return m_diskLock.lock(); }
    // Under the disk lock: reserves `need` bytes for the task when the volume of `folder` has
    // them beside the others' reservations; false (and no reservation) when it has not.
    QCoro::Task<bool> reserve(QString taskId, QString folder, qint64 need);
    void release(const QString &taskId) { m_reservations.remove(taskId); }
    // A held reservation shrinks to what the transfer still lacks.
    void shrink(const QString &taskId, qint64 remaining);
    // The bytes reserved for the task, -1 when it holds no reservation.
    qint64 reservation(const QString &taskId) const { return m_reservations.value(taskId, -1); }

private:
    std::shared_ptr<DownloadVolumeSpace> m_volumeSpace;
    AsyncMutex m_diskLock;
    QHash<QString, qint64> m_reservations;
};

} // namespace zuvo
