#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace zuvo::fake {

// Pipes an accepted connection to a port on loopback. Answers may be held back per request:
// `delayFor` gets the Host (without port) of the latest request seen on the connection.
class TcpRelay : public QObject
{
    Q_OBJECT
public:
    using DelayFor = std::function<int(const QString &host)>;

    // The relay lives until either side disconnects, or with `parent`.
    static void start(QTcpSocket *client, quint16 targetPort, QByteArray initialBytes = {},
        DelayFor delayFor = {}, QObject *parent = nullptr);

private:
    TcpRelay(QTcpSocket *client, quint16 targetPort, QByteArray initialBytes, DelayFor delayFor,
        QObject *parent);
    void forwardToClient(const QByteArray &bytes);
    void finish();

    QPointer<QTcpSocket> m_client;
    QTcpSocket *m_upstream;
    QByteArray m_pending;
    QString m_host;
    DelayFor m_delayFor;
    int m_inFlight = 0;
    bool m_upstreamClosed = false;
};

// A front door on its own port that relays everything to a fake service and holds each answer
// back by the latency set for the request's host, so probes of mirrors measure what a test set.
class LatencyFront : public QObject
{
    Q_OBJECT
public:
    explicit LatencyFront(quint16 targetPort, QObject *parent = nullptr);

    bool start();
    QUrl origin() const;
    void setLatency(const QString &host, int milliseconds) { m_latency[host] = milliseconds; }

private:
    quint16 m_targetPort;
    QTcpServer *m_server;
    QHash<QString, int> m_latency;
};

} // namespace zuvo::fake
