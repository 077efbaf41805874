/*
 * Fetches the streaming-server list as raw bytes and turns it into models. Transport errors pass
 * through to the caller, while a body that is not JSON gives an empty list.
 */
#include "share/playback/data/datasource/player_servers_datasource.h"

#include "core/network/http_client.h"
#include "core/utils/json_read.h"

namespace zuvo {

PlayerServersDatasourceIMPL::PlayerServersDatasourceIMPL(
    std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

QCoro::Task<QList<PlayerServerModel>> PlayerServersDatasourceIMPL::fetchServers()
{
    RequestOptions options;
    options.responseType = ResponseType::bytes;
    options.cacheOptions = m_cacheOptions.copyWith(std::nullopt, kMaxStale);
    const HttpResponse response
        = co_await m_client->get(QString::fromLatin1("player/servers"), options);
    Json answer;
    try {
        // Only the parser's own error is caught; the request stands outside the try block, so a
        // failed transfer is not mistaken for an empty list.
        answer = json::parse(response.rawBody);
    } catch (const JsonReadError &) {
        // Not JSON: no usable entry.
        co_return QList<PlayerServerModel> {};
    }
    co_return PlayerServerModel::listFromJson(answer);
}

} // namespace zuvo
