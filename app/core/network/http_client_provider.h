#pragma once
#include "core/network/cache/cache_options.h"
#include "core/network/http_client.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class IAuthManager;
class CacheStore;

// Builds the one API client and the client-wide cache options, once, and keeps them.
class HttpClientProvider
{
public:
    static constexpr std::chrono::seconds kDefaultMaxStale { 86400 };

    // Builds the second interceptor (token refresh, sign-out, error mapping) for a client.
    using ErrorInterceptorFactory = std::function<std::shared_ptr<HttpInterceptor>(
            std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager)>;

    // appSupportFolder empty: the application-support folder, resolved at the first cacheOptions.
    explicit HttpClientProvider(QString appSupportFolder = {});

    // The process-wide provider.
    static std::shared_ptr<HttpClientProvider> instance();

    // Opens the answer store in "http_cache" under the application-support folder, starts
    // removing answers past their stale limit without waiting, and keeps the options.
    // Throws when the folder cannot be resolved or the store cannot be opened.
    QCoro::Task<CacheOptions> cacheOptions();
    // Requires cacheOptions to have completed; later calls return the first client.
    std::shared_ptr<HttpClient> provideHttpClient(std::shared_ptr<IAuthManager> authManager);

    // The answer store (null before cacheOptions); sign-out empties it.
    std::shared_ptr<CacheStore> cacheStore() const;

    static HttpClientOptions baseOptions();
    static void setErrorInterceptorFactory(ErrorInterceptorFactory factory);

private:
    QString m_appSupportFolder;
    std::optional<CacheOptions> m_cacheOptions;
    std::shared_ptr<HttpClient> m_client;
};

} // namespace zuvo
