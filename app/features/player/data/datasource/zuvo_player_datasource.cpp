/*
 * Fetches the link list and builds the model from the answer's "sources" object, letting failures
 * reach the caller as exceptions.
 */
#include "features/player/data/datasource/zuvo_player_datasource.h"

#include "core/network/http_client.h"
#include "core/utils/json_read.h"

namespace zuvo {

ZuvoPlayerDatasourceIMPL::ZuvoPlayerDatasourceIMPL(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client))
{ }

QCoro::Task<HardsubPlayerModel> ZuvoPlayerDatasourceIMPL::hardsub(
    QString url, std::shared_ptr<CancelToken> cancel)
{
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    // The JSON parser below reads rawBody, so the body is asked for as bytes.
    options.responseType = ResponseType::bytes;
    options.cancelToken = std::move(cancel);
    const HttpResponse response = co_await client->get(std::move(url), options);
    const Json answer = json::parse(response.rawBody);
    // An answer that is not an object, such as an array, takes the same error path as a missing
    // member.
    const Json *sources = answer.is_object() ? json::member(answer, "sources") : nullptr;
    if (!sources || !sources->is_object())
        throw JsonReadError("the link list has no \"sources\" object");
    co_return HardsubPlayerModel::fromJson(*sources);
}

} // namespace zuvo
