#pragma once
// Small helpers the parts of the download manager share: their log line, a failure's text and
// kind, and piece arithmetic.
#include "core/model/download_chunk_model.h"
#include "core/network/transport_error.h"
#include "share/download_manager/download_client.h"

#include <QCoroTask>
#include <QDebug>
#include <QString>
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace zuvo {

inline void downloadLog(const QString &line)
{
    qDebug().noquote() << line;
}

inline QString failureWhat(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

inline qint64 lengthOf(const DownloadChunkModel &chunk)
{
    return chunk.end - chunk.start + 1;
}

// The share of a piece received, 1 for an empty piece.
inline double fractionOf(qint64 received, qint64 length)
{
    return length <= 0 ? 1.0 : std::clamp(double(received) / double(length), 0.0, 1.0);
}

// A piece that lies inside a file of the total size and has received no more than its length;
// anything else comes from a damaged manifest.
inline bool isPossiblePiece(const DownloadChunkModel &piece, qint64 total)
{
    return piece.start >= 0 && piece.end < total && piece.end >= piece.start
        && piece.receivedBytes >= 0 && piece.receivedBytes <= lengthOf(piece);
}

inline qint64 receivedOf(const QList<DownloadChunkModel> &chunks)
{
    qint64 sum = 0;
    for (const DownloadChunkModel &chunk : chunks)
        sum += chunk.receivedBytes;
    return sum;
}

// An entity tag a range may be guarded by: a weak one names no exact bytes.
inline bool isStrongTag(const std::optional<QString> &etag)
{
    return etag && !etag->isEmpty() && !etag->startsWith(QLatin1String("W/"));
}

inline DownloadFailure codedFailure(const char *code, const char *message)
{
    return DownloadFailure(QString::fromLatin1(code), QString::fromLatin1(message));
}

// The status of a refused request (4xx), after which a fresh link may help.
inline std::optional<int> clientErrorStatus(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        if (error.kind == TransportErrorKind::badResponse && error.response
            && error.response->statusCode >= 400 && error.response->statusCode <= 499)
            return error.response->statusCode;
    } catch (...) { }
    return std::nullopt;
}

struct JoinedWorkers
{
    std::exception_ptr firstFailure;
};

// Awaits every worker, even after one failed, so none outlives its transfer; the first failure.
inline QCoro::Task<JoinedWorkers> joinWorkers(std::vector<QCoro::Task<void>> workers)
{
    JoinedWorkers joined;
    for (QCoro::Task<void> &worker : workers) {
        try {
            co_await std::move(worker);
        } catch (...) {
            if (!joined.firstFailure)
                joined.firstFailure = std::current_exception();
        }
    }
    co_return joined;
}

} // namespace zuvo
