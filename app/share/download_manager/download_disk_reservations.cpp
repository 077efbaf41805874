/*
 * Keeps the bytes promised to each task and weighs them against the volume's free space before
 * another promise is made.
 */
#include "share/download_manager/download_disk_reservations.h"

#include <QPointer>
#include <algorithm>

namespace zuvo {

namespace {

constexpr qint64 kReservationMargin = 52428800;

} // namespace

DownloadDiskReservations::DownloadDiskReservations(
    std::shared_ptr<DownloadVolumeSpace> volumeSpace)
    : m_volumeSpace(volumeSpace ? std::move(volumeSpace) : std::make_shared<SystemVolumeSpace>())
{ }

QCoro::Task<bool> DownloadDiskReservations::reserve(QString taskId, QString folder, qint64 need)
{
    QPointer self(this);
    AsyncMutex::Guard disk = co_await m_diskLock.lock();
    if (!self)
        co_return false;
    qint64 others = 0;
    // The task's own earlier promise is left out because the new one replaces it: with 300 held by
    // others and 100 by itself, a need of 50 is weighed as 350 plus the margin.
    for (auto it = m_reservations.cbegin(); it != m_reservations.cend(); ++it)
        if (it.key() != taskId)
            others += it.value();
    // An unknown free space counts as none, so the start is refused.
    const double megabytes = m_volumeSpace->freeMegabytes(folder).value_or(0);
    const qint64 free = qint64(megabytes * 1024 * 1024);
    if (free > others + need + kReservationMargin) {
        m_reservations.insert(taskId, need);
        co_return true;
    }
    m_reservations.remove(taskId);
    co_return false;
}

void DownloadDiskReservations::shrink(const QString &taskId, qint64 remaining)
{
    if (m_reservations.contains(taskId))
        m_reservations[taskId] = std::max<qint64>(0, remaining);
}

} // namespace zuvo
