#pragma once

#include "core/utils/json_read.h"

#include <QMetaType>

#include <optional>

namespace zuvo {

// One byte range of a download.
struct DownloadChunkModel
{
    qint64 index = 0;
    qint64 start = 0;
    qint64 end = 0; // last byte offset, inclusive
    qint64 receivedBytes = 0;
    double percent = 0;

    // Strict: the four counters must be JSON integers, "percent" any number (JsonReadError).
    static DownloadChunkModel fromJson(const Json &json);
    Json toJson() const;
    DownloadChunkModel copyWith(
        std::optional<qint64> receivedBytes, std::optional<double> percent = std::nullopt) const;

    bool operator==(const DownloadChunkModel &) const = default;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::DownloadChunkModel)
