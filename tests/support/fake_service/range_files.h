#pragma once
// Mirror files served over loopback for the download engine: ranged GET and HEAD on files by
// path and host, their validators, a per-request plan of faults, pacing, and counters of
// requests and served body bytes.
#include "support/fake_service/fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo::fake {

// The bytes of a served file follow from their offsets and a seed, so files of any size need no
// memory and a changed file (another seed) has other bytes.
QByteArray rangeFileBytes(qint64 offset, qint64 length, quint32 seed = 0);

struct RangeFile
{
    qint64 size = 0;
    // The Accept-Ranges value sent ("bytes", "none", "NONE"); absent sends none.
    std::optional<QByteArray> acceptRanges = QByteArray("bytes");
    // As sent, quotes and weak prefix included: "\"v1\"" or "W/\"v1\"".
    std::optional<QByteArray> etag;
    std::optional<QByteArray> lastModified;
    // HEAD answers carry Content-Length.
    bool headLength = true;
    quint32 seed = 0;
    qint64 paceBytes = 0;
    int paceIntervalMs = 0;
};

enum class RangeFault {
    none,
    wrongContentRange, // the range shifted by one byte
    unknownTotal, // "Content-Range: bytes 0-0/*" over one byte
    oneByteTooMany,
    lengthOneShort, // Content-Length and body one byte short of the range
    shortBody, // the announced length, then the connection drops after `afterBytes`
    okInsteadOfPartial, // 200 with the whole file
    stallAfter, // silent after `afterBytes`
    dropAfter, // closed after `afterBytes`
    status404,
    status503,
};

struct RangeFaultStep
{
    RangeFault fault = RangeFault::none;
    qint64 afterBytes = 0;
};

class RangeFileServer
{
public:
    explicit RangeFileServer(FakeService &service);

    // Serves (or replaces, for a size or ETag change between requests) a file; an empty host
    // serves it on every host.
    void setFile(const QString &path, RangeFile file, const QString &host = {});
    // One step for each of the next requests (HEAD or GET) to the path, in order.
    void planFaults(const QString &path, QList<RangeFaultStep> steps);

    // An empty host sums over every host.
    int requests(const QString &path, const QString &host = {}) const;
    qint64 servedBytes(const QString &path, const QString &host = {}) const;
    // Body bytes of streams opened since the path's file was last set, on every host: a
    // halted transfer's stream that is still draining does not count.
    qint64 servedOfCurrentFile(const QString &path) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    FakeService &m_service;
};

} // namespace zuvo::fake
