/*
 * Parses HTTP requests from raw sockets, picks a handler by method, host and path, and writes its
 * answer, with faults such as silence, drops, delays, cuts and pacing. Bytes collect in m_buffers
 * per socket, process() takes complete requests off one by one, dispatch() finds the handler, and
 * write() sends the answer or leaves its body to a BodyPump. An answer that is not finished at
 * once marks the socket in m_delayed or m_busy, and process() resumes when it ends. There are no
 * locks, so the service must be used from the thread it lives on.
 */
#include "support/fake_service/fake_service.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace zuvo::fake {

namespace {

bool sameName(const QByteArray &a, QByteArrayView b)
{
    return QByteArrayView(a).compare(b, Qt::CaseInsensitive) == 0;
}

// The C locale keeps day and month names English on any machine; GMT is fixed text, so the time
// has to be in UTC first.
QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Parses a chunked body starting at offset; returns the decoded body and the bytes consumed, or
// nothing while it is incomplete.
std::optional<std::pair<QByteArray, qsizetype>> parseChunked(
    const QByteArray &buffer, qsizetype offset)
{
    // Parsed anew from offset each time more bytes arrive, as nothing is kept between calls.
    // "5\r\nhello\r\n0\r\n\r\n" gives "hello" and 15 bytes consumed.
    QByteArray body;
    qsizetype pos = offset;
    while (true) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size
            = buffer.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        // -1 tells process() that the size line is no number and the connection must go, while an
        // empty result means wait for more.
        if (!ok)
            return std::pair<QByteArray, qsizetype> { body, -1 };
        pos = lineEnd + 2;
        if (size == 0) {
            // Skip trailers up to the empty line.
            while (true) {
                const qsizetype end = buffer.indexOf("\r\n", pos);
                if (end < 0)
                    return std::nullopt;
                const bool empty = end == pos;
                pos = end + 2;
                if (empty)
                    return std::pair<QByteArray, qsizetype> { body, pos - offset };
            }
        }
        if (buffer.size() < pos + size + 2)
            return std::nullopt;
        body += buffer.mid(pos, size);
        pos += size + 2;
    }
}

} // namespace

QByteArray FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (sameName(key, name))
            return value;
    return {};
}

// "API.demo:8080" gives "api.demo". A value ending in "]" is a bare IPv6 address, whose last colon
// does not start a port.
QString FakeRequest::host() const
{
    QString value = QString::fromLatin1(header("Host")).trimmed().toLower();
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !value.endsWith(QLatin1Char(']')))
        value.truncate(colon);
    return value;
}

QJsonObject FakeRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

// A value that is neither array nor object is sent as {}, since toObject() gives an empty object
// for it.
FakeResponse FakeResponse::json(const QJsonValue &value, int status, QByteArray reason)
{
    QByteArray body;
    if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return raw(body, "application/json", status, std::move(reason));
}

FakeResponse FakeResponse::raw(
    QByteArray body, QByteArray contentType, int status, QByteArray reason)
{
    FakeResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.body = std::move(body);
    if (!contentType.isEmpty())
        response.headers.append({ "Content-Type", contentType });
    return response;
}

FakeResponse FakeResponse::error(int status, QByteArray reason, const QJsonObject &fields)
{
    return json(fields, status, std::move(reason));
}

FakeResponse FakeResponse::empty(int status, QByteArray reason)
{
    return raw({}, {}, status, std::move(reason));
}

FakeResponse FakeResponse::stall()
{
    FakeResponse response;
    response.action = Action::stall;
    return response;
}

FakeResponse FakeResponse::drop()
{
    FakeResponse response;
    response.action = Action::drop;
    return response;
}

namespace {

// A ranged answer of `total` bytes read through `read(offset, length)` as the socket drains.
FakeResponse rangedAnswer(const FakeRequest &request, qint64 total,
    std::function<QByteArray(qint64 offset, qint64 length)> read, QByteArray contentType)
{
    const QByteArray range = request.header("Range").trimmed();
    qint64 first = 0;
    qint64 last = total - 1;
    const bool ranged = range.startsWith("bytes=");
    if (ranged) {
        const QByteArray rangeSet = range.mid(6).split(',').first().trimmed();
        const qsizetype dash = rangeSet.indexOf('-');
        bool ok = dash >= 0;
        first = -1;
        if (ok && dash == 0) {
            // "bytes=-500" of 2000 bytes means the last 500: first is 1500 and last stays 1999. A
            // suffix longer than the content starts at 0.
            const qint64 suffix = rangeSet.mid(1).toLongLong(&ok);
            first = qMax<qint64>(0, total - suffix);
        } else if (ok) {
            first = rangeSet.left(dash).toLongLong(&ok);
            // An open end such as "100-" keeps the last byte, and an end past the content is cut
            // to it.
            if (ok && dash + 1 < rangeSet.size())
                last = qMin<qint64>(total - 1, rangeSet.mid(dash + 1).toLongLong(&ok));
        }
        // Also catches empty content, where first 0 already equals total. The 416 answer tells the
        // real size.
        if (!ok || first < 0 || first >= total || last < first) {
            FakeResponse response = FakeResponse::empty(416, "Range Not Satisfiable");
            response.withHeader("Content-Range", "bytes */" + QByteArray::number(total));
            return response;
        }
    }
    FakeResponse response = ranged
        ? FakeResponse::raw({}, std::move(contentType), 206, "Partial Content")
        : FakeResponse::raw({}, std::move(contentType));
    response.withHeader("Accept-Ranges", "bytes");
    if (ranged)
        response.withHeader("Content-Range",
            "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                + QByteArray::number(total));
    // The pump counts from 0 within the answer, so the range's start is added here.
    response.stream = [read = std::move(read), first](qint64 offset, qint64 length) {
        return read(first + offset, length);
    };
    response.streamSize = last - first + 1;
    return response;
}

} // namespace

FakeResponse FakeResponse::file(
    const FakeRequest &request, const QByteArray &bytes, QByteArray contentType)
{
    // The lambda's QByteArray shares the data and keeps it alive until the last copy of the
    // response is gone.
    return rangedAnswer(
        request, bytes.size(),
        [bytes](qint64 offset, qint64 length) { return bytes.mid(offset, length); },
        std::move(contentType));
}

FakeResponse FakeResponse::diskFile(
    const FakeRequest &request, const QString &path, QByteArray contentType)
{
    // Shared because the response and its stream function get copied, which a QFile cannot be; the
    // file closes with the last copy.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return empty(404, "Not Found");
    return rangedAnswer(
        request, file->size(),
        [file](qint64 offset, qint64 length) {
            return file->seek(offset) ? file->read(length) : QByteArray();
        },
        std::move(contentType));
}

FakeService::FakeService(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
}

FakeService::~FakeService()
{
    stop();
}

bool FakeService::start(quint16 port, const QHostAddress &address)
{
    return m_server->listen(address, port);
}

void FakeService::stop()
{
    m_server->close();
    // A copy of the keys, because abort() emits disconnected, whose handler removes the socket
    // from m_buffers during the loop.
    const auto sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets)
        socket->abort();
    // Stalled sockets have left m_buffers and need a pass of their own; those already deleted are
    // null here.
    for (const auto &socket : std::as_const(m_stalled))
        if (socket)
            socket->abort();
    m_stalled.clear();
}

int FakeService::openStalledConnections() const
{
    int open = 0;
    for (const auto &socket : m_stalled)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

// With port 0 given to start() the system picks one, so this has a meaning only after start()
// succeeded.
quint16 FakeService::port() const
{
    return m_server->serverPort();
}

QUrl FakeService::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

// Turns the pattern into an anchored regular expression: "/lists/refresh/{name}" becomes
// "^/lists/refresh/([^/]+)$" with the parameter "name". Names are listed in the order of their
// groups, as dispatch() pairs name i with group i + 1.
void FakeService::route(
    const QByteArray &method, const QString &pattern, FakeHandler handler, const QString &host)
{
    Route route;
    route.method = method.toUpper();
    route.host = host.toLower();
    route.handler = std::move(handler);
    QString regex = QStringLiteral("^");
    const QStringList segments = pattern.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &segment = segments.at(i);
        if (i > 0)
            regex += QLatin1Char('/');
        // A star is special only as the last segment, where it takes the rest of the path, slashes
        // and emptiness included.
        if (segment == QLatin1String("*") && i == segments.size() - 1) {
            regex += QStringLiteral("(.*)");
            route.names.append(QStringLiteral("*"));
        } else if (segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'))) {
            regex += QStringLiteral("([^/]+)");
            route.names.append(segment.mid(1, segment.size() - 2));
        } else {
            regex += QRegularExpression::escape(segment);
        }
    }
    regex += QLatin1Char('$');
    route.pattern = QRegularExpression(regex);
    m_routes.append(std::move(route));
}

// Requests are kept with an upper-case method and a decoded path without query, so the arguments
// must have that form.
int FakeService::count(const QByteArray &method, const QString &path) const
{
    int hits = 0;
    for (const FakeRequest &request : m_requests)
        if (request.method == method && request.path == path)
            ++hits;
    return hits;
}

void FakeService::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { process(socket); });
        // The socket is still emitting here, so it is deleted later; the QPointers held elsewhere
        // turn null then.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_busy.remove(socket);
            m_delayed.remove(socket);
            socket->deleteLater();
        });
    }
}

// Answers the buffered requests of a socket in order, until one is incomplete or its answer takes
// time. Runs on new data, after a delay and after a pumped body; a socket that was stalled, closed
// or handed over has no buffer and is left alone.
void FakeService::process(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    if (m_busy.contains(socket)) {
        // An answer is still being written; its end comes back here.
        it->append(socket->readAll());
        return;
    }
    it->append(socket->readAll());
    // Bytes that arrive during a delay only wait; the timer calls process() again.
    if (m_delayed.contains(socket))
        return;
    while (true) {
        QByteArray &buffer = m_buffers[socket];
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() < 3) {
            socket->abort();
            return;
        }
        FakeRequest request;
        request.method = requestLine.at(0).toUpper();
        request.target = requestLine.at(1);
        const bool http10 = requestLine.at(2).trimmed() == "HTTP/1.0";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append(
                    { line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        // The target is only a path, so a made-up origin lets QUrl split it. Routes match the
        // decoded path.
        const QUrl url = QUrl::fromEncoded("http://local" + request.target);
        request.path = url.path(QUrl::FullyDecoded);
        request.query = QUrlQuery(url);

        const qsizetype bodyStart = headEnd + 4;
        qsizetype consumed = bodyStart;
        // An incomplete body returns with the buffer untouched, and the head is parsed again when
        // more arrives.
        if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
            const auto chunked = parseChunked(buffer, bodyStart);
            if (!chunked)
                return;
            if (chunked->second < 0) {
                socket->abort();
                return;
            }
            request.body = chunked->first;
            consumed = bodyStart + chunked->second;
        } else {
            const qsizetype length = request.header("Content-Length").trimmed().toLongLong();
            if (buffer.size() < bodyStart + length)
                return;
            request.body = buffer.mid(bodyStart, length);
            consumed = bodyStart + length;
        }

        if (request.header("Upgrade").toLower() == "websocket" && m_upgradeHandler) {
            // The handler gets all bytes read so far, head included, as the socket no longer holds
            // them. They are copied first because removing the entry ends the life of buffer.
            const QByteArray raw = buffer;
            m_buffers.remove(socket);
            // Cuts all of the service's connections to the socket, the deleting one too, so a
            // handler that returns true has to look after it.
            disconnect(socket, nullptr, this, nullptr);
            if (!m_upgradeHandler(socket, request, raw))
                socket->abort();
            return;
        }
        buffer.remove(0, consumed);

        const QByteArray connectionHeader = request.header("Connection").toLower();
        // HTTP/1.0 closes unless keep-alive is asked for; other versions stay open unless close
        // is.
        const bool keepAlive = http10 ? connectionHeader.contains("keep-alive")
                                      : !connectionHeader.contains("close");
        FakeResponse response = switchedOrDispatched(request);
        // Recorded after dispatch so that the kept request carries its route parameters. Stalled
        // and dropped requests are recorded too.
        m_requests.append(request);
        if (m_answerObserver)
            m_answerObserver(request, response);
        switch (response.action) {
        case FakeResponse::Action::stall:
            // Keep the socket open and silent; nothing after this request is answered.
            m_buffers.remove(socket);
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            m_stalled.append(socket);
            return;
        case FakeResponse::Action::drop:
            m_buffers.remove(socket);
            socket->abort();
            return;
        case FakeResponse::Action::respond:
            break;
        }
        if (response.delayMs > 0) {
            m_delayed.insert(socket);
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(response.delayMs, this, [this, guard, request, response, keepAlive] {
                if (!guard)
                    return;
                m_delayed.remove(guard.data());
                // True means a pump sends the body and does the closing or resuming itself.
                if (write(guard, request, response, keepAlive))
                    return;
                if (!keepAlive) {
                    m_buffers.remove(guard.data());
                    guard->disconnectFromHost();
                    return;
                }
                process(guard.data());
            });
            return;
        }
        if (write(socket, request, response, keepAlive))
            return;
        if (!keepAlive) {
            // Dropping the buffer first makes later bytes go unanswered, while
            // disconnectFromHost() still sends what is queued.
            m_buffers.remove(socket);
            socket->disconnectFromHost();
            return;
        }
    }
}

FakeResponse FakeService::dispatch(FakeRequest &request) const
{
    const QString host = request.host();
    const Route *generic = nullptr;
    QRegularExpressionMatch genericMatch;
    // Walks backwards so that the route added last wins. A route bound to the host beats a general
    // one whatever their order, so the first general match is only remembered until the walk ends.
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        const Route &route = *it;
        const bool methodMatches = route.method == "*" || route.method == request.method
            || (request.method == "HEAD" && route.method == "GET");
        if (!methodMatches)
            continue;
        if (!route.host.isEmpty() && route.host != host)
            continue;
        const QRegularExpressionMatch match = route.pattern.match(request.path);
        if (!match.hasMatch())
            continue;
        if (!route.host.isEmpty()) {
            for (qsizetype i = 0; i < route.names.size(); ++i)
                request.params.insert(route.names.at(i), match.captured(i + 1));
            return route.handler(request);
        }
        if (!generic) {
            generic = &route;
            genericMatch = match;
        }
    }
    if (!generic)
        return FakeResponse::error(404, "Not Found", { { "detail", "Not found." } });
    for (qsizetype i = 0; i < generic->names.size(); ++i)
        request.params.insert(generic->names.at(i), genericMatch.captured(i + 1));
    return generic->handler(request);
}

FakeResponse FakeService::switchedOrDispatched(FakeRequest &request) const
{
    const auto under = [&request](const QString &prefix) { return request.path.startsWith(prefix); };
    // Silence comes first, and the handler does not run. An error prefix replaces the handler as
    // well, but its answer can still be delayed.
    if (std::any_of(m_silentPrefixes.cbegin(), m_silentPrefixes.cend(), under))
        return FakeResponse::stall();
    FakeResponse response
        = std::any_of(m_serverErrorPrefixes.cbegin(), m_serverErrorPrefixes.cend(), under)
        ? FakeResponse::error(500, "Internal Server Error",
            QJsonObject { { "detail", "A server error occurred." } })
        : dispatch(request);
    // Delays add up: 100 for "/api" and 50 for "/api/v1" make a request under both wait 150 ms
    // longer.
    for (const auto &[prefix, delayMs] : m_delayedPrefixes)
        if (under(prefix))
            response.delayMs += delayMs;
    return response;
}

// Returns true when a pump has taken over the body, and false when the whole answer is queued and
// the caller may go on to the next request.
bool FakeService::write(
    QTcpSocket *socket, const FakeRequest &request, const FakeResponse &response, bool keepAlive)
{
    const bool bodyless = response.status == 204 || response.status == 304
        || (response.status >= 100 && response.status < 200);
    const bool streamed = bool(response.stream) || response.cutAfter || response.paceBytes > 0
        || bool(response.onBodyBytes);
    const qint64 bodySize = response.stream ? response.streamSize : response.body.size();
    QByteArray out
        = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    bool hasDate = false;
    for (const auto &[name, value] : response.headers) {
        hasDate = hasDate || sameName(name, "Date");
        out += name + ": " + value + "\r\n";
    }
    if (!hasDate)
        out += "Date: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n";
    if (!bodyless) {
        // chunked comes before a set contentLength. An empty contentLength leaves the header out,
        // and another is sent as given even when it differs from the body's size. HEAD keeps the
        // length that GET would send.
        if (response.chunked)
            out += "Transfer-Encoding: chunked\r\n";
        else if (!response.contentLength)
            out += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
        else if (!response.contentLength->isEmpty())
            out += "Content-Length: " + *response.contentLength + "\r\n";
    }
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    const bool sendsBody = !bodyless && request.method != "HEAD";
    if (sendsBody && streamed && !response.chunked) {
        socket->write(out);
        pumpBody(socket, response, keepAlive);
        return true;
    }
    if (sendsBody) {
        if (response.chunked) {
            // An empty chunk would read as the end mark, so an empty body sends the end mark
            // alone. Sizes are hexadecimal: 26 bytes are announced as 1a.
            if (!response.body.isEmpty())
                out += QByteArray::number(response.body.size(), 16) + "\r\n" + response.body
                    + "\r\n";
            out += "0\r\n\r\n";
        } else {
            out += response.body;
        }
    }
    socket->write(out);
    return false;
}

namespace {

// Writes a body while the socket drains (so the served count is what the peer could take), at
// a set pace, up to an optional cut.
class BodyPump : public QObject
{
public:
    // As a child of the socket the pump goes with it, and its timer and callback do not run
    // afterwards.
    BodyPump(QTcpSocket *socket, FakeResponse response, std::function<void(bool completed)> done)
        : QObject(socket)
        , m_socket(socket)
        , m_response(std::move(response))
        , m_done(std::move(done))
    {
        const qint64 total = m_response.stream ? m_response.streamSize : m_response.body.size();
        m_limit = m_response.cutAfter ? qMin(total, *m_response.cutAfter) : total;
        // A drained socket asks for more, except during a pace pause, which would be cut short.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            if (!m_waitingForPace)
                pump();
        });
    }

    // Queues pieces until 64 KiB wait in the socket, so about four of the default 16 KiB at the
    // start, then returns; bytesWritten or the pace timer calls it again.
    void pump()
    {
        constexpr qint64 kHighWater = 64 * 1024;
        const qint64 piece = m_response.paceBytes > 0 ? m_response.paceBytes : 16 * 1024;
        while (m_sent < m_limit && m_socket->bytesToWrite() < kHighWater) {
            const qint64 n = qMin(piece, m_limit - m_sent);
            const QByteArray data
                = m_response.stream ? m_response.stream(m_sent, n) : m_response.body.mid(m_sent, n);
            // A peer that went away takes nothing more.
            if (m_socket->state() != QAbstractSocket::ConnectedState
                || m_socket->write(data) != data.size())
                return;
            m_sent += n;
            if (m_response.onBodyBytes)
                m_response.onBodyBytes(n);
            if (m_response.paceBytes > 0 && m_sent < m_limit) {
                m_waitingForPace = true;
                QTimer::singleShot(m_response.paceIntervalMs, this, [this] {
                    m_waitingForPace = false;
                    pump();
                });
                return;
            }
        }
        if (m_sent < m_limit || m_finished)
            return;
        // Later bytesWritten signals can still arrive before the deferred deletion, and this keeps
        // done from running twice.
        m_finished = true;
        const bool cut = m_response.cutAfter && *m_response.cutAfter < bodySize();
        // The callback may close the socket that owns this pump, so it runs last and from a copy.
        auto done = m_done;
        deleteLater();
        done(!cut);
    }

private:
    qint64 bodySize() const
    {
        return m_response.stream ? m_response.streamSize : m_response.body.size();
    }

    QTcpSocket *m_socket;
    FakeResponse m_response;
    std::function<void(bool)> m_done;
    qint64 m_limit = 0;
    qint64 m_sent = 0;
    bool m_waitingForPace = false;
    bool m_finished = false;
};

} // namespace

void FakeService::pumpBody(QTcpSocket *socket, FakeResponse response, bool keepAlive)
{
    m_busy.insert(socket);
    const FakeResponse::Action afterCut = response.afterCut;
    QPointer<QTcpSocket> guard(socket);
    auto *pump = new BodyPump(
        socket, std::move(response), [this, guard, keepAlive, afterCut](bool completed) {
            if (!guard)
                return;
            QTcpSocket *s = guard.data();
            m_busy.remove(s);
            if (!completed) {
                m_buffers.remove(s);
                // A cut body ends in silence or in an aborted connection; keepAlive no longer
                // matters then.
                if (afterCut == FakeResponse::Action::stall) {
                    disconnect(s, &QTcpSocket::readyRead, this, nullptr);
                    m_stalled.append(guard);
                } else {
                    s->abort();
                }
                return;
            }
            if (!keepAlive) {
                m_buffers.remove(s);
                s->disconnectFromHost();
                return;
            }
            // Requests that arrived while the body was written.
            QTimer::singleShot(0, this, [this, guard] {
                if (guard)
                    process(guard.data());
            });
        });
    // A short body can finish inside this call, before write() has returned; the zero timer above
    // then keeps process() from running inside itself.
    pump->pump();
}

} // namespace zuvo::fake
