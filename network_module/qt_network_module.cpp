// The library's one exported entry: the application loads it with its first request, so Qt
// Network and the libraries it needs stay off the path to the first frame.
#include "core/network/network_module.h"

#include <QHttpMultiPart>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>

namespace zuvo {

namespace {

// Gives null for a device that is not a network reply. The methods below use the result directly,
// so they must be given a device that send() returned.
QNetworkReply *asReply(QIODevice *device)
{
    return qobject_cast<QNetworkReply *>(device);
}

const QNetworkReply *asReply(const QIODevice *device)
{
    return qobject_cast<const QNetworkReply *>(device);
}

QWebSocket *asSocket(QObject *object)
{
    return qobject_cast<QWebSocket *>(object);
}

// Folds Qt's error codes into the transport's few kinds. No error gives nothing rather than a
// kind, and a code without a case of its own, such as an HTTP 404's, becomes unknown.
std::optional<TransportErrorKind> kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return std::nullopt;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return TransportErrorKind::connectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportErrorKind::connectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportErrorKind::badCertificate;
    case QNetworkReply::OperationCanceledError:
        return TransportErrorKind::cancel;
    default:
        return TransportErrorKind::unknown;
    }
}

// Implements the network interface with Qt Network and QWebSocket. Pools, replies and sockets pass
// through it as plain QObject or QIODevice pointers, so callers need none of those types, and each
// call casts its pointer back. The class has no fields: the state lives in the Qt objects, with
// replies owned by their pool.
class QtNetworkModule : public INetworkModule
{
public:
    QObject *newPool(QObject *parent) override { return new QNetworkAccessManager(parent); }

    QIODevice *send(QObject *pool, WireRequest wire) override
    {
        // The pool must come from newPool(); the cast result is used without a null test.
        auto *network = qobject_cast<QNetworkAccessManager *>(pool);
        QNetworkRequest request(wire.url);
        // HTTP/1.1 only: the token-refresh rule reads the reason phrase, which HTTP/2 lacks.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        if (wire.alwaysNetwork)
            request.setAttribute(
                QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // Redirects are followed except from https to http, so the reply's final URL may differ
        // from the one asked for.
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The limit is on time without any bytes moving, not on the whole transfer. Zero or less
        // leaves it unset.
        if (wire.transferTimeoutMs > 0)
            request.setTransferTimeout(wire.transferTimeoutMs);
        // The interface's language (the application's default locale), not the system's: the
        // service answers its texts in it.
        request.setRawHeader("Accept-Language", QLocale().name().replace(u'_', u'-').toLatin1());
        // Set last, because setRawHeader replaces a header of the same name: a caller's own
        // Accept-Language wins over the one above.
        for (const auto &[name, value] : std::as_const(wire.headers))
            request.setRawHeader(name, value);

        QNetworkReply *reply = nullptr;
        // A form takes precedence: when one is present, the plain body is not looked at.
        if (wire.multipart) {
            auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const WirePart &piece : std::as_const(*wire.multipart)) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", piece.disposition);
                if (!piece.contentType.isEmpty())
                    part.setRawHeader("Content-Type", piece.contentType);
                if (piece.file) {
                    // setBodyDevice does not take ownership, and the file must stay open while it
                    // is uploaded. As the form's child it lives as long as the form.
                    piece.file->setParent(form);
                    part.setBodyDevice(piece.file);
                } else {
                    part.setBody(piece.text);
                }
                form->append(part);
            }
            reply = network->sendCustomRequest(request, wire.method, form);
            // The reply reads the form while sending and exists only after the call above, so the
            // form is handed over here. Deleting the reply then frees the form and its files.
            form->setParent(reply);
        } else if (wire.method == "GET" && !wire.body) {
            // Only a GET without a body comes here; one with a body goes out as a custom request
            // below.
            reply = network->get(request);
        } else if (wire.method == "HEAD") {
            reply = network->head(request);
        } else if (wire.body) {
            reply = network->sendCustomRequest(request, wire.method, *wire.body);
        } else {
            reply = network->sendCustomRequest(request, wire.method);
        }
        // With a limit, the reply stops taking data from the network once its buffer is full,
        // until the caller reads some. Otherwise the buffer is unbounded.
        if (wire.readBufferSize > 0)
            reply->setReadBufferSize(wire.readBufferSize);
        return reply;
    }

    QList<QIODevice *> repliesOf(const QObject *pool) const override
    {
        QList<QIODevice *> replies;
        // The access manager is the parent of the replies it creates, so its direct children are
        // the list. A finished reply stays in it until it is deleted.
        for (QNetworkReply *reply : pool->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
            replies.append(reply);
        return replies;
    }

    // Forwards the reply's signals as events through one handler. The number is the bytes so far
    // for the two progress events and 0 for the others. The connections end when the context or
    // the reply is destroyed. Signals sent before this call are not repeated, so it belongs right
    // after send().
    void watch(QIODevice *device, QObject *context,
        std::function<void(WireEvent, qint64)> handler) override
    {
        QNetworkReply *reply = asReply(device);
        QObject::connect(reply, &QNetworkReply::uploadProgress, context,
            [handler](qint64 sent, qint64) { handler(WireEvent::uploadProgress, sent); });
        QObject::connect(reply, &QNetworkReply::requestSent, context,
            [handler] { handler(WireEvent::requestSent, 0); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, context,
            [handler] { handler(WireEvent::headersChanged, 0); });
        QObject::connect(reply, &QNetworkReply::readyRead, context,
            [handler] { handler(WireEvent::readyRead, 0); });
        QObject::connect(reply, &QNetworkReply::downloadProgress, context,
            [handler](qint64 received, qint64) { handler(WireEvent::downloadProgress, received); });
        QObject::connect(reply, &QNetworkReply::finished, context,
            [handler] { handler(WireEvent::finished, 0); });
    }

    QVariant statusCode(const QIODevice *reply) const override
    {
        // Stays an invalid QVariant while no HTTP status has arrived, which keeps that case apart
        // from a number.
        return asReply(reply)->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    }

    QByteArray reasonPhrase(const QIODevice *reply) const override
    {
        // A missing phrase passes through the conversions as empty text.
        return asReply(reply)
            ->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
            .toString()
            .toUtf8();
    }

    WireHeaders headers(const QIODevice *reply) const override
    {
        WireHeaders pairs;
        for (const auto &[name, value] : asReply(reply)->rawHeaderPairs())
            pairs.append({ name, value });
        return pairs;
    }

    WireError error(const QIODevice *reply) const override
    {
        // For example, ContentNotFoundError (203) gives unknown and true, while HostNotFoundError
        // (3) gives connectionError and false.
        const QNetworkReply::NetworkError error = asReply(reply)->error();
        // Codes below 100 are the transport's own; higher ones mirror an answer.
        return { kindOf(error), error != QNetworkReply::NoError && int(error) >= 100 };
    }

    bool isFinished(const QIODevice *reply) const override { return asReply(reply)->isFinished(); }
    bool isRunning(const QIODevice *reply) const override { return asReply(reply)->isRunning(); }
    QUrl url(const QIODevice *reply) const override { return asReply(reply)->url(); }
    // A running reply that is aborted still emits finished, so a watcher gets its last event and
    // error() then reports cancel.
    void abort(QIODevice *reply) override { asReply(reply)->abort(); }

    // The socket belongs to the parent and stays unconnected until openSocket(), which leaves room
    // to call watchSocket() first.
    QObject *newSocket(QObject *parent) override
    {
        return new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, parent);
    }

    void watchSocket(QObject *object, QObject *context, std::function<void(SocketEvent)> onEvent,
        std::function<void(const QString &)> onMessage) override
    {
        QWebSocket *socket = asSocket(object);
        QObject::connect(
            socket, &QWebSocket::connected, context, [onEvent] { onEvent(SocketEvent::connected); });
        // The overload is spelled out because QWebSocket also has a getter named error. A
        // connection that breaks can report both failed and disconnected.
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
            context, [onEvent] { onEvent(SocketEvent::failed); });
        QObject::connect(socket, &QWebSocket::disconnected, context,
            [onEvent] { onEvent(SocketEvent::disconnected); });
        QObject::connect(socket, &QWebSocket::textMessageReceived, context, onMessage);
        // Binary frames are decoded as UTF-8 and reach the same callback as text frames, so the
        // receiver cannot tell them apart.
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, context,
            [onMessage](const QByteArray &bytes) { onMessage(QString::fromUtf8(bytes)); });
    }

    void openSocket(QObject *socket, const QUrl &url) override
    {
        // Returns before the connection is made; the outcome arrives through the events of
        // watchSocket().
        asSocket(socket)->open(QNetworkRequest(url));
    }

    bool isSocketOpen(const QObject *socket) const override
    {
        // Null or another type of object counts as not open, and so does a socket that is still
        // connecting or already closing.
        const auto *webSocket = qobject_cast<const QWebSocket *>(socket);
        return webSocket && webSocket->state() == QAbstractSocket::ConnectedState;
    }

    qint64 sendText(QObject *socket, const QString &text) override
    {
        // The result counts bytes, not characters.
        return asSocket(socket)->sendTextMessage(text);
    }

    // close() goes through the closing handshake, while abort() drops the connection at once along
    // with data not yet written.
    void closeSocket(QObject *socket) override { asSocket(socket)->close(); }
    void abortSocket(QObject *socket) override { asSocket(socket)->abort(); }
};

} // namespace

} // namespace zuvo

// C linkage keeps the symbol's name unmangled, so it can be looked up by that name after the
// library is loaded.
extern "C" Q_DECL_EXPORT zuvo::INetworkModule *zuvo_network_module()
{
    // Created on the first call and shared by later ones. The library owns it: the caller must not
    // delete it, and may use it only while the library stays loaded.
    static zuvo::QtNetworkModule module;
    return &module;
}
