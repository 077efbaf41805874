#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;

// The session side of the service; tests change it while the service runs.
struct SessionFakeState
{
    // Access tokens the service accepts, and the one refresh token it would rotate.
    QSet<QString> validAccess;
    QString currentRefresh;
    int issued = 0;

    // Every authenticated call answers 401 session_revoked / user_inactive.
    bool revoked = false;
    bool inactive = false;
    // Authenticated calls other than "profile" answer 403 profile_incomplete.
    bool profileIncomplete = false;
    // How "token/refresh" fails instead of rotating: an HTTP status, or stall / drop.
    std::optional<int> refreshFailure;
    static constexpr int stallRefresh = -1;
    static constexpr int dropRefresh = -2;

    // Tokens issued by a refresh are refused at once (a retried call fails again).
    bool refreshIssuesDeadTokens = false;

    // The profile answer.
    QJsonObject user;
    // The user (lower-case username) each access token was issued to: what a viewer keeps
    // (progress, ratings, favourites) stays theirs through a refresh and the next sign-in.
    QHash<QString, QString> ownerOfAccess;

    // A new token pair the service accepts, issued to `user` (the sign-in the tests start from).
    std::pair<QString, QString> issue();
    // The user an accepted access token stands for; empty for a refused or unknown one.
    QString userOf(const QString &access) const;
    // A username changed: the tokens issued under the old one stand for the new one.
    void renameUser(const QString &from, const QString &to);
    // Every access token issued so far stops being accepted.
    void expireAccess() { validAccess.clear(); }
};

// POST /api/v1/token/refresh with rotating tokens; GET /api/v1/profile; GET
// /api/v1/diag/secure, an authenticated call answering {"ok": true} (or the status in its query
// "then" once the caller is authenticated).
std::shared_ptr<SessionFakeState> registerSessionRoutes(FakeService &service);
// The state the service's session routes were last registered with, for a test that changes a
// composed service while it runs; null when it has none.
std::shared_ptr<SessionFakeState> sessionStateOf(const FakeService &service);

struct FakeRequest;
struct FakeResponse;
// The answer that stops an unauthenticated call, or none when the caller may go on; the
// profile's own routes are exempt from profileIncomplete.
std::optional<FakeResponse> authenticate(
    const FakeRequest &request, const SessionFakeState &state, bool profileRoute);

} // namespace zuvo::fake
