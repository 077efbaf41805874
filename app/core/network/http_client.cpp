/*
 * Carries HTTP requests through the interceptors to the network module and back. fetch fills in
 * time-outs and the address, runs each onRequest, calls send and then each onResponse; a
 * TransportError on that path goes to runErrorChain, where an interceptor may still supply an
 * answer. send builds the wire request, picks a connection pool and waits on a ReplyWatch, which
 * applies time-outs and cancellation. The client may be destroyed during a wait, so a QPointer to
 * it is checked before its members are used again. closeAll drops the pools when the application
 * ends, and send then refuses new requests.
 */
#include "core/network/http_client.h"

#include "core/network/service_origin.h"
#include "core/utils/async_primitives.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace zuvo {

// The default hooks pass everything through, so an interceptor overrides only those it needs: no
// resolved answer lets the request go on, and none from onError leaves the error standing.
QCoro::Task<HttpInterceptor::RequestOutcome> HttpInterceptor::onRequest(RequestOptions request)
{
    co_return RequestOutcome { std::move(request), std::nullopt };
}

QCoro::Task<HttpResponse> HttpInterceptor::onResponse(HttpResponse response)
{
    co_return response;
}

QCoro::Task<std::optional<HttpResponse>> HttpInterceptor::onError(TransportError)
{
    co_return std::nullopt;
}

namespace {

using std::chrono::milliseconds;

// Watches one reply: the connect, send and receive time-outs, cancellation, and the moment the
// caller may look at it (finished, or headers received for a streamed answer).
class ReplyWatch : public QObject
{
    Q_OBJECT
public:
    // Being a child of the reply, the watch is deleted with it. A limit of zero or less switches
    // that time-out off. With settleOnHeaders, settled comes once a status is known; otherwise it
    // waits for the reply to end.
    ReplyWatch(INetworkModule &wire, QIODevice *reply, milliseconds connectLimit,
               milliseconds sendLimit, milliseconds receiveLimit, CancelToken *token,
               bool settleOnHeaders)
        : QObject(reply)
        , m_wire(wire)
        , m_reply(reply)
        , m_connect(connectLimit)
        , m_send(sendLimit)
        , m_receive(receiveLimit)
        , m_settleOnHeaders(settleOnHeaders)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ReplyWatch::onTimeout);
        wire.watch(reply, this, [this](WireEvent event, qint64 count) {
            switch (event) {
            case WireEvent::uploadProgress:
                // A count of zero reports no upload, and an upload report that comes after the
                // answer has begun must not bring the send limit back.
                if (count <= 0 || m_phase == Phase::receive)
                    return;
                m_phase = Phase::send;
                // Each report starts the limit anew, so it bounds the pause between two pieces and
                // not the whole upload: with a limit of 30 seconds, five pieces 20 seconds apart
                // pass. The receive limit works the same way.
                arm(m_send);
                return;
            case WireEvent::headersChanged:
                enterReceive();
                // Settling waits for a valid status because send reads it as soon as the wait
                // ends.
                if (m_settleOnHeaders && m_wire.statusCode(m_reply).isValid())
                    settle();
                return;
            case WireEvent::requestSent:
                // Once: a redirect sends the request again.
                if (m_onSent)
                    std::exchange(m_onSent, nullptr)();
                enterReceive();
                return;
            case WireEvent::readyRead:
            case WireEvent::downloadProgress:
                enterReceive();
                return;
            case WireEvent::finished:
                // Timer and flag are dealt with before the signals, because code resumed by them
                // may ask isFinished() at once. If a streamed answer settled on its headers,
                // settle() does nothing here and only finished is emitted, which send awaits when
                // it reads an error body.
                m_timer.stop();
                m_finished = true;
                settle();
                emit finished();
                return;
            }
        });
        if (token)
            connect(token, &CancelToken::cancelled, this, [this] { abortWith(TransportErrorKind::cancel); });
        // The connect limit runs until the first event that moves the watch to another phase.
        arm(m_connect);
    }

    void setOnSent(std::function<void()> onSent) { m_onSent = std::move(onSent); }
    bool isSettled() const { return m_settled; }
    bool isFinished() const { return m_finished; }
    std::optional<TransportErrorKind> abortReason() const { return m_abortReason; }

signals:
    void settled();
    // The reply ended, however it ended (after settled).
    void finished();

private:
    enum class Phase { connect, send, receive };

    void arm(milliseconds timeout)
    {
        if (timeout.count() > 0)
            m_timer.start(timeout);
        else
            m_timer.stop();
    }

    void enterReceive()
    {
        // An event arriving after the end must not start the timer again.
        if (m_finished)
            return;
        m_phase = Phase::receive;
        arm(m_receive);
    }

    void onTimeout()
    {
        switch (m_phase) {
        case Phase::connect:
            abortWith(TransportErrorKind::connectionTimeout);
            break;
        case Phase::send:
            abortWith(TransportErrorKind::sendTimeout);
            break;
        case Phase::receive:
            abortWith(TransportErrorKind::receiveTimeout);
            break;
        }
    }

    void abortWith(TransportErrorKind kind)
    {
        // The first reason stands: a cancellation that follows a time-out is still reported as the
        // time-out.
        if (m_finished || m_abortReason)
            return;
        // Recorded before the abort, since the abort may end the reply at once and whoever waits
        // then reads abortReason() to learn why.
        m_abortReason = kind;
        m_wire.abort(m_reply);
    }

    void settle()
    {
        // Headers and the end of the reply can both lead here, but the signal goes out once.
        if (m_settled)
            return;
        m_settled = true;
        emit settled();
    }

    INetworkModule &m_wire;
    QIODevice *m_reply;
    milliseconds m_connect;
    milliseconds m_send;
    milliseconds m_receive;
    bool m_settleOnHeaders;
    QTimer m_timer;
    Phase m_phase = Phase::connect;
    bool m_settled = false;
    bool m_finished = false;
    std::function<void()> m_onSent;
    std::optional<TransportErrorKind> m_abortReason;
};

QString timeoutMessage(TransportErrorKind kind, milliseconds timeout)
{
    // Cancellation lands in the default branch, where the limit is not used; send passes 0 for it.
    switch (kind) {
    case TransportErrorKind::connectionTimeout:
        return QStringLiteral("The connection took longer than %1 ms").arg(timeout.count());
    case TransportErrorKind::sendTimeout:
        return QStringLiteral("Sending the request took longer than %1 ms").arg(timeout.count());
    case TransportErrorKind::receiveTimeout:
        return QStringLiteral("No answer data for %1 ms").arg(timeout.count());
    default:
        return QStringLiteral("The request was cancelled");
    }
}

QByteArray encodeJson(const QVariant &value)
{
    // QJsonDocument takes only an object or an array at the top level, so other values need the
    // detour further down.
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    // A bare scalar: serialise inside an array and strip the brackets.
    QByteArray wrapped = QJsonDocument(QJsonArray { json }).toJson(QJsonDocument::Compact);
    // For the number 42 the wrapped text is "[42]"; dropping the first and last characters leaves
    // "42".
    return wrapped.mid(1, wrapped.size() - 2);
}

// Never throws: a body that does not parse keeps the parser's account for whoever reads it.
DecodedJson decodeJson(const QByteArray &body)
{
    // Works on its argument alone, because decodeBody may run it on another thread.
    try {
        return { std::make_shared<const Json>(json::parse(body)), {} };
    } catch (const JsonReadError &error) {
        return { nullptr, error.what() };
    }
}

QString fileNameOf(const MultipartFile &file)
{
    if (!file.fileName.isEmpty())
        return file.fileName;
    // Either kind of slash ends the folder part. With neither in the path both searches give -1,
    // the cut position plus one is 0, and the whole path serves as the name.
    const qsizetype cut = qMax(file.filePath.lastIndexOf(QLatin1Char('\\')),
                               file.filePath.lastIndexOf(QLatin1Char('/')));
    return file.filePath.mid(cut + 1);
}

QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Backslashes are doubled first. The other way round, the backslash put before a quote would
    // itself be doubled and the quote would end the text early.
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

// Never freed: a client held by a static may go after any other static.
QList<HttpClient *> &liveHttpClients()
{
    static auto *clients = new QList<HttpClient *>;
    return *clients;
}

} // namespace

// Frees a reply once the request is done with it, unless it went first with its client's pool.
class HttpReplyHold
{
public:
    explicit HttpReplyHold(QIODevice *reply)
        : m_reply(reply)
    { }
    HttpReplyHold(const HttpReplyHold &) = delete;
    HttpReplyHold &operator=(const HttpReplyHold &) = delete;
    // Deletion is deferred because send may be running inside one of this reply's own signals. The
    // QPointer is null if the reply has already gone.
    ~HttpReplyHold()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    // Gives up ownership; the destructor then leaves the reply alone.
    QIODevice *release()
    {
        QIODevice *reply = m_reply;
        m_reply.clear();
        return reply;
    }

private:
    QPointer<QIODevice> m_reply;
};

HttpClient::HttpClient(HttpClientOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // Managers are made by the first request that needs one: the clients exist from start-up,
    // and a manager's construction readies much of the network library before the first frame.
    static const bool closesWithApplication = [] {
        // A static's initialiser runs once, so closeAll is registered a single time however many
        // clients are made. Qt runs such routines while the QCoreApplication is being destroyed.
        qAddPostRoutine(&HttpClient::closeAll);
        return true;
    }();
    (void)closesWithApplication;
    // Listed so that the static functions closeAll and anyRequestRunning can reach this client;
    // the destructor takes it out again, or they would follow a dangling pointer.
    liveHttpClients().append(this);
}

HttpClient::~HttpClient()
{
    liveHttpClients().removeOne(this);
}

void HttpClient::closeAll()
{
    for (HttpClient *client : std::as_const(liveHttpClients())) {
        // Set before the pools go, so that a request reaching send from now on is refused instead
        // of making a new pool. The member list is likewise emptied before the first delete.
        client->m_closed = true;
        for (QObject *network : std::exchange(client->m_networks, {})) {
            // A reply stays with whoever holds it (a streamed answer's reader frees it later);
            // only the pool and its thread go.
            for (QIODevice *reply : networkModule().repliesOf(network))
                reply->setParent(nullptr);
            delete network;
        }
    }
}

bool HttpClient::anyRequestRunning()
{
    // Looks at replies only: a request still waiting in an interceptor has none yet and does not
    // count.
    for (const HttpClient *client : std::as_const(liveHttpClients()))
        for (const QObject *network : client->m_networks)
            for (const QIODevice *reply : networkModule().repliesOf(network))
                if (networkModule().isRunning(reply))
                    return true;
    return false;
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    // All three hooks run in the order of adding; responses and errors do not pass through in
    // reverse.
    m_interceptors.append(std::move(interceptor));
}

// Gives an index into m_networks that may lie past its end; send makes the pools up to it. Pools
// are shared by all hosts, while the counts are kept per host. An empty poolKey on return means a
// single manager is enough, and send then skips the counting.
int HttpClient::pickManager(const QUrl &url, QString *poolKey)
{
    constexpr int kQtConnectionsPerHost = 6;
    const int limit = m_options.maxConnectionsPerHost;
    if (limit <= kQtConnectionsPerHost)
        return 0;
    // Rounded up: a limit of 12 gives 17 / 6 = 2 managers, a limit of 13 gives 18 / 6 = 3.
    const int managers = (limit + kQtConnectionsPerHost - 1) / kQtConnectionsPerHost;
    // Qt keys its connection pools by scheme, host and port.
    *poolKey = url.scheme() + QLatin1String("://") + url.host() + QLatin1Char(':')
            + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    // A host not seen before gets an empty list here; the loop then finds nothing and the result
    // is index 0.
    const QList<int> &counts = m_inFlight[*poolKey];
    // Fill one manager before the next, so kept-alive connections are reused.
    for (int i = 0; i < counts.size(); ++i)
        if (counts.at(i) < kQtConnectionsPerHost)
            return i;
    // Every manager used so far for this host is full, so the next one is opened while the limit
    // allows it.
    if (counts.size() < managers)
        return int(counts.size());
    // All are full, so the least loaded one takes the request: counts of 7, 6 and 8 give index 1.
    // Among equals the first is chosen.
    return int(std::min_element(counts.cbegin(), counts.cend()) - counts.cbegin());
}

QUrl HttpClient::resolveUrl(const RequestOptions &request) const
{
    QString address = request.path;
    // Lower-cased for the comparison only, so a scheme written in capitals counts too; the address
    // keeps its spelling.
    const QString lowered = address.toLower();
    const bool absolute = lowered.startsWith(QLatin1String("http://"))
            || lowered.startsWith(QLatin1String("https://"));
    if (!absolute) {
        QString base = m_options.baseUrl;
        // One slash joins the two parts: "a/" with "/b" gives "a/b", and so does "a" with "b". If
        // either part is empty, no slash is added.
        if (base.endsWith(QLatin1Char('/')) && address.startsWith(QLatin1Char('/')))
            address.remove(0, 1);
        else if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !address.isEmpty()
                 && !address.startsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        address = base + address;
    }
    QUrl url(address, QUrl::TolerantMode);
    if (!request.query.isEmpty()) {
        QUrlQuery query(url);
        // Encoded first so that characters with a meaning in a query stay part of the text: the
        // value "a&b" goes out as "a%26b". The items are added after any query the path already
        // has.
        for (const auto &[key, value] : request.query)
            query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(key)),
                               QString::fromUtf8(QUrl::toPercentEncoding(value)));
        url.setQuery(query);
    }
    return url;
}

// This and the calls below overwrite the method and path found in options, and the body where they
// take one, and then hand on the task of fetch.
QCoro::Task<HttpResponse> HttpClient::get(QString path, RequestOptions options)
{
    options.method = "GET";
    options.path = std::move(path);
    return fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::head(QString path, RequestOptions options)
{
    options.method = "HEAD";
    options.path = std::move(path);
    return fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, RequestBody body, RequestOptions options)
{
    options.method = "POST";
    options.path = std::move(path);
    options.body = std::move(body);
    return fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::patch(QString path, RequestBody body, RequestOptions options)
{
    options.method = "PATCH";
    options.path = std::move(path);
    options.body = std::move(body);
    return fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::deleteRequest(QString path, RequestBody body,
                                                    RequestOptions options)
{
    options.method = "DELETE";
    options.path = std::move(path);
    options.body = std::move(body);
    return fetch(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions request)
{
    // The coroutine can outlive the client if that is destroyed during a wait; this pointer then
    // turns null.
    QPointer self(this);
    // Later code compares with upper-case names, such as "GET" in the cache and "POST" in send.
    request.method = request.method.toUpper();
    // send dereferences all three time-outs without a check, so each must have a value from here
    // on.
    if (!request.connectTimeout)
        request.connectTimeout = m_options.connectTimeout;
    if (!request.sendTimeout)
        request.sendTimeout = m_options.sendTimeout;
    if (!request.receiveTimeout)
        request.receiveTimeout = m_options.receiveTimeout;
    request.url = resolveUrl(request);
    // A copy, so that interceptors added during a wait do not disturb the loops, and the shared
    // pointers keep the listed ones alive even if the client goes.
    const QList<std::shared_ptr<HttpInterceptor>> chain = m_interceptors;

    // The error is carried out of the try block because co_await is not allowed inside a catch
    // handler.
    std::optional<TransportError> failure;
    std::optional<HttpResponse> response;
    try {
        for (const auto &interceptor : chain) {
            HttpInterceptor::RequestOutcome outcome = co_await interceptor->onRequest(request);
            if (!self)
                throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                                     QStringLiteral("The client was destroyed"));
            request = std::move(outcome.request);
            if (outcome.resolved) {
                // An interceptor's own answer ends the request: neither the network nor any
                // onResponse hook is reached.
                co_return std::move(*outcome.resolved);
            }
        }
        response = co_await send(request);
        if (!self)
            throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                                 QStringLiteral("The client was destroyed"));
        for (const auto &interceptor : chain) {
            response = co_await interceptor->onResponse(std::move(*response));
            if (!self)
                throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                                     QStringLiteral("The client was destroyed"));
        }
    } catch (const TransportError &error) {
        // Errors from the hooks land here as well as those from send. Exceptions of other types
        // leave fetch directly, without passing the error chain.
        failure = error;
    }
    if (failure) {
        // The chain runs on a live client only.
        if (!self)
            throw *failure;
        co_return co_await runErrorChain(std::move(*failure), chain);
    }
    co_return std::move(*response);
}

QCoro::Task<HttpResponse> HttpClient::runErrorChain(TransportError error,
                                                    QList<std::shared_ptr<HttpInterceptor>> chain)
{
    QPointer self(this);
    // Each interceptor sees the same error, and the first to return an answer ends the chain; that
    // answer does not go through onResponse. If none does, the caller gets the error.
    for (const auto &interceptor : chain) {
        std::optional<HttpResponse> resolved = co_await interceptor->onError(error);
        if (!self)
            throw error;
        if (resolved)
            co_return std::move(*resolved);
    }
    throw error;
}

QCoro::Task<DecodedJson> HttpClient::decodeBody(QByteArray body, HttpHeaders headers,
                                                 ResponseType type, RequestOptions request)
{
    // For the other types the caller works with the raw body.
    if (type != ResponseType::json)
        co_return DecodedJson {};
    DecodedJson decoded;
    // Large bodies are parsed on a pool thread to keep the calling thread free; smaller ones are
    // parsed in place without suspending.
    if (body.size() >= kBackgroundDecodeThreshold)
        decoded = co_await QtConcurrent::run(&decodeJson, body);
    else
        decoded = decodeJson(body);
    // An answer that says it is JSON must be; any other is read as JSON only by whoever asks.
    if (!decoded.value && !body.isEmpty() && isJsonContentType(headers.valueOr("Content-Type")))
        throw TransportError(TransportErrorKind::unknown, std::move(request), std::nullopt,
                             QStringLiteral("Malformed JSON answer (%1)")
                                     .arg(QString::fromStdString(decoded.error)));
    // The result may still hold no value but an error text, for a body that did not claim to be
    // JSON.
    co_return decoded;
}

QCoro::Task<HttpResponse> HttpClient::send(RequestOptions request)
{
    QPointer self(this);
    // Checked up front because the watch made later reacts only to the cancelled signal; a token
    // cancelled earlier would go unnoticed by it.
    if (request.cancelToken && request.cancelToken->isCancelled())
        throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                             QStringLiteral("The request was cancelled"));
    if (m_closed)
        throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                             QString::fromLatin1("The application is closing"));

    INetworkModule *module = nullptr;
    // A module that cannot be had becomes a TransportError, the one type fetch hands to the error
    // chain.
    try {
        module = &networkModule();
    } catch (const std::exception &error) {
        throw TransportError(TransportErrorKind::unknown, request, std::nullopt,
                             QString::fromUtf8(error.what()));
    }
    INetworkModule &wire = *module;

    WireRequest wireRequest;
    wireRequest.url = request.url;
    wireRequest.method = request.method;
    wireRequest.alwaysNetwork = true;
    // Each name once, the request's own over the client's.
    HttpHeaders headers;
    for (const auto &[name, value] : m_options.headers.entries())
        headers.set(name, value);
    for (const auto &[name, value] : request.headers.entries())
        headers.set(name, value);
    if (const auto *form = std::get_if<MultipartForm>(&request.body)) {
        QList<WirePart> parts;
        for (const auto &[name, value] : form->fields)
            parts.append({ "form-data; name=" + quoted(name), {}, value.toUtf8(), nullptr });
        for (const MultipartFile &file : form->files) {
            auto device = std::make_unique<QFile>(file.filePath);
            if (!device->open(QIODevice::ReadOnly)) {
                // The parts built so far hold open files by raw pointer, and no one else would
                // free them when this throws. Plain fields hold null, which delete ignores.
                for (const WirePart &part : std::as_const(parts))
                    delete part.file;
                throw TransportError(TransportErrorKind::unknown, request, std::nullopt,
                                     QStringLiteral("Cannot read the file %1").arg(file.filePath));
            }
            parts.append({ "form-data; name=" + quoted(file.field)
                                   + "; filename=" + quoted(fileNameOf(file)),
                           file.contentType, {}, device.release() });
        }
        wireRequest.multipart = std::move(parts);
    } else {
        if (const auto *json = std::get_if<QVariant>(&request.body)) {
            wireRequest.body = encodeJson(*json);
            // Only a type named by the request itself keeps the JSON type out; one from the
            // client's own headers is replaced.
            if (request.contentType.isEmpty() && !request.headers.contains("Content-Type"))
                headers.set("Content-Type", "application/json");
        } else if (const auto *bytes = std::get_if<QByteArray>(&request.body)) {
            wireRequest.body = *bytes;
        } else if (request.method == "POST" || request.method == "PATCH"
                   || request.method == "PUT") {
            // These always carry a body, if an empty one.
            wireRequest.body = QByteArray();
        }
        // Comes last so that contentType overrides a Content-Type among the request's headers.
        // Forms do not pass here.
        if (!request.contentType.isEmpty())
            headers.set("Content-Type", request.contentType);
    }
    wireRequest.headers = headers.entries();
    // pickManager reads the address from wireRequest further down, so whatever this call changes
    // has to be in place first.
    applyServiceOrigin(wireRequest);
    const bool streamed = request.responseType == ResponseType::stream;
    if (streamed)
        wireRequest.readBufferSize = m_options.streamReadBufferSize;

    QString poolKey;
    const int managerIndex = pickManager(wireRequest.url, &poolKey);
    // Pools are made when an index is first needed and stay with the client for later requests.
    while (m_networks.size() <= managerIndex)
        m_networks.append(wire.newPool(this));
    QIODevice *reply = wire.send(m_networks.at(managerIndex), std::move(wireRequest));

    // The key is set only when several managers are in play; otherwise there is nothing to
    // balance.
    if (!poolKey.isEmpty()) {
        QList<int> &counts = m_inFlight[poolKey];
        while (counts.size() <= managerIndex)
            counts.append(0);
        ++counts[managerIndex];
        // A streamed reply stays in flight until its reader lets go of it.
        connect(reply, &QObject::destroyed, this, [this, poolKey, managerIndex] {
            // With the client as the context object, the connection ends when the client does, so
            // the counter is not touched after that.
            --m_inFlight[poolKey][managerIndex];
        });
    }

    auto *watch = new ReplyWatch(wire, reply, *request.connectTimeout, *request.sendTimeout,
                                 *request.receiveTimeout, request.cancelToken.get(), streamed);
    watch->setOnSent(request.onSent);
    // The reply can be deleted during the wait, and only this pointer shows it; the raw pointer
    // would dangle.
    QPointer<QIODevice> guard(reply);
    // The watch goes with the reply, and the reply with this client's pool: that ends the wait too.
    if (!watch->isSettled())
        co_await nextSignal(watch, &ReplyWatch::settled);
    // If only the client went, the reply is stopped and freed by hand, because no HttpReplyHold
    // owns it yet. If the reply went, there is nothing left to free.
    if (!self || !guard) {
        if (guard) {
            wire.abort(reply);
            reply->deleteLater();
        }
        throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                             QStringLiteral("The client was destroyed"));
    }

    // From here on each way out frees the reply, throws included, unless release() has handed it
    // to a stream.
    HttpReplyHold owner(reply);

    // Asked before the reply's own error, because an abort shows up as an error there too and
    // would hide that a time-out or the caller caused it.
    if (const auto reason = watch->abortReason()) {
        milliseconds limit { 0 };
        if (*reason == TransportErrorKind::connectionTimeout)
            limit = *request.connectTimeout;
        else if (*reason == TransportErrorKind::sendTimeout)
            limit = *request.sendTimeout;
        else if (*reason == TransportErrorKind::receiveTimeout)
            limit = *request.receiveTimeout;
        throw TransportError(*reason, request, std::nullopt, timeoutMessage(*reason, limit));
    }

    const QVariant status = wire.statusCode(reply);
    const WireError networkError = wire.error(reply);
    // Errors above the transport mirror an HTTP status when the answer has one.
    const bool transportFailure
            = networkError.kind && (!networkError.aboveTransport || !status.isValid());
    // A 404 reported as an error above the transport has a status and goes on as an answer. A
    // connection that was refused has none and ends here.
    if (transportFailure)
        throw TransportError(*networkError.kind, request, std::nullopt,
                             reply->errorString());

    HttpResponse response;
    response.statusCode = status.toInt();
    response.reasonPhrase = wire.reasonPhrase(reply);
    for (const auto &[name, value] : wire.headers(reply))
        response.headers.add(name, value);
    response.request = request;

    const bool success = acceptsStatus(request.acceptedStatus, response.statusCode);
    if (streamed && success) {
        // The stream takes the reply over. The watch lives on as the reply's child, so the receive
        // limit and the cancel token still apply while the body is being read.
        response.stream = std::make_shared<StreamedBody>(owner.release());
        co_return response;
    }
    // A success status the request did not accept, for instance 200 where only 206 was wanted.
    const bool refusedSuccess = response.statusCode >= 200 && response.statusCode < 300;
    if (streamed && refusedSuccess && !watch->isFinished()) {
        // A body the caller cannot use (a whole file for a range, say) is never read.
        wire.abort(reply);
        const QString refusal = QString::fromLatin1("The answer had status %1 %2, not the one "
                                                    "asked for")
                                        .arg(response.statusCode)
                                        .arg(QString::fromUtf8(response.reasonPhrase));
        throw TransportError(TransportErrorKind::badResponse, request, std::move(response),
                             refusal);
    }
    if (streamed && !watch->isFinished()) {
        // A failed streamed answer: read it whole so its error body can be decoded.
        // The watch goes with the reply, which also ends the wait.
        co_await nextSignal(watch, &ReplyWatch::finished);
        // The wait also ends when the reply is deleted, so both pointers are checked again before
        // the body is read.
        if (!self || !guard)
            throw TransportError(TransportErrorKind::cancel, request, std::nullopt,
                                 QStringLiteral("The client was destroyed"));
    }

    // The body is complete by now: a reply that is not streamed settles only at its end, and a
    // refused streamed one has either finished or been waited for.
    response.rawBody = reply->readAll();
    if (success) {
        // No member is used after this wait, so the client's pointer need not be checked again.
        response.decoded = co_await decodeBody(response.rawBody, response.headers,
                                               request.responseType, request);
        co_return response;
    }
    // An error body is tried as JSON whatever type the caller asked for, so that whoever handles
    // the error can read its fields.
    try {
        response.decoded = co_await decodeBody(response.rawBody, response.headers,
                                               ResponseType::json, request);
    } catch (const TransportError &) {
        // A malformed error body is no failure of its own: the status is.
    }
    // Built before the throw because response is moved there, and the order in which arguments are
    // evaluated is not fixed.
    const QString message = QStringLiteral("The answer had status %1 %2")
                                    .arg(response.statusCode)
                                    .arg(QString::fromUtf8(response.reasonPhrase));
    throw TransportError(TransportErrorKind::badResponse, request, std::move(response), message);
}

} // namespace zuvo

#include "http_client.moc"
