/*
 * Gives login tests a repository wired to a fake service whose requests, clock and tokens the test
 * can reach. SetUp builds the chain from the fake routes up to the repository, and makeBloc adds a
 * bloc when a test asks for one. Tests act through the repository or the bloc, then look at what
 * arrived with lastBody, lastRequest and calls.
 */
#pragma once
#include "core/auth/auth_request_context.h"
#include "features/login/bloc/login_bloc.h"
#include "features/login/data/datasource/login_datasource.h"
#include "features/login/data/repository/login_repository.h"
#include "session/session_fixture.h"
#include "share/platform_service/platform_service.h"
#include "support/fake_service/auth_routes.h"
#include "support/fake_service/username_socket.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace zuvo::testing {

class FixedDeviceInfo : public IDeviceInfoReader
{
public:
    // Constant values keep the device part of a request body equal on whatever machine runs the
    // tests.
    QCoro::Task<DeviceInfo> read() override
    {
        co_return DeviceInfo { QString::fromLatin1("23H2"), QString::fromLatin1("Windows 11 Pro") };
    }
};

// The session fixture with the sign-in routes, a data source, a repository over the real session
// manager and the fixture's gate, and a holder on top.
class LoginTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The auth routes take this state as an argument, so it has to exist first.
        usernames = fake::registerUsernameSocket(service);
        authFake = fake::registerAuthRoutes(service, fake, usernames);
        context = std::make_shared<AuthRequestContext>(std::make_shared<PlatformServiceImpl>(),
            AppVersionInfo { QString::fromLatin1("1.0.0"), QString::fromLatin1("1") },
            std::make_shared<FixedDeviceInfo>());
        CacheOptions cacheOptions;
        cacheOptions.store = cache;
        datasource = std::make_shared<LoginDataSourceIMPL>(client, cacheOptions, context);
        repository
            = std::make_shared<LoginRepositoryIMPL>(datasource, auth, [g = gate] { return g; });
    }

    std::unique_ptr<LoginBloc> makeBloc(std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        // The bloc reads the fake's clock through this fixture, so it must not outlive the test.
        return std::make_unique<LoginBloc>(repository, bound, [this] { return authFake->now; });
    }

    // The JSON body the fake received last on this path.
    QJsonObject lastBody(const QString &path) const
    {
        // Newest first, so a repeated call yields its latest body; an unknown path yields an empty
        // object.
        for (auto it = service.requests().crbegin(); it != service.requests().crend(); ++it)
            if (it->path == QStringLiteral("/api/v1/") + path)
                return it->jsonBody();
        return {};
    }
    // Points into the service's request list, so read it before sending more; null when nothing
    // matched.
    const fake::FakeRequest *lastRequest(const QString &path) const
    {
        for (auto it = service.requests().crbegin(); it != service.requests().crend(); ++it)
            if (it->path == QStringLiteral("/api/v1/") + path)
                return &*it;
        return nullptr;
    }
    int calls(const QString &path) const
    {
        return service.count("POST", QStringLiteral("/api/v1/") + path);
    }

    // Runs the event loop while waiting. Also true at once when the bloc has not become busy yet.
    static bool idle(LoginBloc &bloc, int ms = 30000)
    {
        return QTest::qWaitFor([&] { return !bloc.state().isBusy(); }, ms);
    }

    std::shared_ptr<fake::UsernameSocketState> usernames;
    std::shared_ptr<fake::AuthFakeState> authFake;
    std::shared_ptr<AuthRequestContext> context;
    std::shared_ptr<LoginDataSourceIMPL> datasource;
    std::shared_ptr<ILoginRepository> repository;
};

} // namespace zuvo::testing
