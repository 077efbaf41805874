#pragma once
#include <QString>

namespace zuvo {

// The result of probing one mirror for a file.
struct ServerCheckModel
{
    // The mirror label.
    QString host;
    // Latency in milliseconds.
    qint64 ping = 0;
    // Size of the probed file in bytes.
    qint64 size = 0;

    bool operator==(const ServerCheckModel &) const = default;
};

} // namespace zuvo
