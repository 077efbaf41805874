/*
 * Base fixture that runs the real data source, repository and holder against a fake service. SetUp
 * registers the fake routes, each set sharing state with those before it, then stacks the account
 * layers on the session's client, boxes and auth. Tests sign in by username, build a holder with
 * makeBloc, and check results in the recorded requests, the fake states and the stored boxes.
 */
#pragma once
#include "session/session_fixture.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/datasource/profile_datasource.h"
#include "share/account/data/repository/profile_repository.h"
#include "support/fake_service/auth_routes.h"
#include "support/fake_service/profile_routes.h"
#include "support/fake_service/username_socket.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace zuvo::testing {

// The session fixture with the sign-in and account routes, a data source and a repository over
// the real session manager, and a holder on top that follows its sign-outs.
class ProfileTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The order matters: both route sets take usernames and the profile routes take authFake,
        // so a later assignment would hand them a null pointer.
        usernames = fake::registerUsernameSocket(service);
        authFake = fake::registerAuthRoutes(service, fake, usernames);
        profileFake = fake::registerProfileRoutes(service, fake, authFake, usernames);
        datasource = std::make_shared<ProfileDatasourceIMPL>(client, auth);
        repository = std::make_shared<IProfileRepositoryIMPL>(datasource, &boxes, auth);
    }

    // Signs in as a fake account by its username.
    void signInAs(const QString &username)
    {
        fake->user["username"] = username;
        signIn();
    }

    std::unique_ptr<ProfileBloc> makeBloc()
    {
        // The holder reads its clock from authFake, so a test moves its time by changing
        // authFake->now. The clock captures this, so the fixture must outlive the holder.
        return std::make_unique<ProfileBloc>(
            repository, auth->loginNotifier(), [g = gate] { return g; },
            [this] { return authFake->now; });
    }

    const fake::FakeRequest *lastRequest(const QByteArray &method, const QString &path) const
    {
        // Newest first, so a repeated call gives its latest request.
        for (auto it = service.requests().crbegin(); it != service.requests().crend(); ++it)
            if (it->method == method && it->path == QStringLiteral("/api/v1/") + path)
                return &*it;
        return nullptr;
    }
    QJsonObject bodyOfLast(const QByteArray &method, const QString &path) const
    {
        const fake::FakeRequest *request = lastRequest(method, path);
        // With no such request the object is empty and its values read as empty strings, not as a
        // crash.
        return request ? request->jsonBody() : QJsonObject {};
    }
    int calls(const QByteArray &method, const QString &path) const
    {
        return service.count(method, QStringLiteral("/api/v1/") + path);
    }

    std::optional<UserModel> storedUser()
    {
        const QVariant value = boxes.box(HiveBoxNames::userInformationKey).get(0);
        return value.isValid() ? std::optional(value.value<UserModel>()) : std::nullopt;
    }
    QVariant storedPremium() { return boxes.box(HiveBoxNames::premiumStatusKey).get(0); }

    // Waits until the holder's running flags are all down.
    static bool settled(ProfileBloc &bloc, int ms = 30000)
    {
        return QTest::qWaitFor(
            [&] {
                // Loading counts only while a user is present, so a first load without one already
                // passes as settled.
                const ProfileState &s = bloc.state();
                return !s.actionLoading && !s.contactActionLoading && !s.avatarsLoading
                    && !(s.loading && s.user);
            },
            ms);
    }

    std::shared_ptr<fake::UsernameSocketState> usernames;
    std::shared_ptr<fake::AuthFakeState> authFake;
    std::shared_ptr<fake::ProfileFakeState> profileFake;
    std::shared_ptr<ProfileDatasourceIMPL> datasource;
    std::shared_ptr<IProfileRepository> repository;
};

} // namespace zuvo::testing
