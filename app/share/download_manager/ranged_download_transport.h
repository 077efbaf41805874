#pragma once
// Opens one byte range of a remote file as a streamed answer, and reads streamed bodies piece by
// piece.
#include "core/network/http_client.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace zuvo {

class DownloadTransportBackend
{
public:
    virtual ~DownloadTransportBackend() = default;
    // GET of bytes start..end (inclusive); fails unless the answer is 206.
    virtual QCoro::Task<HttpResponse> openRange(QString url, qint64 start, qint64 end,
        std::shared_ptr<CancelToken> cancelToken, std::optional<QString> validator)
        = 0;
};

class RangedDownloadTransport : public DownloadTransportBackend
{
public:
    explicit RangedDownloadTransport(std::shared_ptr<HttpClient> client)
        : m_client(std::move(client))
    { }

    QCoro::Task<HttpResponse> openRange(QString url, qint64 start, qint64 end,
        std::shared_ptr<CancelToken> cancelToken, std::optional<QString> validator) override;

private:
    std::shared_ptr<HttpClient> m_client;
};

// A streamed GET of bytes start..end (to the end of the file without one), in identity encoding.
RequestOptions rangeRequestOptions(qint64 start, std::optional<qint64> end, AcceptedStatus accepted,
    std::shared_ptr<CancelToken> cancelToken);

// The next piece of a streamed body, empty at its end. A body that broke off throws TransportError
// (cancel when the token was cancelled); one silent for idleLimitMs (when above 0) is aborted with
// a receive time-out.
QCoro::Task<QByteArray> readBodyPiece(std::shared_ptr<StreamedBody> reply,
    std::shared_ptr<CancelToken> cancelToken, qint64 idleLimitMs = 0);
// As readBodyPiece, but appends what has arrived, at most up to `capacity` bytes in all, to the
// block the caller keeps alive across the wait: no piece is copied twice. The bytes appended, 0 at
// the body's end or when the block is full.
QCoro::Task<qint64> readBodyInto(std::shared_ptr<StreamedBody> reply,
    std::shared_ptr<CancelToken> cancelToken, qint64 idleLimitMs, QByteArray *block,
    qint64 capacity);

} // namespace zuvo
