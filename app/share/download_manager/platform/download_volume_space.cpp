#include "share/download_manager/platform/download_platform_service.h"

#include <QDir>
#include <QStorageInfo>

namespace zuvo {

std::optional<double> SystemVolumeSpace::freeMegabytes(const QString &folder) const
{
#ifdef _WIN32
    Q_UNUSED(folder);
    return std::nullopt;
#else
    // The folder may not exist yet: its nearest existing parent is on the same volume.
    QDir dir(folder);
    while (!dir.exists() && !dir.isRoot())
        if (!dir.cdUp())
            break;
    const QStorageInfo volume(dir.absolutePath());
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    return double(volume.bytesAvailable()) / (1024.0 * 1024.0);
#endif
}

} // namespace zuvo
