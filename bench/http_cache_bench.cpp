// Time of a GET answered from the response cache against the same GET fetched from the loopback
// fake service, both measured in this run. Prints the ratio (lower is better).
#include "core/network/network_module.h"
#include "bench_report.h"
#include "constants/app_constant.h"
#include "core/network/cache/box_cache_store.h"
#include "core/network/cache/cache_interceptor.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace zuvo;

namespace {

QCoro::Task<qint64> timeGets(HttpClient *client, CachePolicy policy, CacheOptions defaults, int n)
{
    RequestOptions options;
    options.cacheOptions = defaults.copyWith(policy);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        try {
            const HttpResponse response
                = co_await client->get(QStringLiteral("diag/cached"), options);
            if (response.json().empty())
                co_return -1;
        } catch (const std::exception &) {
            co_return -1;
        }
    }
    co_return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zuvo::NetworkModuleLoader::instance().install(zuvo_network_module());
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    fake::FakeService service;
    fake::registerHttpRoutes(service);
    if (!service.start())
        return 1;
    setServiceOriginOverride(service.origin());

    QTemporaryDir dir;
    CacheOptions defaults;
    defaults.maxStale = std::chrono::seconds(86400);
    defaults.store = std::make_shared<BoxCacheStore>(dir.filePath(QStringLiteral("http_cache")));

    HttpClientOptions options;
    options.baseUrl = AppConstant::baseUrl;
    HttpClient client(options);
    client.addInterceptor(std::make_shared<CacheInterceptor>(defaults));

    // Warm up the connection and store the answer once.
    QCoro::waitFor(timeGets(&client, CachePolicy::standard, defaults, 5));
    // In blocks, the two in turn: microseconds per GET, or a failure when a request failed.
    constexpr int kRounds = 10;
    const int perRound = std::max(1, n / kRounds);
    const auto perGet = [&](CachePolicy policy) {
        const qint64 ns = QCoro::waitFor(timeGets(&client, policy, defaults, perRound));
        return ns <= 0 ? -1.0 : ns / 1000.0 / perRound;
    };
    const auto samples = bench::interleaved(
        kRounds, [&] { return perGet(CachePolicy::noStore); },
        [&] { return perGet(CachePolicy::standard); });
    if (!samples) {
        std::fprintf(stderr, "a request failed\n");
        return 1;
    }
    std::printf("http_cache: %d GETs per round, loopback fetch %.1f us each, cache hit %.1f us "
                "each\n",
        perRound, bench::median(samples->floor), bench::median(samples->figure));
    bench::report("http_cache", *samples, "us/GET");
    return 0;
}
