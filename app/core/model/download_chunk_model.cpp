/*
 * Converts one byte range of a download to and from JSON, using the same five keys both ways, and
 * makes updated copies of it.
 */
#include "core/model/download_chunk_model.h"

namespace zuvo {

DownloadChunkModel DownloadChunkModel::fromJson(const Json &json)
{
    json::expectObject(json, "DownloadChunkModel");
    DownloadChunkModel c;
    c.index = json::requireInt(json, "index");
    c.start = json::requireInt(json, "start");
    c.end = json::requireInt(json, "end");
    c.receivedBytes = json::requireInt(json, "receivedBytes");
    const Json *percent = json::member(json, "percent");
    // A whole number such as 1 passes too and is converted to double.
    if (!percent || !percent->is_number())
        throw JsonReadError("\"percent\": expected a number");
    c.percent = percent->get<double>();
    return c;
}

Json DownloadChunkModel::toJson() const
{
    Json out = Json::object();
    out["index"] = index;
    out["start"] = start;
    out["end"] = end;
    out["receivedBytes"] = receivedBytes;
    out["percent"] = percent;
    return out;
}

// An absent argument keeps the current value. The range itself cannot be changed here, and percent
// is not recomputed from the new byte count, so pass both together.
DownloadChunkModel DownloadChunkModel::copyWith(
    std::optional<qint64> newReceivedBytes, std::optional<double> newPercent) const
{
    DownloadChunkModel copy = *this;
    if (newReceivedBytes)
        copy.receivedBytes = *newReceivedBytes;
    if (newPercent)
        copy.percent = *newPercent;
    return copy;
}

} // namespace zuvo
