/*
 * Turns a progress snapshot into JSON, chunks included, and into a one-line diagnostic text.
 */
#include "core/model/download_progress_model.h"

namespace zuvo {

// Units step by 1024: 1536 gives "1.50 KB". The unit is chosen before rounding, so 1048575 prints
// as "1024.00 KB". Plain bytes are truncated, not rounded.
QString formatByteSize(double n)
{
    constexpr double kb = 1024.0, mb = 1048576.0, gb = 1073741824.0;
    if (n < kb)
        return QString::number(qint64(n)) + QStringLiteral(" B");
    if (n < mb)
        return QString::number(n / kb, 'f', 2) + QStringLiteral(" KB");
    if (n >= gb)
        return QString::number(n / gb, 'f', 2) + QStringLiteral(" GB");
    return QString::number(n / mb, 'f', 2) + QStringLiteral(" MB");
}

Json DownloadProgressModel::toJson() const
{
    Json out = Json::object();
    out["receivedBytes"] = receivedBytes;
    out["percent"] = percent;
    out["speed"] = speed;
    out["writeSpeed"] = writeSpeed;
    Json list = Json::array();
    for (const DownloadChunkModel &chunk : chunks)
        list.push_back(chunk.toJson());
    out["chunks"] = std::move(list);
    return out;
}

QString DownloadProgressModel::textForm() const
{
    // One arg() call fills all places in a single pass, so inserted text is not scanned again. The
    // percentage is truncated: 0.999 shows as 99.
    return QStringLiteral("DownloadProgressModel(received: %1, speed: %2/s, writeSpeed: %3/s, "
                          "percent: %4%, chunks: %5)")
        .arg(formatByteSize(double(receivedBytes)), formatByteSize(speed),
            formatByteSize(writeSpeed), QString::number(qint64(percent * 100)),
            QString::number(chunks.size()));
}

} // namespace zuvo
