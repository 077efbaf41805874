/*
 * Puts an optional delay between a client and a server on loopback. Each accepted connection gets
 * its own relay, which passes client bytes upstream at once and may hold back the bytes that come
 * the other way, by a time looked up from the last Host header it saw. The listening front creates
 * these relays and supplies the lookup from its latency table. When upstream ends, the client is
 * closed after the last held chunk, and the client's disconnect then deletes the relay.
 */
#include "support/fake_service/tcp_relay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zuvo::fake {

namespace {

QString lastHost(const QByteArray &bytes, const QString &previous)
{
    // Searching from the end finds the newest request when several arrive in one read. Bytes
    // without a Host line, such as a later piece of a body, keep the previous host.
    const QByteArray lower = bytes.toLower();
    const qsizetype at = lower.lastIndexOf("\r\nhost:");
    if (at < 0)
        return previous;
    const qsizetype start = at + 7;
    const qsizetype end = lower.indexOf("\r\n", start);
    QByteArray value = bytes.mid(start, end < 0 ? -1 : end - start).trimmed();
    const qsizetype colon = value.lastIndexOf(':');
    // "example.org:8080" becomes "example.org". A bracketed IPv6 address without a port ends in
    // "]" and is kept whole, as its last colon belongs to the address.
    if (colon > 0 && !value.endsWith(']'))
        value.truncate(colon);
    return QString::fromLatin1(value);
}

} // namespace

void TcpRelay::start(QTcpSocket *client, quint16 targetPort, QByteArray initialBytes,
    DelayFor delayFor, QObject *parent)
{
    new TcpRelay(client, targetPort, std::move(initialBytes), std::move(delayFor), parent);
}

TcpRelay::TcpRelay(QTcpSocket *client, quint16 targetPort, QByteArray initialBytes,
    DelayFor delayFor, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_upstream(new QTcpSocket(this))
    , m_pending(std::move(initialBytes))
    , m_delayFor(std::move(delayFor))
{
    client->setParent(this);
    m_host = lastHost(m_pending, m_host);
    // Client bytes that come before the upstream connection is up collect in m_pending and go out
    // first here.
    connect(m_upstream, &QTcpSocket::connected, this, [this] {
        m_upstream->write(m_pending);
        m_pending.clear();
    });
    connect(client, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = m_client->readAll();
        m_host = lastHost(bytes, m_host);
        if (m_upstream->state() == QAbstractSocket::ConnectedState)
            m_upstream->write(bytes);
        else
            m_pending += bytes;
    });
    connect(m_upstream, &QTcpSocket::readyRead, this,
        [this] { forwardToClient(m_upstream->readAll()); });
    connect(client, &QTcpSocket::disconnected, this, [this] {
        m_upstream->disconnectFromHost();
        deleteLater();
    });
    connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
        m_upstreamClosed = true;
        finish();
    });
    // A refused connection reports an error but no disconnect, so without this the client would
    // stay open.
    connect(m_upstream, &QTcpSocket::errorOccurred, this, [this] {
        m_upstreamClosed = true;
        finish();
    });
    m_upstream->connectToHost(QHostAddress::LocalHost, targetPort);
    // Bytes that arrived with the hand-over but were not read yet.
    if (client->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this] { emit m_client->readyRead(); });
}

void TcpRelay::forwardToClient(const QByteArray &bytes)
{
    const int delay = m_delayFor ? m_delayFor(m_host) : 0;
    if (delay <= 0 && m_inFlight == 0) {
        if (m_client)
            m_client->write(bytes);
        return;
    }
    // The count keeps finish() from closing the client while a chunk still waits for its timer.
    ++m_inFlight;
    QTimer::singleShot(std::max(delay, 0), this, [this, bytes] {
        --m_inFlight;
        if (m_client)
            m_client->write(bytes);
        finish();
    });
}

void TcpRelay::finish()
{
    if (m_upstreamClosed && m_inFlight == 0 && m_client)
        m_client->disconnectFromHost();
}

LatencyFront::LatencyFront(quint16 targetPort, QObject *parent)
    : QObject(parent)
    , m_targetPort(targetPort)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            TcpRelay::start(
                socket, m_targetPort, {},
                [this](const QString &host) { return m_latency.value(host, 0); }, this);
        }
    });
}

bool LatencyFront::start()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl LatencyFront::origin() const
{
    // The port is known only once start() has succeeded, because listening on port 0 lets the
    // system choose one.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

} // namespace zuvo::fake
