#pragma once
#include "support/fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct SessionFakeState;
struct UsernameSocketState;

struct AuthFakeAccount
{
    QString username;
    QString email;
    // Ten local digits beginning with 9; the service knows it as "+98" and these.
    QString phone;
    QString password;
    bool requiresProfileCompletion = false;
    // Where a code may go; more than one makes the code start ask for a choice.
    QStringList channels { "sms" };
    QString firstName;
    QString lastName;
};

struct AuthFakeChallenge
{
    QString code;
    QString purpose; // "login", "register", "phone_add" or "email_add"
    QString channel;
    QString masked;
    int account = -1; // the account signing in; -1 for a registration
    AuthFakeAccount pending; // the account a registration creates
    QString contact; // the phone (local digits) or e-mail a contact verification adds
    int wrongAttempts = 0;
    bool consumed = false;
    qint64 expiresAt = 0;
    qint64 resendAt = 0;
};

// The sign-in side of the service; tests change it while the service runs.
struct AuthFakeState
{
    static constexpr int maxWrongAttempts = 5;
    static constexpr auto demoCode = "246810";

    // The service's clock in seconds since the Unix epoch; tests move it.
    qint64 now = 0;
    int codeLifetime = 300;
    int resendCooldown = 60;
    // Every challenge gets this code.
    QString code = QString::fromLatin1(demoCode);
    QList<AuthFakeAccount> accounts;
    QHash<QString, AuthFakeChallenge> challenges;
    QString lastSessionToken;

    // Failure modes of "auth/login".
    bool stallLogin = false;
    bool omitAccess = false;

    // Told the user record of every account a sign-up creates.
    std::function<void(const QJsonObject &user)> onRegistered;

    static QList<AuthFakeAccount> demoAccounts();
    // One line per demo account and the code, for people running the service by hand.
    static QStringList describeDemo();
};

// A new challenge with the state's code and timing; answers its session token.
QString openChallenge(AuthFakeState &state, AuthFakeChallenge challenge);
// The code-sent answer for a challenge.
QJsonObject challengeJson(const AuthFakeState &state, const QString &token);
// The refusal of a code, or none when it is right (the challenge is then consumed).
std::optional<FakeResponse> checkCode(
    AuthFakeState &state, AuthFakeChallenge *challenge, const QString &code);
FakeResponse authFailure(int status, QByteArray reason, const char *code, const char *detail);

// POST /api/v1/auth/login, auth/login/otp/start, auth/login/otp/verify, auth/otp/resend,
// auth/register and auth/register/verify. "auth/otp/resend" takes a call without a bearer
// header (sign-in) and one with a valid one (contact verification). Tokens come from the session state, so every
// authenticated route accepts them; usernames taken on the username socket are taken here too.
std::shared_ptr<AuthFakeState> registerAuthRoutes(FakeService &service,
    std::shared_ptr<SessionFakeState> session, std::shared_ptr<UsernameSocketState> usernames);

} // namespace zuvo::fake
