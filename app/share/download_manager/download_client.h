#pragma once
// The download manager's own HTTP client for the mirror hosts: no base address, no cache, no
// interceptors, streamed answers, and identity encoding so byte ranges mean file offsets.
#include "core/network/http_client.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace zuvo {

struct DownloadClientLimits
{
    std::chrono::milliseconds connectTimeout { 60000 };
    std::chrono::milliseconds sendTimeout { 60000 };
    // A streamed body may pause this long.
    std::chrono::milliseconds receiveTimeout { 3600000 };
    // The longest wait for the answer to a HEAD probe.
    std::chrono::milliseconds probeTimeout { 60000 };
    int maxConnectionsPerHost = 80;
    // Bytes a streamed body buffers ahead of its reader.
    qint64 readBufferSize = 1 << 20;
};

std::shared_ptr<HttpClient> makeDownloadClient(const DownloadClientLimits &limits = {});

// A coded failure of the download manager and its transfers, kept as a task's last error.
class DownloadFailure : public std::runtime_error
{
public:
    DownloadFailure(QString code, QString message)
        : std::runtime_error(message.toStdString())
        , code(std::move(code))
        , message(std::move(message))
    { }

    QString code;
    QString message;
};

// What a HEAD probe learnt about a remote file.
struct RemoteFileMetadata
{
    qint64 size = 0; // above 0
    std::optional<QString> etag;
    std::optional<QString> lastModified;

    bool operator==(const RemoteFileMetadata &) const = default;
};

// Size and validators of the file at the url, by a HEAD request on the download client. Fails with
// DownloadFailure "missing_size" when no positive decimal "content-length" came, and with the
// client's TransportError otherwise.
QCoro::Task<RemoteFileMetadata> probeRemoteFile(
    std::shared_ptr<HttpClient> client, QString url, std::chrono::milliseconds timeout);

} // namespace zuvo
