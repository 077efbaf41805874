#pragma once
#include "core/network/cache/cache_store.h"
#include "core/network/http_interceptor.h"

#include <functional>

namespace zuvo {

// The response cache in front of the network: serves fresh stored answers, revalidates stale
// ones, stores answers by policy and serves stored answers when the network fails. Only GET
// requests are ever answered from the store or stored.
class CacheInterceptor : public HttpInterceptor
{
public:
    using Clock = std::function<QDateTime()>;

    // defaults: the options of every request that names none. clock: for tests.
    explicit CacheInterceptor(CacheOptions defaults, Clock clock = {});

    QCoro::Task<RequestOutcome> onRequest(RequestOptions request) override;
    QCoro::Task<HttpResponse> onResponse(HttpResponse response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(TransportError error) override;

    const CacheOptions &defaults() const { return m_defaults; }

    // Whether the headers allow storing (no "no-store"; an expiry time or a validator).
    static bool isCacheable(const HttpResponse &response);
    // Fresh by the stored caching headers at `now`.
    static bool isFresh(const CachedAnswer &answer, const QDateTime &now);
    static QString keyFor(const RequestOptions &request);

private:
    CacheOptions optionsFor(const RequestOptions &request) const;
    // The stored answer, unless its stale limit has passed (then it is removed).
    std::optional<CachedAnswer> lookup(const CacheOptions &options, const QString &key);
    CachedAnswer makeAnswer(const HttpResponse &response, const CacheOptions &options) const;
    QCoro::Task<HttpResponse> toResponse(CachedAnswer answer, RequestOptions request);

    CacheOptions m_defaults;
    Clock m_clock;
};

} // namespace zuvo
