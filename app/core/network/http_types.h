#pragma once
#include "core/network/cache/cache_options.h"
#include "core/network/network_module.h"
#include "core/utils/json_read.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace zuvo {

// Ordered header list with case-insensitive lookup.
class HttpHeaders
{
public:
    using Entry = std::pair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries) : m_entries(entries) {}

    std::optional<QByteArray> value(QByteArrayView name) const;
    QByteArray valueOr(QByteArrayView name, const QByteArray &fallback = {}) const;
    bool contains(QByteArrayView name) const { return value(name).has_value(); }
    // Replaces every entry of that name.
    void set(const QByteArray &name, const QByteArray &value);
    void add(const QByteArray &name, const QByteArray &value);
    void remove(QByteArrayView name);
    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool operator==(const HttpHeaders &) const = default;

private:
    QList<Entry> m_entries;
};

enum class ResponseType {
    json, // decoded once into a Json value (see HttpResponse::json)
    plain, // text
    bytes, // raw bytes
    stream, // the reply itself, handed over once the status line and headers arrived
};

struct MultipartFile
{
    QString field;
    QString filePath;
    // Empty: the part of the path after its last separator.
    QString fileName;
    QByteArray contentType = "application/octet-stream";
};

struct MultipartForm
{
    QList<std::pair<QString, QString>> fields;
    QList<MultipartFile> files;
};

// Nothing, a JSON value (maps, lists, scalars), raw bytes, or a multipart form.
using RequestBody = std::variant<std::monostate, QVariant, QByteArray, MultipartForm>;

// Cancels the requests it is handed to; one token may serve several requests.
class CancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel() { cancelWithReason(QString()); }
    // The reason is kept for whoever inspects the token afterwards; the first cancel wins.
    void cancelWithReason(QString reason);
    bool isCancelled() const { return m_cancelled; }
    QString reason() const { return m_reason; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
    QString m_reason;
};

// Which answer statuses a request takes as success; the others fail as bad answers.
enum class AcceptedStatus {
    any2xx,
    only200,
    only206, // a ranged request whose server must honour the range
    ok200or206,
};

bool acceptsStatus(AcceptedStatus rule, int statusCode);

struct RequestOptions
{
    QByteArray method = "GET";
    // Relative to the client's base address, or a full address that replaces it.
    QString path;
    QList<std::pair<QString, QString>> query;
    HttpHeaders headers;
    RequestBody body;
    QByteArray contentType;
    ResponseType responseType = ResponseType::json;
    AcceptedStatus acceptedStatus = AcceptedStatus::any2xx;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<CacheOptions> cacheOptions;
    std::shared_ptr<CancelToken> cancelToken;
    QVariantMap extra;
    // Called once the request has been written to its connection; never when it failed before.
    std::function<void()> onSent;

    // Set by the client before the interceptors run: the complete address with its query.
    QUrl url;
};

// A streamed answer's body as it arrives: the reply's bytes, its end and its failure. The reply
// is deleted later when the last owner lets go, or goes before with its client's pool: the body
// then has no device and reads as ended, cancelled.
class StreamedBody
{
public:
    explicit StreamedBody(QIODevice *reply) : m_reply(reply) {}
    ~StreamedBody();
    StreamedBody(const StreamedBody &) = delete;
    StreamedBody &operator=(const StreamedBody &) = delete;

    // The bytes, and readyRead as they come; null once the reply went with its client.
    QIODevice *device() const { return m_reply.data(); }
    bool isFinished() const;
    WireError error() const;
    QUrl url() const;
    // Ends the transfer: the body finishes with the cancelled error.
    void abort();
    // Calls back once the body has ended, however it ended, while context lives; never for a
    // reply that went with its client.
    void whenFinished(QObject *context, std::function<void()> callback);

private:
    QPointer<QIODevice> m_reply;
};

// Whether a Content-Type names JSON (application/json, text/json or any "+json" type).
bool isJsonContentType(const QByteArray &contentType);

// An answer's body decoded as JSON. Shared by the copies of its answer, and read-only, so work on
// another thread may read it too.
struct DecodedJson
{
    std::shared_ptr<const Json> value;
    // Why there is no value: the parser's account of an empty or malformed body.
    std::string error;
};

struct HttpResponse
{
    int statusCode = 0;
    QByteArray reasonPhrase;
    HttpHeaders headers;
    QByteArray rawBody;
    // The body decoded by the client, once: for answers asked as JSON and for failed answers.
    DecodedJson decoded;
    // Set for the stream response type; deleted later when the last owner lets go.
    std::shared_ptr<StreamedBody> stream;
    bool fromCache = false;
    RequestOptions request;

    // The decoded body; an empty or malformed one throws JsonReadError, as reading its bytes
    // would.
    const Json &json() const;
    // The same, for work on another thread.
    std::shared_ptr<const Json> sharedJson() const;
    // The decoded body when it is an object and the answer says it is JSON; null otherwise.
    // Error answers carry their code and messages so.
    const Json *declaredJsonObject() const;
};

} // namespace zuvo
