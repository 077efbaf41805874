/*
 * Builds the streaming HTTP client for downloads and asks it for a remote file's size and
 * validators. The probe overrides the client's streaming type and long timeouts for its one
 * request, so the client itself stays set up for large bodies.
 */
#include "share/download_manager/download_client.h"

#include "core/network/transport_error.h"

namespace zuvo {

std::shared_ptr<HttpClient> makeDownloadClient(const DownloadClientLimits &limits)
{
    HttpClientOptions options;
    options.connectTimeout = limits.connectTimeout;
    options.sendTimeout = limits.sendTimeout;
    options.receiveTimeout = limits.receiveTimeout;
    options.responseType = ResponseType::stream;
    // Compressed answers would make ranges and lengths refer to other bytes than the file's.
    options.headers.set("Accept-Encoding", "identity");
    options.maxConnectionsPerHost = limits.maxConnectionsPerHost;
    options.streamReadBufferSize = limits.readBufferSize;
    return std::make_shared<HttpClient>(std::move(options));
}

QCoro::Task<RemoteFileMetadata> probeRemoteFile(
    std::shared_ptr<HttpClient> client, QString url, std::chrono::milliseconds timeout)
{
    RequestOptions options;
    options.responseType = ResponseType::plain;
    options.acceptedStatus = AcceptedStatus::any2xx;
    // The hour allowed to a silent body is far too long for a bodiless answer.
    options.connectTimeout = timeout;
    options.sendTimeout = timeout;
    options.receiveTimeout = timeout;
    // The client is held by a shared pointer passed by value, so it outlives this wait even if the
    // caller drops its own.
    const HttpResponse response = co_await client->head(std::move(url), std::move(options));
    const QString length
        = QString::fromLatin1(response.headers.valueOr("content-length")).trimmed();
    bool ok = false;
    const qint64 size = length.toLongLong(&ok, 10);
    // An absent header reads as empty text, which does not parse, so it fails in the same way as
    // "abc", "0" or "-5".
    if (!ok || size <= 0)
        throw DownloadFailure(QString::fromLatin1("missing_size"),
            QString::fromLatin1("The server did not provide the file size."));
    RemoteFileMetadata metadata;
    metadata.size = size;
    // Validators are optional: a missing header leaves the field empty instead of failing the
    // probe.
    if (const auto etag = response.headers.value("etag"))
        metadata.etag = QString::fromLatin1(*etag);
    if (const auto modified = response.headers.value("last-modified"))
        metadata.lastModified = QString::fromLatin1(*modified);
    co_return metadata;
}

} // namespace zuvo
