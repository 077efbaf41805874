/*
 * Requests one byte range of a file as a stream and turns the body's signals into awaited reads.
 * openRange takes its options from rangeRequestOptions and sends them through the shared client.
 * Both readers first await streamedBodyReady, which ends in one of three ways: bytes are buffered,
 * the body ended cleanly, or it throws. They then read the device without suspending again. The
 * token given to a reader only decides how a failure is named; it stops the request through the
 * request's own options.
 */
#include "share/download_manager/ranged_download_transport.h"

#include "core/network/transport_error.h"

#include <QCoroSignal>
#include <QTimer>
#include <chrono>

namespace zuvo {

namespace {

constexpr qint64 kPieceSize = 64 * 1024;

// Wakes a reader on new bytes or the body's end, whichever comes first.
class BodyWake : public QObject
{
    Q_OBJECT
public:
    // Joins three sources into one signal, so a single await covers them all.
    explicit BodyWake(StreamedBody &body)
    {
        connect(body.device(), &QIODevice::readyRead, this, &BodyWake::woke);
        // A reply that goes with its client's pool never finishes.
        connect(body.device(), &QObject::destroyed, this, &BodyWake::woke);
        body.whenFinished(this, [this] { emit woke(); });
    }

signals:
    void woke();
};

} // namespace

QCoro::Task<HttpResponse> RangedDownloadTransport::openRange(QString url, qint64 start, qint64 end,
    std::shared_ptr<CancelToken> cancelToken, std::optional<QString> validator)
{
    RequestOptions options
        = rangeRequestOptions(start, end, AcceptedStatus::only206, std::move(cancelToken));
    // When the file has changed, a server honouring If-Range answers 200 with the whole new file;
    // only206 makes that a failure, so bytes of two versions are not mixed.
    if (validator)
        options.headers.set("If-Range", validator->toUtf8());
    co_return co_await m_client->get(std::move(url), std::move(options));
}

RequestOptions rangeRequestOptions(qint64 start, std::optional<qint64> end, AcceptedStatus accepted,
    std::shared_ptr<CancelToken> cancelToken)
{
    // Both ends are inclusive: 0 and 1023 give "bytes=0-1023", 1024 bytes; start 1024 without an
    // end gives "bytes=1024-".
    QByteArray range = QByteArray("bytes=") + QByteArray::number(start) + '-';
    if (end)
        range += QByteArray::number(*end);
    RequestOptions options;
    options.headers.set("Range", range);
    // Offsets count the file's own bytes, so a compressed body would not line up with them.
    options.headers.set("Accept-Encoding", "identity");
    options.responseType = ResponseType::stream;
    options.acceptedStatus = accepted;
    options.cancelToken = std::move(cancelToken);
    return options;
}

namespace {

// Waits until the body has bytes to read (true) or has ended cleanly (false).
QCoro::Task<bool> streamedBodyReady(std::shared_ptr<StreamedBody> reply,
    std::shared_ptr<CancelToken> cancelToken, qint64 idleLimitMs)
{
    bool idle = false;
    for (;;) {
        if (!reply->device())
            throw TransportError(TransportErrorKind::cancel, RequestOptions(), std::nullopt,
                QString::fromLatin1("The client was destroyed"));
        // Checked before the end of the reply, so bytes buffered before a failure are still handed
        // out and the error surfaces once they are drained.
        if (reply->device()->bytesAvailable() > 0)
            co_return true;
        if (reply->isFinished()) {
            const WireError error = reply->error();
            if (!error.kind)
                co_return false;
            RequestOptions request;
            request.url = reply->url();
            TransportErrorKind kind = TransportErrorKind::connectionError;
            // Asked first, because a cancelled token would otherwise be reported as a time-out or
            // a connection error.
            if (cancelToken && cancelToken->isCancelled())
                kind = TransportErrorKind::cancel;
            // The client aborts a body that stayed silent past its receive time-out.
            else if (error.kind == TransportErrorKind::cancel || idle)
                kind = TransportErrorKind::receiveTimeout;
            throw TransportError(kind, request, std::nullopt, reply->device()->errorString());
        }
        // Built anew on each pass, so the limit measures silence since the last wake, not the
        // whole wait.
        BodyWake wake(*reply);
        QTimer limit;
        if (idleLimitMs > 0) {
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &wake, &BodyWake::woke);
            limit.start(std::chrono::milliseconds(idleLimitMs));
        }
        co_await qCoro(&wake, &BodyWake::woke);
        // An inactive timer has fired, but bytes may have arrived before this resumed, hence the
        // second look. After the abort the loop goes round, and the finished branch throws the
        // time-out.
        if (idleLimitMs > 0 && !limit.isActive() && reply->device()
            && reply->device()->bytesAvailable() == 0 && !reply->isFinished()) {
            idle = true;
            reply->abort();
        }
    }
}

} // namespace

QCoro::Task<QByteArray> readBodyPiece(std::shared_ptr<StreamedBody> reply,
    std::shared_ptr<CancelToken> cancelToken, qint64 idleLimitMs)
{
    // Named: a task awaited as a temporary inside a condition is destroyed twice by GCC 12.
    QCoro::Task<bool> waiting = streamedBodyReady(reply, cancelToken, idleLimitMs);
    const bool ready = co_await std::move(waiting);
    if (!ready)
        co_return QByteArray();
    co_return reply->device()->read(kPieceSize);
}

QCoro::Task<qint64> readBodyInto(std::shared_ptr<StreamedBody> reply,
    std::shared_ptr<CancelToken> cancelToken, qint64 idleLimitMs, QByteArray *block,
    qint64 capacity)
{
    // Capacity bounds the whole block: with 60000 bytes held and a capacity of 65536, 5536 more
    // fit. The caller must leave the block alone during the wait, as this is measured before it.
    const qint64 room = capacity - block->size();
    if (room <= 0)
        co_return 0;
    QCoro::Task<bool> waiting = streamedBodyReady(reply, cancelToken, idleLimitMs);
    const bool ready = co_await std::move(waiting);
    if (!ready)
        co_return 0;
    const qsizetype before = block->size();
    QIODevice *bytes = reply->device();
    // Grows the block by what has arrived, reads in place, then trims to what was really read; a
    // failed read restores the old length.
    block->resize(before + std::min(room, bytes->bytesAvailable()));
    const qint64 got = bytes->read(block->data() + before, block->size() - before);
    block->resize(before + std::max<qint64>(got, 0));
    co_return std::max<qint64>(got, 0);
}

} // namespace zuvo

#include "ranged_download_transport.moc"
