#pragma once
// Small helpers the transfer engines share: their log line, a failure's text and piece arithmetic.
#include "core/model/download_chunk_model.h"

#include <QCoroTask>
#include <QDebug>
#include <QString>
#include <algorithm>
#include <exception>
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
