#pragma once
#include "core/network/http_interceptor.h"
#include "core/network/http_types.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <chrono>
#include <memory>

namespace zuvo {

struct HttpClientOptions
{
    // Prefix of every relative path; a full address in a request replaces it.
    QString baseUrl;
    // Zero disables a time-out.
    std::chrono::milliseconds connectTimeout { 60000 };
    std::chrono::milliseconds sendTimeout { 60000 };
    // Longest silence while waiting for or reading an answer.
    std::chrono::milliseconds receiveTimeout { 60000 };
    ResponseType responseType = ResponseType::json;
    HttpHeaders headers;
    // Connections that may be open to one host at once. Qt allows six per host and manager, so
    // a higher figure spreads requests over several managers rather than queueing them inside
    // Qt with their time-outs running. Zero keeps one manager.
    int maxConnectionsPerHost = 0;
    // Bytes a streamed answer buffers before reading from the socket pauses; zero is unbounded.
    qint64 streamReadBufferSize = 0;
};

// The HTTP client: HTTP/1.1 over the network module's pools with an interceptor chain. Answers with a
// status outside 200..299 and every transport failure are thrown as TransportError.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    // JSON answers of at least this many bytes are decoded off the UI thread: a screen's first
    // answers (a few kilobytes each) often arrive together, while it paints.
    static constexpr qsizetype kBackgroundDecodeThreshold = 4096;

    explicit HttpClient(HttpClientOptions options, QObject *parent = nullptr);
    ~HttpClient() override;

    // Ends every client's network managers, in flight requests with them; later requests fail
    // as cancelled. Runs as the application object goes: a manager left alive keeps its thread
    // running while the process tears down the statics that thread uses.
    static void closeAll();
    // Whether any client still waits on an answer (or a reader on a streamed one).
    static bool anyRequestRunning();

    const HttpClientOptions &options() const { return m_options; }
    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    const QList<std::shared_ptr<HttpInterceptor>> &interceptors() const { return m_interceptors; }

    QCoro::Task<HttpResponse> fetch(RequestOptions request);
    QCoro::Task<HttpResponse> get(QString path, RequestOptions options = {});
    QCoro::Task<HttpResponse> head(QString path, RequestOptions options = {});
    QCoro::Task<HttpResponse> post(QString path, RequestBody body = {}, RequestOptions options = {});
    QCoro::Task<HttpResponse> patch(QString path, RequestBody body = {},
                                    RequestOptions options = {});
    QCoro::Task<HttpResponse> deleteRequest(QString path, RequestBody body = {},
                                            RequestOptions options = {});

    // The complete address of a request: base address and path, then the query pairs.
    QUrl resolveUrl(const RequestOptions &request) const;

    // Decodes an answer body as JSON when the response type asks for it; throws TransportError
    // when an answer that says it is JSON does not parse.
    static QCoro::Task<DecodedJson> decodeBody(QByteArray body, HttpHeaders headers,
                                               ResponseType type, RequestOptions request);

private:
    QCoro::Task<HttpResponse> send(RequestOptions request);
    QCoro::Task<HttpResponse> runErrorChain(TransportError error,
                                            QList<std::shared_ptr<HttpInterceptor>> chain);

    // The manager for a request to that address; sets the pool key when requests are spread.
    int pickManager(const QUrl &url, QString *poolKey);

    HttpClientOptions m_options;
    bool m_closed = false;
    // The first is the only one unless the options allow more than Qt's six connections per host.
    QList<QObject *> m_networks;
    // Requests in flight per host key and manager.
    QHash<QString, QList<int>> m_inFlight;
    QList<std::shared_ptr<HttpInterceptor>> m_interceptors;
};

} // namespace zuvo
