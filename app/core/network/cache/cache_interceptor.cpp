/*
 * Answers GET requests from a store where it can and keeps that store up to date. onRequest looks
 * up the address: a fresh answer ends the request there, while a stale one lends its validators to
 * the request, which is then marked as a revalidation. onResponse stores what the policy allows,
 * and onError turns a 304 to a marked request, or a network failure, into the stored answer. The
 * mark travels in the request's extra map, so the interceptor holds no state per request. Standard
 * exceptions from the store are logged and the request carries on.
 */
#include "core/network/cache/cache_interceptor.h"

#include "core/network/http_client.h"

#include <QDebug>

namespace zuvo {

namespace {

// Set when onRequest added a validator itself. onError needs it to tell such a request from one
// whose caller sent validators of its own and expects to see the 304.
const QString kRevalidatingKey = QStringLiteral("zuvo.cache.revalidating");

bool isGet(const RequestOptions &request)
{
    return request.method == "GET";
}

} // namespace

CacheInterceptor::CacheInterceptor(CacheOptions defaults, Clock clock)
    : m_defaults(std::move(defaults))
    // In UTC: the answers' dates are stored and compared as instants, and local time would look
    // up the time zone on every conversion (most of a cache hit's cost).
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

// Built from url, which HttpClient::fetch resolves before the first interceptor runs; path and
// query alone would not do. Request headers play no part in the key.
QString CacheInterceptor::keyFor(const RequestOptions &request)
{
    return request.url.toString(QUrl::FullyEncoded);
}

// A request's own options replace the defaults as a whole, not field by field: options without a
// store switch the cache off for that request.
CacheOptions CacheInterceptor::optionsFor(const RequestOptions &request) const
{
    return request.cacheOptions.value_or(m_defaults);
}

bool CacheInterceptor::isCacheable(const HttpResponse &response)
{
    const CacheControlRecord control =
            CacheControlRecord::parse(response.headers.valueOr("Cache-Control"));
    if (control.noStore)
        return false;
    // An answer with none of these could neither be judged fresh nor be revalidated later, so
    // keeping it would gain nothing here.
    return control.maxAge || response.headers.contains("Expires")
            || response.headers.contains("ETag") || response.headers.contains("Last-Modified");
}

bool CacheInterceptor::isFresh(const CachedAnswer &answer, const QDateTime &now)
{
    // The directive allows storing but asks for a check with the server before each use.
    if (answer.cacheControl.noCache)
        return false;
    // Seconds the answer stays fresh. max-age goes before Expires, and for Expires the arrival
    // time stands in when there is no Date. An Expires in the past gives a negative lifetime and
    // so a stale answer.
    qint64 lifetime = 0;
    if (answer.cacheControl.maxAge)
        lifetime = *answer.cacheControl.maxAge;
    else if (answer.expires)
        lifetime = (answer.date ? *answer.date : answer.responseDate).secsTo(*answer.expires);
    if (lifetime <= 0)
        return false;
    // Age as RFC 9111 4.2.3 computes it.
    qint64 apparentAge = 0;
    // A server clock ahead of ours would make the age negative, so it is raised to 0.
    if (answer.date)
        apparentAge = qMax<qint64>(0, answer.date->secsTo(answer.responseDate));
    // A missing or unreadable Age converts to 0 and then has no effect on the maximum.
    const qint64 ageHeader = answer.headers.valueOr("Age").trimmed().toLongLong();
    const qint64 correctedAge = qMax(apparentAge, ageHeader);
    // With max-age 60, a Date 5 seconds before arrival and an Age of 10, the corrected age is 10.
    // After 49 seconds the current age is 59 and the answer is fresh; after 50 it is 60 and stale.
    const qint64 currentAge = correctedAge + answer.responseDate.secsTo(now);
    return currentAge < lifetime;
}

std::optional<CachedAnswer> CacheInterceptor::lookup(const CacheOptions &options,
                                                     const QString &key)
{
    if (!options.store)
        return std::nullopt;
    // A store that throws counts as a miss. The removal stands inside the block too, so a failure
    // to delete an outdated answer is handled the same way.
    try {
        std::optional<CachedAnswer> answer = options.store->get(key);
        if (answer && answer->isPastStaleLimit(m_clock())) {
            options.store->remove(key);
            return std::nullopt;
        }
        return answer;
    } catch (const std::exception &e) {
        qDebug() << "Response cache: cannot read" << key << e.what();
        return std::nullopt;
    }
}

CachedAnswer CacheInterceptor::makeAnswer(const HttpResponse &response,
                                          const CacheOptions &options) const
{
    const QDateTime now = m_clock();
    CachedAnswer answer;
    answer.key = keyFor(response.request);
    answer.statusCode = response.statusCode;
    answer.reasonPhrase = response.reasonPhrase;
    // The undecoded body is kept, because toResponse decodes it again for the response type of the
    // request it serves.
    answer.content = response.rawBody;
    answer.applyHeaders(response.headers);
    answer.requestDate = now;
    answer.responseDate = now;
    if (options.maxStale)
        answer.maxStaleDate = now.addSecs(options.maxStale->count());
    answer.priority = options.priority;
    return answer;
}

// Parameters are taken by value because the coroutine may suspend while the body is decoded, and
// references could dangle by then.
QCoro::Task<HttpResponse> CacheInterceptor::toResponse(CachedAnswer answer, RequestOptions request)
{
    HttpResponse response;
    response.statusCode = answer.statusCode;
    response.reasonPhrase = answer.reasonPhrase;
    response.headers = answer.headers;
    response.rawBody = answer.content;
    response.fromCache = true;
    response.decoded = co_await HttpClient::decodeBody(answer.content, answer.headers,
                                                       request.responseType, request);
    response.request = std::move(request);
    co_return response;
}

QCoro::Task<HttpInterceptor::RequestOutcome> CacheInterceptor::onRequest(RequestOptions request)
{
    const CacheOptions options = optionsFor(request);
    // The other policies ask the network each time, so they get neither a lookup nor validators.
    if (!isGet(request) || options.policy != CachePolicy::standard || !options.store)
        co_return RequestOutcome { std::move(request), std::nullopt };
    std::optional<CachedAnswer> answer = lookup(options, keyFor(request));
    if (!answer)
        co_return RequestOutcome { std::move(request), std::nullopt };
    if (isFresh(*answer, m_clock())) {
        HttpResponse response = co_await toResponse(std::move(*answer), request);
        co_return RequestOutcome { std::move(request), std::move(response) };
    }
    // A validator the caller set is left as it is. If none is added here, the request stays
    // unmarked and onError will not answer a 304 to it.
    bool validators = false;
    if (!answer->eTag.isEmpty() && !request.headers.contains("If-None-Match")) {
        request.headers.set("If-None-Match", answer->eTag);
        validators = true;
    }
    if (!answer->lastModified.isEmpty() && !request.headers.contains("If-Modified-Since")) {
        request.headers.set("If-Modified-Since", answer->lastModified);
        validators = true;
    }
    if (validators)
        request.extra.insert(kRevalidatingKey, true);
    co_return RequestOutcome { std::move(request), std::nullopt };
}

QCoro::Task<HttpResponse> CacheInterceptor::onResponse(HttpResponse response)
{
    const CacheOptions options = optionsFor(response.request);
    // A streamed body has not been read, so there is no content to store. Answers served by
    // onRequest do not come this way: fetch returns them at once.
    if (!isGet(response.request) || !options.store || response.stream)
        co_return response;
    bool store = false;
    switch (options.policy) {
    case CachePolicy::standard:
    case CachePolicy::alwaysFetch:
        store = isCacheable(response);
        break;
    case CachePolicy::alwaysFetchAndStore:
        // The status alone decides here; the caching headers are not consulted.
        store = response.statusCode >= 200 && response.statusCode < 300;
        break;
    case CachePolicy::noStore:
        break;
    }
    if (store) {
        try {
            options.store->set(makeAnswer(response, options));
        } catch (const std::exception &e) {
            qDebug() << "Response cache: cannot store" << keyFor(response.request) << e.what();
        }
    }
    co_return response;
}

QCoro::Task<std::optional<HttpResponse>> CacheInterceptor::onError(TransportError error)
{
    const CacheOptions options = optionsFor(error.request);
    if (!isGet(error.request) || !options.store)
        co_return std::nullopt;
    const QString key = keyFor(error.request);

    if (error.response) {
        // Only a 304 to our own revalidation is answered from the store.
        if (error.response->statusCode != 304
            || !error.request.extra.value(kRevalidatingKey).toBool())
            co_return std::nullopt;
        std::optional<CachedAnswer> answer = lookup(options, key);
        if (!answer)
            co_return std::nullopt;
        const QDateTime now = m_clock();
        // A 304 brings headers but no body: content, status code and reason stay as stored, and
        // the new headers are merged in. Moving responseDate to now starts the age count again.
        answer->applyHeaders(error.response->headers);
        answer->responseDate = now;
        if (options.maxStale)
            answer->maxStaleDate = now.addSecs(options.maxStale->count());
        // A failed write costs only the refresh in the store; the answer in hand is still served.
        try {
            options.store->set(*answer);
        } catch (const std::exception &e) {
            qDebug() << "Response cache: cannot refresh" << key << e.what();
        }
        HttpResponse response = co_await toResponse(std::move(*answer), error.request);
        co_return response;
    }

    // A cancelled request must not come back with an answer. For other failures freshness is not
    // asked: a stored answer is served until its stale limit passes.
    if (error.kind == TransportErrorKind::cancel || !options.serveOnNetworkFailure)
        co_return std::nullopt;
    std::optional<CachedAnswer> answer = lookup(options, key);
    if (!answer)
        co_return std::nullopt;
    HttpResponse response = co_await toResponse(std::move(*answer), error.request);
    co_return response;
}

} // namespace zuvo
