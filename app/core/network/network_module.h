#pragma once
// The network libraries (Qt Network, WebSockets, and through them Kerberos, the proxy resolver and
// TLS) are several MiB that nothing on the first frame needs. They live in a module of their own,
// data/network.so, loaded by the first request. The application sees its replies and sockets as
// plain Qt Core objects and asks the module about them: nothing here names a network type.
#include "core/network/transport_error_kind.h"
#include "core/utils/module_loader.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace zuvo {

using WireHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One part of a multipart form: a field's text, or a file's opened device, which the reply takes.
struct WirePart
{
    QByteArray disposition;
    QByteArray contentType;
    QByteArray text;
    QIODevice *file = nullptr;
};

// A request as it goes on the wire: the address connected to and every header sent. Redirects
// are followed while they keep the scheme as safe (https never to http).
struct WireRequest
{
    QUrl url;
    QByteArray method = "GET";
    WireHeaders headers;
    // Sent as the body when set; a multipart form when parts are given.
    std::optional<QByteArray> body;
    std::optional<QList<WirePart>> multipart;
    // Never answered from Qt's own cache.
    bool alwaysNetwork = false;
    // Longest silence before the transfer is abandoned; zero keeps none.
    int transferTimeoutMs = 0;
    // Bytes buffered before reading from the socket pauses; zero is unbounded.
    qint64 readBufferSize = 0;
};

enum class WireEvent {
    uploadProgress,
    requestSent,
    headersChanged,
    readyRead,
    downloadProgress,
    finished
};

struct WireError
{
    // Nothing when the exchange went through.
    std::optional<TransportErrorKind> kind;
    // A proxy, content, protocol or server error: one the answer's HTTP status may explain.
    bool aboveTransport = false;
    bool operator==(const WireError &) const = default;
};

enum class SocketEvent { connected, failed, disconnected };

class INetworkModule
{
public:
    virtual ~INetworkModule() = default;

    // A pool of connections (Qt allows six per host in one), owned by parent.
    virtual QObject *newPool(QObject *parent) = 0;
    // Starts a request; the reply is the pool's child until somebody reparents it.
    virtual QIODevice *send(QObject *pool, WireRequest request) = 0;
    virtual QList<QIODevice *> repliesOf(const QObject *pool) const = 0;
    // Calls the handler with each event of the reply (the byte count for progress) while context
    // lives.
    virtual void watch(QIODevice *reply, QObject *context,
        std::function<void(WireEvent, qint64)> handler)
        = 0;
    // Invalid until the status line arrived.
    virtual QVariant statusCode(const QIODevice *reply) const = 0;
    virtual QByteArray reasonPhrase(const QIODevice *reply) const = 0;
    virtual WireHeaders headers(const QIODevice *reply) const = 0;
    virtual WireError error(const QIODevice *reply) const = 0;
    virtual bool isFinished(const QIODevice *reply) const = 0;
    virtual bool isRunning(const QIODevice *reply) const = 0;
    virtual QUrl url(const QIODevice *reply) const = 0;
    // Ends the transfer at once: the reply finishes with the cancelled error.
    virtual void abort(QIODevice *reply) = 0;

    // A WebSocket, owned by parent; watch it, then open it.
    virtual QObject *newSocket(QObject *parent) = 0;
    virtual void watchSocket(QObject *socket, QObject *context,
        std::function<void(SocketEvent)> onEvent, std::function<void(const QString &)> onMessage)
        = 0;
    // The socket writes its own Host line from the address.
    virtual void openSocket(QObject *socket, const QUrl &url) = 0;
    virtual bool isSocketOpen(const QObject *socket) const = 0;
    // Bytes sent; zero or less when nothing went.
    virtual qint64 sendText(QObject *socket, const QString &text) = 0;
    virtual void closeSocket(QObject *socket) = 0;
    virtual void abortSocket(QObject *socket) = 0;
};

#define ZUVO_NETWORK_MODULE_SYMBOL "zuvo_network_module"
#define ZUVO_NETWORK_MODULE_FILE "network.so"

// Finds the module beside the application library and loads it once, at the first request.
class NetworkModuleLoader : public ModuleLoader<NetworkModuleLoader, INetworkModule>
{
    friend ModuleLoader;
    NetworkModuleLoader()
        : ModuleLoader(ZUVO_NETWORK_MODULE_FILE, ZUVO_NETWORK_MODULE_SYMBOL, "the network module")
    {
    }
};

inline INetworkModule &networkModule()
{
    return NetworkModuleLoader::instance().module();
}

} // namespace zuvo

// The library's entry, for programs that link it instead of loading it (tests, tools).
extern "C" zuvo::INetworkModule *zuvo_network_module();
