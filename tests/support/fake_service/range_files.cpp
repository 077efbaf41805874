/*
 * Serves made-up files over HTTP with byte ranges, and breaks chosen answers on command, so that
 * download code can be tested against a misbehaving server. setFile describes a file and registers
 * one route per path; planFaults queues the faults that the next requests for that path use up in
 * order. The route handler picks the file by host, applies the fault, and streams bytes computed
 * from position and seed. Handlers, body callbacks and the counting methods share one State, which
 * is how tests read what was requested and served.
 */
#include "support/fake_service/range_files.h"

namespace zuvo::fake {

// Held by shared pointer because the route handlers and body callbacks capture it too, so it lives
// as long as the last of them.
struct RangeFileServer::State
{
    struct Counter
    {
        int requests = 0;
        qint64 served = 0;
    };

    QHash<QString, QHash<QString, RangeFile>> files; // path -> host -> file
    // Steps still to come for each path, shared by its hosts.
    QHash<QString, QList<RangeFaultStep>> faults;
    QHash<QString, QHash<QString, Counter>> counters; // path -> host -> counts
    // Each setFile starts a new version of the path; a stream counts toward the version it
    // was opened on, so a stream of an earlier version still draining does not.
    QHash<QString, int> versions;
    QHash<QString, qint64> servedOfVersion; // path -> bytes of streams of the current version
};

// Each byte depends only on its absolute position and the seed, so bytes 10 to 19 made alone equal
// the same slice of the whole file and no content has to be stored.
QByteArray rangeFileBytes(qint64 offset, qint64 length, quint32 seed)
{
    QByteArray out(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i) {
        const quint64 x = quint64(offset + i) * 2654435761u + seed * 40503u;
        out[i] = char((x >> 13) ^ (x >> 5));
    }
    return out;
}

namespace {

// Both ends are inclusive, so the length is last - first + 1.
struct ByteRange
{
    qint64 first = 0;
    qint64 last = 0;
};

// "bytes=a-b" or "bytes=a-"; none when absent or unreadable, first > size for unsatisfiable.
std::optional<ByteRange> parseRange(const QByteArray &header, qint64 size)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes="))
        return std::nullopt;
    // Only the first range of a list is used: "bytes=0-9,20-29" gives 0 to 9.
    const QByteArray rangeText = value.mid(6).split(',').first().trimmed();
    const qsizetype dash = rangeText.indexOf('-');
    // A dash at position 0 is the suffix form, such as "bytes=-500". It counts as unreadable here,
    // and the caller then answers with the whole file.
    if (dash <= 0)
        return std::nullopt;
    bool ok = false;
    ByteRange range;
    range.first = rangeText.left(dash).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // For a 100-byte file "bytes=90-" and "bytes=90-500" both give 90 to 99, as an open or too
    // large end stops at the last byte.
    range.last = size - 1;
    if (dash + 1 < rangeText.size()) {
        range.last = qMin(size - 1, rangeText.mid(dash + 1).toLongLong(&ok));
        if (!ok)
            return std::nullopt;
    }
    return range;
}

QByteArray contentRange(qint64 first, qint64 last, qint64 size)
{
    return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
        + QByteArray::number(size);
}

} // namespace

RangeFileServer::RangeFileServer(FakeService &service)
    : m_state(std::make_shared<State>())
    , m_service(service)
{ }

// Versions belong to the path, not the host: replacing the file of one host also restarts
// servedOfCurrentFile for the others. The totals behind requests and servedBytes carry on.
void RangeFileServer::setFile(const QString &path, RangeFile file, const QString &host)
{
    // Must be read before the next line, because operator[] creates the entry and a new path would
    // then look known and get no route.
    const bool known = m_state->files.contains(path);
    m_state->files[path][host.toLower()] = file;
    ++m_state->versions[path];
    m_state->servedOfVersion[path] = 0;
    if (known)
        return;
    // The handler looks the file up in the state at each request, so one route per path is enough
    // and later setFile calls take effect through it.
    std::shared_ptr<State> state = m_state;
    m_service.route("GET", path, [state, path](const FakeRequest &request) -> FakeResponse {
        const QString host = request.host();
        State::Counter &counter = state->counters[path][host];
        // Counted before an answer is chosen, so requests that end in 404, 503 or 416 count as
        // well.
        ++counter.requests;
        const QHash<QString, RangeFile> &byHost = state->files[path];
        if (!byHost.contains(host) && !byHost.contains(QString()))
            return FakeResponse::empty(404, "Not Found");
        // The host's own file wins; the one set under the empty host name stands in for hosts
        // without their own.
        const RangeFile file = byHost.value(host, byHost.value(QString()));
        RangeFaultStep step;
        QList<RangeFaultStep> &plan = state->faults[path];
        // A HEAD request uses up a step as well, while one for a host without a file has already
        // returned and leaves the plan as it was.
        if (!plan.isEmpty())
            step = plan.takeFirst();
        if (step.fault == RangeFault::status404)
            return FakeResponse::empty(404, "Not Found");
        if (step.fault == RangeFault::status503)
            return FakeResponse::empty(503, "Service Unavailable");

        FakeResponse response;
        if (file.acceptRanges)
            response.withHeader("Accept-Ranges", *file.acceptRanges);
        if (file.etag)
            response.withHeader("ETag", *file.etag);
        if (file.lastModified)
            response.withHeader("Last-Modified", *file.lastModified);
        // The stream yields no bytes, but streamSize still states the size of the file.
        if (request.method == "HEAD") {
            response.status = 200;
            response.reason = "OK";
            response.stream = [](qint64, qint64) { return QByteArray(); };
            response.streamSize = file.size;
            if (!file.headLength)
                response.contentLength = QByteArray();
            return response;
        }

        qint64 first = 0;
        qint64 last = file.size - 1;
        bool partial = false;
        if (const auto range = parseRange(request.header("Range"), file.size)) {
            const QByteArray ifRange = request.header("If-Range");
            // If-Range is compared as exact text with either validator, and a request without it
            // counts as matching.
            const bool validatorMatches = ifRange.isEmpty() || (file.etag && ifRange == *file.etag)
                || (file.lastModified && ifRange == *file.lastModified);
            if (range->first >= file.size || range->last < range->first) {
                response.status = 416;
                response.reason = "Range Not Satisfiable";
                response.withHeader("Content-Range", "bytes */" + QByteArray::number(file.size));
                return response;
            }
            // A changed file answers a conditional range with the whole new file.
            if (validatorMatches && step.fault != RangeFault::okInsteadOfPartial) {
                first = range->first;
                last = range->last;
                partial = true;
            }
        }
        response.status = partial ? 206 : 200;
        response.reason = partial ? "Partial Content" : "OK";
        qint64 length = last - first + 1;
        if (partial) {
            // For bytes 10 to 19 of 100 this is "bytes 10-19/100". wrongContentRange turns it into
            // "bytes 11-20/100" while the body still starts at byte 10.
            QByteArray rangeHeader = contentRange(first, last, file.size);
            if (step.fault == RangeFault::wrongContentRange)
                rangeHeader = contentRange(first + 1, last + 1, file.size);
            else if (step.fault == RangeFault::unknownTotal) {
                rangeHeader = "bytes 0-0/*";
                length = 1;
            }
            response.withHeader("Content-Range", rangeHeader);
        }
        // The length changes only after Content-Range is built, so a request for bytes 10 to 19
        // still announces that range while streamSize becomes 11 or 9.
        if (step.fault == RangeFault::oneByteTooMany)
            ++length;
        else if (step.fault == RangeFault::lengthOneShort)
            --length;
        else if (step.fault == RangeFault::shortBody || step.fault == RangeFault::dropAfter)
            response.cutAfter = step.afterBytes;
        else if (step.fault == RangeFault::stallAfter) {
            response.cutAfter = step.afterBytes;
            response.afterCut = FakeResponse::Action::stall;
        }
        const quint32 seed = file.seed;
        // offset counts from the start of this body, so first is added to reach the position in
        // the file. The seed is a copy, so a running stream keeps its content when setFile
        // replaces the file.
        response.stream = [first, seed](qint64 offset, qint64 n) {
            return rangeFileBytes(first + offset, n, seed);
        };
        response.streamSize = length;
        response.paceBytes = file.paceBytes;
        response.paceIntervalMs = file.paceIntervalMs;
        // Remembered now and compared as bytes go out, so once setFile raises the version this
        // stream adds only to the per-host total.
        const int version = state->versions.value(path);
        response.onBodyBytes = [state, path, host, version](qint64 n) {
            state->counters[path][host].served += n;
            if (state->versions.value(path) == version)
                state->servedOfVersion[path] += n;
        };
        return response;
    });
}

// Replaces whatever is left of an earlier plan instead of adding to it.
void RangeFileServer::planFaults(const QString &path, QList<RangeFaultStep> steps)
{
    m_state->faults[path] = std::move(steps);
}

qint64 RangeFileServer::servedOfCurrentFile(const QString &path) const
{
    return m_state->servedOfVersion.value(path);
}

// An empty host sums over all hosts, and a path never requested gives 0.
int RangeFileServer::requests(const QString &path, const QString &host) const
{
    int total = 0;
    const auto counters = m_state->counters.value(path);
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        if (host.isEmpty() || it.key() == host.toLower())
            total += it.value().requests;
    return total;
}

// Covers the streams of earlier versions too, unlike servedOfCurrentFile.
qint64 RangeFileServer::servedBytes(const QString &path, const QString &host) const
{
    qint64 total = 0;
    const auto counters = m_state->counters.value(path);
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        if (host.isEmpty() || it.key() == host.toLower())
            total += it.value().served;
    return total;
}

} // namespace zuvo::fake
