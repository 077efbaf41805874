/*
 * Posts the platform and version as the request body, with the language in the query, and parses
 * the JSON answer into a model; failures reach the awaiting caller as exceptions.
 */
#include "features/splash/data/datasource/splash_datasource.h"

#include "core/network/http_client.h"

#include <QVariantMap>

namespace zuvo {

SplashDatasourceIMPL::SplashDatasourceIMPL(
    std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

QCoro::Task<VersionCheckModel> SplashDatasourceIMPL::checkWindowsVersion(
    QString version, QString languageCode)
{
    // Holding the client locally keeps it alive across the co_await, even if this object is
    // destroyed meanwhile.
    const std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    options.query = { { QString::fromLatin1("lang"), languageCode } };
    // Every start must reach the service: a stored answer could hide a forced update.
    options.cacheOptions = m_cacheOptions.copyWith(CachePolicy::noStore);
    QVariantMap body;
    body.insert(QString::fromLatin1("platform"), QString::fromLatin1("windows"));
    body.insert(QString::fromLatin1("version"), version);
    const QString path = QString::fromLatin1("version");
    RequestBody payload = QVariant(body);
    const HttpResponse response = co_await client->post(path, std::move(payload), options);
    const Json answer = response.json();
    // An array, a string or null stops here with a JsonReadError, so fromJson only ever receives
    // an object.
    if (!answer.is_object())
        throw JsonReadError("version check: the answer is not an object");
    co_return VersionCheckModel::fromJson(answer);
}

} // namespace zuvo
