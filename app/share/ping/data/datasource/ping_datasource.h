#pragma once
#include "core/network/cache/cache_options.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace zuvo {

class CancelToken;
class HttpClient;

class IPingDatasource
{
public:
    // What a probe that failed in any way measures.
    static constexpr qint64 failedLatency = 999999;

    virtual ~IPingDatasource() = default;
    // Milliseconds until a HEAD answer for `url` arrived, or failedLatency; never throws.
    virtual QCoro::Task<qint64> testServerLatency(
        QString url, std::shared_ptr<CancelToken> cancel = {})
        = 0;
};

class PingDatasourceIMPL : public IPingDatasource
{
public:
    PingDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);

    QCoro::Task<qint64> testServerLatency(
        QString url, std::shared_ptr<CancelToken> cancel = {}) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
