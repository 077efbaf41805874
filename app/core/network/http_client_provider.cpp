/*
 * Builds one HTTP client on demand and hands the same one to every later caller, with a response
 * cache in front of the network. Control runs in two steps: cacheOptions() opens the answer store
 * and keeps the finished options, then provideHttpClient() builds the client from them. An error
 * interceptor factory, shared by all providers, has to be set before that second step to have an
 * effect.
 */
#include "core/network/http_client_provider.h"

#include "constants/app_constant.h"
#include "core/db/box_store.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/platform_services.h"
#include "core/network/cache/box_cache_store.h"
#include "core/network/cache/cache_interceptor.h"
#include "core/network/cache/memory_cache_store.h"

#include <QDebug>
#include <QDir>
#include <QTimer>
#include <stdexcept>

namespace zuvo {

namespace {

// A function-local static is constructed on first use, so a factory can be set even while other
// statics are still being initialised.
HttpClientProvider::ErrorInterceptorFactory &errorInterceptorFactory()
{
    static HttpClientProvider::ErrorInterceptorFactory factory;
    return factory;
}

// The answers are only a cache: a store that cannot be opened is recreated empty, and when even
// that fails (its place taken, or held by another running instance) the answers are kept in
// memory for this run. Either way the client starts, and the log says what became of the store.
std::shared_ptr<CacheStore> openAnswerStore(const QString &folder)
{
    try {
        return std::make_shared<BoxCacheStore>(folder);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Response cache: cannot open the answer store:" << e.what();
    }
    try {
        // The temporary BoxStore is destroyed at the end of this statement, so it is gone before
        // the next line opens the same folder. A throw from either line ends in the memory store.
        BoxStore(folder).deleteBoxFromDisk(BoxCacheStore::kBoxName);
        auto store = std::make_shared<BoxCacheStore>(folder);
        qWarning().noquote() << "Response cache: recreated the answer store empty in" << folder;
        return store;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Response cache: cannot recreate the answer store:" << e.what();
    }
    qWarning().noquote() << "Response cache: answers are kept in memory only until the program"
                            " ends.";
    return std::make_shared<MemoryCacheStore>();
}

} // namespace

HttpClientProvider::HttpClientProvider(QString appSupportFolder)
    : m_appSupportFolder(std::move(appSupportFolder))
{
}

std::shared_ptr<HttpClientProvider> HttpClientProvider::instance()
{
    static const std::shared_ptr<HttpClientProvider> provider =
            std::make_shared<HttpClientProvider>();
    return provider;
}

void HttpClientProvider::setErrorInterceptorFactory(ErrorInterceptorFactory factory)
{
    errorInterceptorFactory() = std::move(factory);
}

HttpClientOptions HttpClientProvider::baseOptions()
{
    HttpClientOptions options;
    options.baseUrl = AppConstant::baseUrl;
    options.connectTimeout = std::chrono::seconds(60);
    options.sendTimeout = std::chrono::seconds(60);
    options.receiveTimeout = std::chrono::seconds(60);
    options.responseType = ResponseType::json;
    return options;
}

QCoro::Task<CacheOptions> HttpClientProvider::cacheOptions()
{
    // Later calls share the store opened by the first; opening it again would put two stores on
    // one folder.
    if (m_cacheOptions)
        // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
        co_return CacheOptions(*m_cacheOptions);
    const QString folder = m_appSupportFolder.isEmpty()
        ? platformService<IFolderPaths>()->applicationSupport()
        : m_appSupportFolder;
    // The exception reaches whoever awaits the task. m_cacheOptions stays unset, so a later call
    // tries again.
    if (folder.isEmpty())
        throw std::runtime_error("The application-support folder cannot be resolved");
    // With the folder "/data/app" the store opens in "/data/app/http_cache".
    const std::shared_ptr<CacheStore> store
        = openAnswerStore(QDir(folder).filePath(QStringLiteral("http_cache")));

    // Not awaited: start-up goes on while answers past their stale limit are removed.
    QTimer::singleShot(0, [store] {
        // The captured pointer keeps the store alive until the timer fires. Exceptions stop here
        // because Qt does not support throwing through its event loop.
        try {
            store->removeStale(QDateTime::currentDateTime());
        } catch (const std::exception &e) {
            qDebug() << "Response cache: removing stale answers failed:" << e.what();
        }
    });

    CacheOptions options;
    options.policy = CachePolicy::standard;
    options.maxStale = kDefaultMaxStale;
    options.store = store;
    options.serveOnNetworkFailure = true;
    options.priority = CachePriority::normal;
    options.allowPostMethod = false;
    // No co_await stands between the check at the top and this assignment, so calls on one thread
    // cannot interleave and open the store twice.
    m_cacheOptions = options;
    co_return options;
}

std::shared_ptr<HttpClient>
HttpClientProvider::provideHttpClient(std::shared_ptr<IAuthManager> authManager)
{
    // Once a client exists, the authManager argument is ignored.
    if (m_client)
        return m_client;
    if (!m_cacheOptions)
        throw std::logic_error("cacheOptions must complete before provideHttpClient");
    auto client = std::make_shared<HttpClient>(baseOptions());
    client->addInterceptor(std::make_shared<CacheInterceptor>(*m_cacheOptions));
    // Without a factory, or when it returns null, the client runs with the cache interceptor
    // alone.
    if (const auto &factory = errorInterceptorFactory()) {
        if (auto interceptor = factory(client, std::move(authManager)))
            client->addInterceptor(std::move(interceptor));
    }
    // Set only after the factory has returned, so a throw there leaves no half-configured client
    // behind.
    m_client = client;
    return m_client;
}

std::shared_ptr<CacheStore> HttpClientProvider::cacheStore() const
{
    // Null until cacheOptions() has completed.
    return m_cacheOptions ? m_cacheOptions->store : nullptr;
}

} // namespace zuvo
