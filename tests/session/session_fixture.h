/*
 * Gives each session test its own small world, built in SetUp in dependency order: a running fake
 * service, a credential file, boxes, a memory cache, a profile gate, a session manager and an API
 * client. A request made with secureGet reads the token that signIn stored, then goes through the
 * client's two interceptors to the fake service, and run waits for its outcome. The session
 * manager and the client share one cache and one gate, so a change made through one is visible to
 * the other. A test may call buildClient again for other timeouts and keep its session.
 */
#pragma once
#include "constants/app_constant.h"
#include "core/auth/profile_completion_gate.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/hive_registrar.h"
#include "core/network/cache/cache_interceptor.h"
#include "core/network/cache/memory_cache_store.h"
#include "core/network/http_client.h"
#include "core/network/http_client_provider.h"
#include "core/network/service_origin.h"
#include "core/security/credential_store.h"
#include "core/session/auth_manager.h"
#include "core/session/zuvo_interceptor.h"
#include "share/refresh_token/data/datasource/refresh_token_datasource.h"
#include "share/refresh_token/data/repository/refresh_token_repository.h"
#include "support/fake_service/fake_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/session_routes.h"
#include "support/http_outcome.h"
#include "support/wait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zuvo::testing {

// Counts sign-outs of the real session manager, the user's and the service's.
class CountingAuthManager : public AuthManagerIMPL
{
public:
    using AuthManagerIMPL::AuthManagerIMPL;
    // The override is a plain function that hands back the base task, so the count rises at the
    // call itself, before the task is awaited or has a result.
    QCoro::Task<bool> logout() override
    {
        ++logouts;
        return AuthManagerIMPL::logout();
    }
    // Raises the same counter as logout, so `logouts` holds the sum of both kinds.
    QCoro::Task<bool> logoutRefusedSession() override
    {
        ++logouts;
        return AuthManagerIMPL::logoutRefusedSession();
    }
    int logouts = 0;
};

// The fake service on loopback; a session manager over a credential file, the two boxes it
// clears and a response cache; an API client with the cache and the error interceptor.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The environment belongs to the whole process, which is why TearDown unsets it again.
        qputenv("ZUVO_CONFIG_DIR", dir.filePath("config").toUtf8());
        ASSERT_TRUE(service.start());
        setServiceOriginOverride(service.origin());
        fake::registerHttpRoutes(service);
        fake = fake::registerSessionRoutes(service);

        // Order matters: the adapters and the folder must be in place before openBox, whose value
        // type is looked up through this same store.
        HiveRegistrar::registerAdapters(boxes);
        boxes.init(dir.filePath("boxes"));
        for (const char *name :
            { HiveBoxNames::premiumStatusKey, HiveBoxNames::userInformationKey })
            boxes.openBox(name, HiveBoxes::valueType(QString::fromLatin1(name), boxes));

        credentials = std::make_shared<CredentialStore>(
            dir.filePath("support/credentials.dat"), createDataProtection());
        cache = std::make_shared<MemoryCacheStore>();
        gate = std::make_shared<ProfileCompletionGate>();
        // Both services are lambdas that own a shared copy of the gate and the cache. The box
        // store goes in as a raw pointer; `boxes` is declared before `auth`, so it is destroyed
        // after the fixture lets go of the manager.
        auth = std::make_shared<CountingAuthManager>(credentials,
            AuthManagerIMPL::Services { [gate = gate] { return gate; },
                [cache = cache] { return std::shared_ptr<CacheStore>(cache); } },
            &boxes);
        buildClient(std::chrono::seconds(10));
    }

    void TearDown() override
    {
        setServiceOriginOverride(std::nullopt);
        qunsetenv("ZUVO_CONFIG_DIR");
    }

    // Needs `auth`, `cache` and `gate` to exist, and replaces only the client and its error
    // interceptor. The one timeout applies to connecting, sending and receiving separately.
    void buildClient(std::chrono::milliseconds timeout)
    {
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.connectTimeout = timeout;
        options.sendTimeout = timeout;
        options.receiveTimeout = timeout;
        client = std::make_shared<HttpClient>(options);
        CacheOptions cacheOptions;
        cacheOptions.store = cache;
        client->addInterceptor(std::make_shared<CacheInterceptor>(cacheOptions));
        // The client owns the interceptor and the interceptor owns this factory, so a strong
        // capture would add an ownership cycle that keeps the client alive.
        std::weak_ptr<HttpClient> weakClient = client;
        auto authManager = auth;
        interceptor = std::make_shared<ErrorHandlerInterceptor>(client, auth,
            ErrorHandlerInterceptor::Services {
                [weakClient, authManager,
                    cacheOptions]() -> std::shared_ptr<IRefreshTokenRepository> {
                    return std::make_shared<RefreshTokenRepositoryIMPL>(
                        std::make_shared<RefreshTokenDatasourceIMPL>(
                            weakClient.lock(), cacheOptions),
                        authManager);
                },
                [gate = gate] { return gate; } });
        client->addInterceptor(interceptor);
    }

    // Signs in with a fresh pair of the fake service; answers it.
    LoginModel signIn()
    {
        const auto [access, refresh] = fake->issue();
        LoginModel model { QStringLiteral("Welcome"), std::nullopt, access, refresh };
        test::wait(auth->saveAuth(model));
        return model;
    }

    // The query is taken by value because the coroutine suspends before using it, and a reference
    // to a temporary could be gone by then. Without a stored token the request is sent with no
    // Authorization header.
    QCoro::Task<HttpResponse> secureGet(QString query = {})
    {
        // Like every data source: the stored token read just before the request.
        const std::optional<QString> token = co_await auth->getAccessToken();
        RequestOptions options;
        if (token)
            options.headers.set("Authorization", "Bearer " + token->toUtf8());
        co_return co_await client->get(QStringLiteral("diag/secure") + query, options);
    }

    Outcome run(QCoro::Task<HttpResponse> task) { return test::wait(capture(std::move(task))); }

    int refreshCalls() const { return service.count("POST", "/api/v1/token/refresh"); }

    // Declared first and so destroyed last, after the members whose files lie in this folder.
    QTemporaryDir dir;
    fake::FakeService service;
    std::shared_ptr<fake::SessionFakeState> fake;
    BoxStore boxes;
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<MemoryCacheStore> cache;
    std::shared_ptr<ProfileCompletionGate> gate;
    std::shared_ptr<CountingAuthManager> auth;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<ErrorHandlerInterceptor> interceptor;
};

} // namespace zuvo::testing
