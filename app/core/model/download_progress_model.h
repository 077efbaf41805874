#pragma once

#include "core/model/download_chunk_model.h"
#include "core/utils/json_read.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace zuvo {

struct DownloadProgressModel
{
    qint64 receivedBytes = 0;
    double percent = 0; // fraction done, 0..1
    double speed = 0;
    double writeSpeed = 0;
    QList<DownloadChunkModel> chunks {};

    Json toJson() const;
    // Diagnostics: bytes and speeds as byte sizes, the whole percentage, the chunk count.
    QString textForm() const;

    bool operator==(const DownloadProgressModel &) const = default;
};

// Byte sizes for diagnostics: "512 B", "1.50 KB", "2.00 MB", "1.00 GB".
QString formatByteSize(double bytes);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::DownloadProgressModel)
