/*
 * Keeps the last chosen server under one fixed key of its box and reads it back through the
 * settings readers, turning a write that throws into a log line.
 */
#include "share/download_manager/download_links_holder.h"

#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"

#include <QDebug>

namespace zuvo {

std::optional<QString> DownloadLinksHolder::lastServer() const
{
    return SettingsReaders::downloadLastServer();
}

void DownloadLinksHolder::rememberServer(const QString &serverId)
{
    try {
        HiveBoxes::downloadLastServer().put(BoxKey(0u), serverId);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Save last download server failed: ")
                + QString::fromUtf8(error.what());
    }
}

} // namespace zuvo
