#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace zuvo {

// The index is the stored byte; the JSON form is the name.
enum class DownloadStatusEnum {
    pending = 0,
    downloading = 1,
    paused = 2,
    completed = 3,
    failed = 4
};

QString downloadStatusName(DownloadStatusEnum status);
// "DownloadStatusEnum." followed by the name.
QString downloadStatusText(DownloadStatusEnum status);
std::optional<DownloadStatusEnum> downloadStatusFromName(const QString &name);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::DownloadStatusEnum)
