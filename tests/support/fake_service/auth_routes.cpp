/*
 * Answers password sign-in, one-time-code sign-in and sign-up, with every handler working on one
 * shared AuthFakeState. A password login goes from findAccount straight to tokens. The code flows
 * open a challenge under a random session token, and the matching verify call must get past
 * checkCode, which uses the challenge up, before tokens are issued. A sign-up with a phone keeps
 * its account inside the challenge and adds it to the list only after verification. Time is
 * compared with the state's own clock, so moving that field is what expires codes and ends
 * cooldowns.
 */
#include "support/fake_service/auth_routes.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/profile_routes.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/username_socket.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace zuvo::fake {

namespace {

// Built during static initialisation, so routes must not be registered from another source file's
// static initialiser, where this may still be empty.
const QString authBase = QStringLiteral("/api/v1/");

FakeResponse failure(int status, QByteArray reason, const char *code, const char *detail)
{
    return authFailure(status, std::move(reason), code, detail);
}

// Shows the first three and last four local digits: 9121234567 becomes "+98 912***4567".
QString maskedPhone(const QString &local)
{
    return QStringLiteral("+98 %1***%2").arg(local.left(3), local.right(4));
}

// Keeps the first character and everything from the @ on, so a local part "demo" becomes "d***".
QString maskedEmail(const QString &email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Covers both a missing @ (-1) and one in first place (0), where there is no local part to
    // mask; the text comes back unchanged.
    if (at < 1)
        return email;
    return email.left(1) + QStringLiteral("***") + email.mid(at);
}

// Any channel other than "email" is masked as the phone.
QString maskedFor(const AuthFakeAccount &account, const QString &channel)
{
    return channel == QLatin1String("email") ? maskedEmail(account.email)
                                             : maskedPhone(account.phone);
}

// Answers a position in state.accounts, or -1. The first match wins, by username, e-mail or phone
// in one pass, ignoring case for the first two. A phone matches as bare local digits or with "+98"
// directly before them. Empty e-mails and phones are skipped, because an empty identifier would
// otherwise match every account that lacks one.
int findAccount(const AuthFakeState &state, const QString &identifier)
{
    const QString id = identifier.trimmed();
    for (int i = 0; i < state.accounts.size(); ++i) {
        const AuthFakeAccount &a = state.accounts[i];
        if (id.compare(a.username, Qt::CaseInsensitive) == 0
            || (!a.email.isEmpty() && id.compare(a.email, Qt::CaseInsensitive) == 0)
            || (!a.phone.isEmpty() && (id == QLatin1String("+98") + a.phone || id == a.phone)))
            return i;
    }
    return -1;
}

// Makes the account the session's current user and issues a token pair. Only these five fields of
// session.user are overwritten; the others keep what they held, which is why registered replaces
// the whole record afterwards.
FakeResponse tokens(SessionFakeState &session, const AuthFakeAccount &account, const char *status)
{
    session.user[QStringLiteral("username")] = account.username;
    session.user[QStringLiteral("first_name")] = account.firstName;
    session.user[QStringLiteral("last_name")] = account.lastName;
    session.user[QStringLiteral("email")] = account.email;
    session.user[QStringLiteral("requires_profile_completion")] = account.requiresProfileCompletion;
    const auto [access, refresh] = session.issue();
    return FakeResponse::json(QJsonObject { { "status", status }, { "access", access },
        { "refresh", refresh }, { "username", account.username },
        { "requires_profile_completion", account.requiresProfileCompletion } });
}

// A new account starts on the first level, joined today, free, with the phone its code went to
// as its only verified contact (none when it signed up without one).
FakeResponse registered(AuthFakeState &state, SessionFakeState &session,
    const AuthFakeAccount &account, bool phoneVerified)
{
    // Must come before session.user is assigned: tokens writes into the old record, and the
    // assignment below then drops whatever that record still held from an earlier user.
    FakeResponse answer = tokens(session, account, "registered");
    const bool phone = phoneVerified && !account.phone.isEmpty();
    // The id counts on the caller having appended the account already: with three accounts in the
    // list, a sign-up makes four and gets id 104. Without a verified phone, both phone fields are
    // present but null.
    session.user = QJsonObject { { "id", 100 + int(state.accounts.size()) },
        { "username", account.username }, { "first_name", account.firstName },
        { "last_name", account.lastName }, { "email", account.email }, { "role", "user" },
        { "rank", firstLevelXp().value("current_rank") }, { "xp", firstLevelXp() },
        { "is_premium", false }, { "email_verified", false },
        { "phone_number", phone ? QJsonValue("+98" + account.phone) : QJsonValue() },
        { "phone_region", phone ? QJsonValue("+98") : QJsonValue() }, { "phone_verified", phone },
        { "requires_profile_completion", account.requiresProfileCompletion },
        { "date_joined",
            QDateTime::fromSecsSinceEpoch(state.now, Qt::UTC).toString(Qt::ISODate) } };
    // Called once session.user is complete, so the listener receives the full record and not just
    // the fields tokens sets.
    if (state.onRegistered)
        state.onRegistered(session.user);
    return answer;
}

} // namespace

FakeResponse authFailure(int status, QByteArray reason, const char *code, const char *detail)
{
    return FakeResponse::error(
        status, std::move(reason), QJsonObject { { "code", code }, { "detail", detail } });
}

// Reports each deadline both as seconds left and, for the resend, as an absolute time. With the
// clock at 1000 and a cooldown of 60, resend_available_in is 60 and resend_available_until is
// 1060.
QJsonObject challengeJson(const AuthFakeState &state, const QString &token)
{
    // Lookup in a const hash adds nothing and yields a default challenge for an unknown token, so
    // callers pass a token they have just opened or found. The const reference keeps the returned
    // value alive.
    const AuthFakeChallenge &c = state.challenges[token];
    return QJsonObject { { "status", "otp_sent" }, { "session_token", token },
        { "channel", c.channel }, { "masked", c.masked }, { "purpose", c.purpose },
        { "expires_in", c.expiresAt - state.now },
        { "resend_available_in", qMax<qint64>(0, c.resendAt - state.now) },
        { "resend_available_until", c.resendAt },
        { "resend_cooldown_seconds", state.resendCooldown } };
}

// The caller fills in purpose, channel, mask and either the account index or the pending account.
// Code and deadlines are set here, overwriting anything the caller put there.
QString openChallenge(AuthFakeState &state, AuthFakeChallenge challenge)
{
    const QString token = QStringLiteral("otp-%1").arg(
        QString::number(QRandomGenerator::global()->generate64(), 36));
    challenge.code = state.code;
    challenge.expiresAt = state.now + state.codeLifetime;
    challenge.resendAt = state.now + state.resendCooldown;
    state.challenges.insert(token, challenge);
    // Lets a test pick up the newest token without reading the answer; a resend keeps its token
    // and leaves this alone.
    state.lastSessionToken = token;
    return token;
}

// The order of the checks decides which refusal is given when several apply: a used challenge says
// so even after it has expired. A null challenge stands for an unknown token or one of the wrong
// purpose.
std::optional<FakeResponse> checkCode(
    AuthFakeState &state, AuthFakeChallenge *challenge, const QString &code)
{
    if (!challenge)
        return failure(400, "Bad Request", "invalid_session", "Unknown verification session.");
    if (challenge->consumed)
        return failure(400, "Bad Request", "challenge_consumed", "This code was already used.");
    // The deadline itself is already too late: opened at 1000 with a lifetime of 300, a code
    // passes at 1299 and is refused at 1300.
    if (state.now >= challenge->expiresAt)
        return failure(400, "Bad Request", "challenge_expired", "The code has expired.");
    // Tested before the code is compared. Five wrong codes each answer invalid_code; from the
    // sixth call on, even the right code gets 429 until a resend resets the count.
    if (challenge->wrongAttempts >= AuthFakeState::maxWrongAttempts)
        return failure(429, "Too Many Requests", "too_many_attempts", "Too many wrong codes.");
    if (code != challenge->code) {
        ++challenge->wrongAttempts;
        return failure(400, "Bad Request", "invalid_code", "Incorrect verification code.");
    }
    // Written through the pointer into the stored challenge, so the same code cannot be used
    // twice.
    challenge->consumed = true;
    return std::nullopt;
}

// Builds a fresh list on each call, so changes to a running state's accounts do not reach
// describeDemo. The second account must complete its profile, and the third has two channels and
// so triggers the channel choice.
QList<AuthFakeAccount> AuthFakeState::demoAccounts()
{
    AuthFakeAccount demo { "demo", "demo@zuvo.example", "9121234567", "Demo1234!", false, { "sms" },
        "Demo", "Viewer" };
    AuthFakeAccount newcomer { "newcomer", "newcomer@zuvo.example", "9127654321", "Welcome1!", true,
        { "sms" }, "", "" };
    AuthFakeAccount twoWays { "twoways", "twoways@zuvo.example", "9351112233", "Choose123!", false,
        { "sms", "email" }, "Two", "Ways" };
    return { demo, newcomer, twoWays };
}

QStringList AuthFakeState::describeDemo()
{
    QStringList lines;
    // The phone is printed in national form, with a 0 before the ten digits. All five values go
    // into one arg call, so a percent sign in a value is not taken for a placeholder.
    for (const AuthFakeAccount &a : demoAccounts())
        lines << QStringLiteral("Demo account: %1 / %2 / 0%3, password %4%5")
                     .arg(a.username, a.email, a.phone, a.password,
                         a.requiresProfileCompletion ? QStringLiteral(" (must complete profile)")
                             : a.channels.size() > 1 ? QStringLiteral(" (code by SMS or e-mail)")
                                                     : QString());
    lines << QStringLiteral("One-time code for every challenge: %1").arg(QLatin1String(demoCode));
    return lines;
}

// The handlers share ownership of the state with the caller, so it lives as long as either needs
// it. The usernames pointer may be null; session may not, since the handlers dereference it
// unchecked.
std::shared_ptr<AuthFakeState> registerAuthRoutes(FakeService &service,
    std::shared_ptr<SessionFakeState> session, std::shared_ptr<UsernameSocketState> usernames)
{
    auto state = std::make_shared<AuthFakeState>();
    // The clock is read once and no handler advances it, so codes stay valid until something moves
    // the field.
    state->now = QDateTime::currentSecsSinceEpoch();
    state->accounts = AuthFakeState::demoAccounts();

    service.route("POST", authBase + "auth/login", [state, session](const FakeRequest &request) {
        if (state->stallLogin)
            return FakeResponse::stall();
        const QJsonObject body = request.jsonBody();
        const int index = findAccount(*state, body.value("identifier").toString());
        // Refused by its text alone: the code "invalid_credentials" names a wrong current
        // password in the password change.
        if (index < 0 || state->accounts[index].password != body.value("password").toString())
            return FakeResponse::error(
                401, "Unauthorized", QJsonObject { { "detail", "Invalid credentials." } });
        FakeResponse response = tokens(*session, state->accounts[index], "ok");
        // The tokens are issued as usual and the session's user is set; only the access token is
        // taken out of the answer.
        if (state->omitAccess) {
            QJsonObject reply = QJsonDocument::fromJson(response.body).object();
            reply.remove("access");
            response = FakeResponse::json(reply);
        }
        return response;
    });

    service.route("POST", authBase + "auth/login/otp/start", [state](const FakeRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString phone = body.value("identifier").toString();
        // Any other region searches for an empty identifier, which matches no account that has a
        // username, and so ends in the same 404 as an unknown number.
        const int index = body.value("region").toString() == QLatin1String("+98")
            ? findAccount(*state, phone)
            : findAccount(*state, QString());
        if (index < 0)
            return failure(404, "Not Found", "user_not_found", "No account uses this number.");
        const AuthFakeAccount &account = state->accounts[index];
        QString channel = body.value("channel").toString();
        // No challenge is opened here; the client calls again with one of the offered channels.
        if (channel.isEmpty() && account.channels.size() > 1) {
            QJsonArray options;
            for (const QString &c : account.channels)
                options.append(
                    QJsonObject { { "channel", c }, { "masked", maskedFor(account, c) } });
            return FakeResponse::json(
                QJsonObject { { "status", "needs_channel_choice" }, { "options", options } });
        }
        if (channel.isEmpty())
            channel = account.channels.value(0);
        // Also catches an account without channels: value(0) is then an empty string, which the
        // list does not contain.
        if (!account.channels.contains(channel))
            return failure(400, "Bad Request", "invalid_channel", "This channel is not offered.");
        AuthFakeChallenge challenge;
        challenge.purpose = QStringLiteral("login");
        challenge.channel = channel;
        challenge.masked = maskedFor(account, channel);
        // A position, not a copy, so accounts must not be removed or reordered while the challenge
        // is open; sign-ups only append.
        challenge.account = index;
        const QString token = openChallenge(*state, challenge);
        return FakeResponse::json(challengeJson(*state, token));
    });

    service.route(
        "POST", authBase + "auth/login/otp/verify", [state, session](const FakeRequest &request) {
            const QJsonObject body = request.jsonBody();
            const QString token = body.value("session_token").toString();
            auto it = state->challenges.find(token);
            // A sign-up challenge is treated as unknown here. Its account is -1, which would index
            // outside the list below.
            AuthFakeChallenge *challenge
                = it == state->challenges.end() || it->purpose != QLatin1String("login") ? nullptr
                                                                                         : &*it;
            if (auto refusal = checkCode(*state, challenge, body.value("code").toString()))
                return *refusal;
            return tokens(*session, state->accounts[challenge->account], "ok");
        });

    service.route("POST", authBase + "auth/otp/resend", [state, session](const FakeRequest &request) {
        // Only a call that carries the header is authenticated, and a refusal ends it before the
        // challenge is looked up.
        if (!request.header("Authorization").isEmpty())
            if (auto refused = authenticate(request, *session, true))
                return *refused;
        const QString token = request.jsonBody().value("session_token").toString();
        auto it = state->challenges.find(token);
        // An unknown token gets the same answer as a used one. Expiry is not tested, so a resend
        // can renew a challenge whose code has run out.
        if (it == state->challenges.end() || it->consumed)
            return failure(400, "Bad Request", "challenge_consumed", "This code was already used.");
        if (state->now < it->resendAt) {
            QJsonObject fields { { "code", "resend_cooldown" },
                { "detail", "Please wait before requesting a new code." },
                { "resend_available_in", it->resendAt - state->now },
                { "resend_available_until", it->resendAt } };
            return FakeResponse::error(429, "Too Many Requests", fields);
        }
        // Changes the stored challenge in place: the session token stays the same, the attempts
        // start again from zero and both deadlines count from now.
        it->code = state->code;
        it->wrongAttempts = 0;
        it->expiresAt = state->now + state->codeLifetime;
        it->resendAt = state->now + state->resendCooldown;
        return FakeResponse::json(challengeJson(*state, token));
    });

    service.route(
        "POST", authBase + "auth/register", [state, session, usernames](const FakeRequest &request) {
            const QJsonObject body = request.jsonBody();
            AuthFakeAccount account;
            account.username = body.value("username").toString().trimmed().toLower();
            account.email = body.value("email").toString();
            // Ten local digits, as the sign-in matches them.
            account.phone = body.value("phone").toString().trimmed();
            // Turns the national form 09121234567 into 9121234567; one leading zero is removed at
            // most.
            if (account.phone.startsWith(QLatin1Char('0')))
                account.phone.remove(0, 1);
            account.password = body.value("password").toString();
            account.firstName = body.value("first_name").toString();
            account.lastName = body.value("last_name").toString();
            // The search covers e-mails and phones too, so a username equal to another account's
            // e-mail or phone is also refused.
            if ((usernames && usernames->taken.contains(account.username))
                || findAccount(*state, account.username) >= 0)
                return failure(400, "Bad Request", "username_taken",
                    "A user with that username already exists.");
            if (!account.email.isEmpty() && findAccount(*state, account.email) >= 0)
                return failure(400, "Bad Request", "email_taken", "This email is already in use.");
            if (account.password.size() < 8)
                return failure(
                    400, "Bad Request", "invalid_password", "This password is too short.");
            // Without a phone there is nowhere to send a code, so the account exists and is signed
            // in at once, with no verified contact.
            if (account.phone.isEmpty()) {
                state->accounts.append(account);
                return registered(*state, *session, account, false);
            }
            AuthFakeChallenge challenge;
            challenge.purpose = QStringLiteral("register");
            challenge.channel = QStringLiteral("sms");
            challenge.masked = maskedPhone(account.phone);
            // The account waits here and is not in the list yet, so it cannot sign in before the
            // code is confirmed.
            challenge.pending = account;
            const QString token = openChallenge(*state, challenge);
            return FakeResponse::json(challengeJson(*state, token));
        });

    service.route(
        "POST", authBase + "auth/register/verify", [state, session](const FakeRequest &request) {
            const QJsonObject body = request.jsonBody();
            auto it = state->challenges.find(body.value("session_token").toString());
            AuthFakeChallenge *challenge
                = it == state->challenges.end() || it->purpose != QLatin1String("register")
                ? nullptr
                : &*it;
            if (auto refusal = checkCode(*state, challenge, body.value("code").toString()))
                return *refusal;
            // Appended before registered runs, which derives the new id from the length of the
            // list.
            state->accounts.append(challenge->pending);
            return registered(*state, *session, challenge->pending, true);
        });

    return state;
}

} // namespace zuvo::fake
