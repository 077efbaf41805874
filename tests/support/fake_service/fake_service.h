#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace zuvo::fake {

struct FakeRequest
{
    QByteArray method;
    // The request target as sent, and its decoded path and query.
    QByteArray target;
    QString path;
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Values of the {name} segments of the matched route pattern.
    QHash<QString, QString> params;

    QByteArray header(QByteArrayView name) const;
    // The Host header without its port.
    QString host() const;
    QJsonObject jsonBody() const;
};

struct FakeResponse
{
    enum class Action { respond, stall, drop };

    Action action = Action::respond;
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Send the body with chunked transfer coding instead of Content-Length.
    bool chunked = false;
    // Answer this long after the request arrived; later requests on the connection wait.
    int delayMs = 0;

    // Bodies produced piece by piece as the socket drains, for files too large to hold: when
    // set, replaces `body` with `streamSize` bytes read through it.
    std::function<QByteArray(qint64 offset, qint64 length)> stream;
    qint64 streamSize = 0;
    // The Content-Length value sent instead of the body's own length; empty leaves it out.
    std::optional<QByteArray> contentLength;
    // After this many body bytes the answer stops: the connection is dropped or left silent.
    std::optional<qint64> cutAfter;
    Action afterCut = Action::drop;
    // Paced body: at most paceBytes every paceIntervalMs.
    qint64 paceBytes = 0;
    int paceIntervalMs = 0;
    // Told every piece of body handed to the socket.
    std::function<void(qint64 bytes)> onBodyBytes;

    FakeResponse &withHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({ name, value });
        return *this;
    }

    static FakeResponse json(const QJsonValue &value, int status = 200, QByteArray reason = "OK");
    static FakeResponse raw(
        QByteArray body, QByteArray contentType, int status = 200, QByteArray reason = "OK");
    // An error answer with the fields the client reads; empty texts are left out.
    static FakeResponse error(int status, QByteArray reason, const QJsonObject &fields);
    static FakeResponse empty(int status, QByteArray reason);
    // Never answers; the connection stays open until the client gives up or the service stops.
    static FakeResponse stall();
    // Closes the connection without answering.
    static FakeResponse drop();
    // A file's bytes honouring a "Range: bytes=a-b" header (206 with Content-Range) and HEAD.
    // As a file server sends a file, the answer goes out piece by piece as the socket drains:
    // its first bytes leave before the rest is read.
    static FakeResponse file(const FakeRequest &request, const QByteArray &bytes,
        QByteArray contentType = "application/octet-stream");
    // The same from a file on disk, read as it goes out; 404 when it cannot be opened.
    static FakeResponse diskFile(const FakeRequest &request, const QString &path,
        QByteArray contentType = "application/octet-stream");
};

using FakeHandler = std::function<FakeResponse(const FakeRequest &)>;

// A small HTTP/1.1 server for tests and local runs: reason phrases, keep-alive, chunked request
// bodies, stalls and dropped connections, routes keyed by method, path pattern and host.
class FakeService : public QObject
{
    Q_OBJECT
public:
    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // Port 0 picks a free one.
    bool start(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>".
    QUrl origin() const;

    // method "*" matches any; pattern segments "{name}" capture one segment, a trailing "*"
    // matches the rest. host empty matches any host. A later route wins over an earlier one.
    void route(const QByteArray &method, const QString &pattern, FakeHandler handler,
        const QString &host = {});

    // Requests that were answered, dropped or stalled, oldest first.
    const QList<FakeRequest> &requests() const { return m_requests; }
    int count(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Stalled requests whose client has not closed the connection yet.
    int openStalledConnections() const;

    // Switches laid over every route whose path starts with the prefix, for seeing a client's
    // error paths: answer 500 without running the route, hold every answer back delayMs longer,
    // or never answer.
    void answerServerError(const QString &pathPrefix) { m_serverErrorPrefixes.append(pathPrefix); }
    void delayAnswers(const QString &pathPrefix, int delayMs)
    {
        m_delayedPrefixes.append({ pathPrefix, delayMs });
    }
    void neverAnswer(const QString &pathPrefix) { m_silentPrefixes.append(pathPrefix); }

    // Sample data a client must cope with but a person trying the demo takes for faults (a plan
    // without a title, an episode without links, unknown status keys, ...). Off, the samples
    // read like a real catalogue. Routes and samples take it as they are registered.
    void setEdgeCases(bool on) { m_edgeCases = on; }
    bool edgeCases() const { return m_edgeCases; }

    // Connection upgrades (a WebSocket endpoint) are handed over here with the socket and the
    // parsed handshake; the handler takes the socket. Without one, upgrades get 404.
    using UpgradeHandler = std::function<bool(QTcpSocket *, const FakeRequest &, QByteArray)>;
    void setUpgradeHandler(UpgradeHandler handler) { m_upgradeHandler = std::move(handler); }
    // Told of every answer as its route gives it (a test that needs what the service said).
    using AnswerObserver = std::function<void(const FakeRequest &, const FakeResponse &)>;
    void setAnswerObserver(AnswerObserver observer) { m_answerObserver = std::move(observer); }

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression pattern;
        QStringList names;
        QString host;
        FakeHandler handler;
    };

    void onNewConnection();
    void process(QTcpSocket *socket);
    FakeResponse dispatch(FakeRequest &request) const;
    // The answer the prefix switches give instead of the route's, with their delay added.
    FakeResponse switchedOrDispatched(FakeRequest &request) const;
    // True when the body goes on after this returns; the socket takes no request until then.
    bool write(QTcpSocket *socket, const FakeRequest &request, const FakeResponse &response,
               bool keepAlive);
    void pumpBody(QTcpSocket *socket, FakeResponse response, bool keepAlive);

    QTcpServer *m_server;
    QList<Route> m_routes;
    QList<FakeRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_stalled;
    QSet<QTcpSocket *> m_busy;
    // Connections whose answer is being held back.
    QSet<QTcpSocket *> m_delayed;
    AnswerObserver m_answerObserver;
    UpgradeHandler m_upgradeHandler;
    QStringList m_serverErrorPrefixes;
    QList<std::pair<QString, int>> m_delayedPrefixes;
    QStringList m_silentPrefixes;
    bool m_edgeCases = false;
};

// Every area's routes with sample data, as the executable serves them; the service's edge-case
// switch picks the samples.
void registerAllRoutes(FakeService &service);

} // namespace zuvo::fake
