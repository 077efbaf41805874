/*
 * Separates the source of the streaming-server list from its users through an interface, with one
 * implementation that asks the service over HTTP.
 */
#pragma once
#include "core/model/player_server_model.h"
#include "core/network/cache/cache_options.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace zuvo {

class HttpClient;

class IPlayerServersDatasource
{
public:
    virtual ~IPlayerServersDatasource() = default;
    // The service's streaming-server list; transport errors are thrown.
    virtual QCoro::Task<QList<PlayerServerModel>> fetchServers() = 0;
};

class PlayerServersDatasourceIMPL : public IPlayerServersDatasource
{
public:
    // One day in seconds, passed to the cache options of the server-list request.
    static constexpr std::chrono::seconds kMaxStale { 86400 };

    PlayerServersDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);
    QCoro::Task<QList<PlayerServerModel>> fetchServers() override;

private:
    std::shared_ptr<HttpClient> m_client;
    // The base settings; each fetch derives its own options from them.
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
