/*
 * Fetches a link list over HTTP and decodes its "sources" object into a HardsubPlayerModel.
 * Nothing is caught here, so a failure of the request, the parse or the shape check reaches
 * whoever awaits the task.
 */
#include "features/download/data/datasource/download_datasource.h"

#include "core/network/http_client.h"
#include "core/utils/json_read.h"

namespace zuvo {

DownloadDatasourceIMPL::DownloadDatasourceIMPL(
    std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

QCoro::Task<HardsubPlayerModel> DownloadDatasourceIMPL::getUrl(QString url)
{
    // The copy lives in the coroutine frame and keeps the client alive across the await, even if
    // this datasource is destroyed meanwhile.
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    options.responseType = ResponseType::bytes;
    // Links are per-user and short-lived: never served from nor kept in the answer cache.
    options.cacheOptions = m_cacheOptions.copyWith(CachePolicy::noStore);
    const HttpResponse response = co_await client->get(std::move(url), options);
    const Json answer = json::parse(response.rawBody);
    const Json *sources = answer.is_object() ? json::member(answer, "sources") : nullptr;
    if (!sources || !sources->is_object())
        throw JsonReadError("the link list has no \"sources\" object");
    co_return HardsubPlayerModel::fromJson(*sources);
}

} // namespace zuvo
