#include "share/ping/data/datasource/ping_datasource.h"

#include "core/network/http_client.h"

#include <QElapsedTimer>

namespace zuvo {

PingDatasourceIMPL::PingDatasourceIMPL(
    std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

QCoro::Task<qint64> PingDatasourceIMPL::testServerLatency(
    QString url, std::shared_ptr<CancelToken> cancel)
{
    // Keep the client alive for the whole probe even if the data source goes away meanwhile.
    const std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    // Only GET answers are ever stored, so a probe always reaches the mirror.
    options.cacheOptions = m_cacheOptions.copyWith(std::nullopt, std::chrono::seconds(300));
    options.cancelToken = std::move(cancel);
    QElapsedTimer stopwatch;
    stopwatch.start();
    try {
        co_await client->head(url, options);
    } catch (...) {
        co_return failedLatency;
    }
    co_return stopwatch.elapsed();
}

} // namespace zuvo
