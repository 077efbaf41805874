/*
 * Lets ticket tests send real HTTP requests to a service running in the test process. SetUp starts
 * the service, directs the origin to it, registers session routes and then the ticket routes that
 * share their state, and builds the client and session that repository() joins into a datasource.
 * TearDown removes the origin override, which is set outside the fixture and would otherwise carry
 * over into the next test.
 */
#pragma once
// The fake service with its session and ticket routes on loopback, an API client reaching it
// and a session whose token the test sets.
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/session/auth_manager.h"
#include "share/tickets/data/datasource/ticket_datasource.h"
#include "share/tickets/data/repository/ticket_repository.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/ticket_routes.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zuvo::test {

// Login state and access token both follow the public token field, so resetting it makes the
// session signed out from the next call on. saveAuth and logout leave it unchanged.
class TokenSession : public IAuthManager
{
public:
    std::optional<QString> token;

    QCoro::Task<bool> hasLogin() override { co_return token.has_value(); }
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getAccessToken() override
    {
        co_return std::optional<QString>(token);
    }
    QCoro::Task<std::optional<QString>> getRefreshToken() override { co_return std::nullopt; }
    QCoro::Task<void> saveAuth(LoginModel) override { co_return; }
    QCoro::Task<bool> logout() override { co_return true; }
    LoginNotifier *loginNotifier() override { return &m_notifier; }

private:
    LoginNotifier m_notifier;
};

class TicketServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        setServiceOriginOverride(service.origin());
        sessionState = fake::registerSessionRoutes(service);
        tickets = fake::registerTicketRoutes(service, sessionState);
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        // Five seconds for each phase turns a stuck request into a failure instead of a hanging
        // run.
        options.connectTimeout = options.sendTimeout = options.receiveTimeout
            = std::chrono::seconds(5);
        client = std::make_shared<HttpClient>(options);
        session = std::make_shared<TokenSession>();
        session->token = sessionState->issue().first;
        ASSERT_TRUE(files.isValid());
    }

    void TearDown() override { setServiceOriginOverride(std::nullopt); }

    // Each call gives a new repository over the same client and session, so a token change affects
    // all of them.
    std::shared_ptr<ITicketRepository> repository(TicketFileProbe probe = {})
    {
        return std::make_shared<TicketRepositoryIMPL>(
            std::make_shared<TicketDatasourceIMPL>(client, session), std::move(probe));
    }

    // A file of `size` bytes under the temporary folder (sub-folders made as needed).
    QString file(const QString &relative, qint64 size = 16)
    {
        const QString path = files.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // Sets the length without writing content. Opening for writing truncates first, so a
        // reused name gets the new size.
        out.resize(size);
        return path;
    }

    fake::FakeService service;
    std::shared_ptr<fake::SessionFakeState> sessionState;
    std::shared_ptr<fake::TicketFakeState> tickets;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<TokenSession> session;
    QTemporaryDir files;
};

} // namespace zuvo::test
