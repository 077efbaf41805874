/*
 * Fetches the question list over HTTP for one language and hands the decoded JSON to the model's
 * list parser.
 */
#include "features/support/data/datasource/faq_datasource.h"

#include "core/network/http_client.h"

namespace zuvo {

FaqDatasourceIMPL::FaqDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

QCoro::Task<QList<FaqModel>> FaqDatasourceIMPL::getFaqs(QString languageCode)
{
    // The coroutine frame holds its own reference, so the client outlives the wait even if this
    // object does not.
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    options.query = { { QString::fromLatin1("lang"), languageCode } };
    options.cacheOptions = m_cacheOptions.copyWith(CachePolicy::noStore);
    const HttpResponse response = co_await client->get(QString::fromLatin1("faqs"), options);
    co_return FaqModel::listFromJson(response.json());
}

} // namespace zuvo
