/*
 * Plays the account session: it issues pairs of access and refresh tokens, rotates the refresh
 * token and checks bearer tokens. One SessionFakeState holds all of this and is shared by the
 * handlers, the caller of registerSessionRoutes and sessionStateOf, which finds it through a child
 * object of the service. A refresh must present the current refresh token and replaces it, while
 * access tokens issued earlier stay valid. Registration issues no tokens, so a refresh is refused
 * until currentRefresh is set, for example by issue().
 */
#include "support/fake_service/session_routes.h"

#include "support/fake_service/fake_service.h"

#include <QRandomGenerator>

namespace zuvo::fake {

namespace {

QString randomPart()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

constexpr char kSessionStateHolderName[] = "zuvo.fake.sessionState";

// Keeps the session state with the service, where sessionStateOf finds it.
class SessionStateHolder : public QObject
{
public:
    // The parent owns the holder and deletes it, but the state itself lives on as long as a
    // handler or caller still shares it.
    SessionStateHolder(std::shared_ptr<SessionFakeState> state, QObject *parent)
        : QObject(parent)
        , m_state(std::move(state))
    {
        setObjectName(QLatin1String(kSessionStateHolderName));
    }
    std::shared_ptr<SessionFakeState> state() const { return m_state; }

private:
    std::shared_ptr<SessionFakeState> m_state;
};

FakeResponse unauthorized(const char *code, const char *detail)
{
    return FakeResponse::error(
        401, "Unauthorized", QJsonObject { { "detail", detail }, { "code", code } });
}

} // namespace

// Returns nullopt when the request may proceed, otherwise the answer to send. The order decides
// which error a client sees: a revoked session reports "session_revoked" even for an unknown
// token, and an inactive user is reported only for a valid one.
std::optional<FakeResponse> authenticate(
    const FakeRequest &request, const SessionFakeState &state, bool profileRoute)
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return FakeResponse::error(401, "Unauthorized",
            QJsonObject { { "detail", "Authentication credentials were not provided." } });
    if (state.revoked)
        return unauthorized("session_revoked", "This session was revoked.");
    if (!state.validAccess.contains(QString::fromUtf8(header.mid(7))))
        return unauthorized("token_not_valid", "Given token not valid for any token type");
    if (state.inactive)
        return unauthorized("user_inactive", "User is inactive");
    // The profile route passes true here and stays reachable, while other routes answer 403 until
    // the profile is complete.
    if (state.profileIncomplete && !profileRoute)
        return FakeResponse::error(403, "Forbidden",
            QJsonObject {
                { "detail", "Complete your profile first." }, { "code", "profile_incomplete" } });
    return std::nullopt;
}

namespace {

QJsonObject sampleUser()
{
    return QJsonObject {
        { "id", 42 },
        { "username", "sample_user" },
        { "first_name", "Sample" },
        { "last_name", "User" },
        { "email", "sample@zuvo.example" },
        { "role", "user" },
        { "rank", "Rookie" },
        { "is_premium", true },
        { "email_verified", true },
        { "phone_verified", false },
        { "requires_profile_completion", false },
    };
}

} // namespace

// Makes a new pair and drops the previous refresh token by overwriting it. The counter keeps
// tokens of one state distinct even if the random parts were equal. The access token is tied to
// the username at this moment, in lower case, so replacing `user` later does not move older tokens
// to another owner.
std::pair<QString, QString> SessionFakeState::issue()
{
    ++issued;
    const QString access = QStringLiteral("acc-%1-%2").arg(issued).arg(randomPart());
    currentRefresh = QStringLiteral("ref-%1-%2").arg(issued).arg(randomPart());
    validAccess.insert(access);
    ownerOfAccess.insert(access, user.value("username").toString().toLower());
    return { access, currentRefresh };
}

// An empty result means the token is not valid or has no recorded owner. The revoked and inactive
// flags are not looked at here; authenticate does that.
QString SessionFakeState::userOf(const QString &access) const
{
    return validAccess.contains(access) ? ownerOfAccess.value(access) : QString();
}

// Moves the tokens already issued to the new name, so their holders stay the same viewer. Both
// names are lowered because owners are stored that way. `user` is left alone, and the caller must
// update it or issue() will record the old name.
void SessionFakeState::renameUser(const QString &from, const QString &to)
{
    for (QString &owner : ownerOfAccess)
        if (owner == from.toLower())
            owner = to.toLower();
}

std::shared_ptr<SessionFakeState> registerSessionRoutes(FakeService &service)
{
    auto state = std::make_shared<SessionFakeState>();
    state->user = sampleUser();
    // Removes the holder of an earlier registration, because a lookup by name could otherwise
    // return the old state. Deleting the null pointer of a first registration does nothing.
    delete service.findChild<QObject *>(
        QLatin1String(kSessionStateHolderName), Qt::FindDirectChildrenOnly);
    new SessionStateHolder(state, &service);
    const QString base = QStringLiteral("/api/v1/");

    service.route("POST", base + "token/refresh", [state](const FakeRequest &request) {
        // The planned failure comes before any token check and leaves currentRefresh untouched, so
        // the client can retry with the same token once the failure is cleared.
        if (state->refreshFailure) {
            const int failure = *state->refreshFailure;
            if (failure == SessionFakeState::stallRefresh)
                return FakeResponse::stall();
            if (failure == SessionFakeState::dropRefresh)
                return FakeResponse::drop();
            return FakeResponse::error(
                failure, failure >= 500 ? "Service Unavailable" : "Error", QJsonObject {});
        }
        const QString refresh = request.jsonBody().value("refresh").toString();
        // The check for an empty current token matters: a body without "refresh" reads as an empty
        // string and would otherwise match before any token was issued.
        if (state->currentRefresh.isEmpty() || refresh != state->currentRefresh)
            return unauthorized("token_not_valid", "Token is invalid or expired");
        if (state->revoked)
            return unauthorized("session_revoked", "This session was revoked.");
        if (state->inactive)
            return unauthorized("user_inactive", "User is inactive");
        const auto [access, rotated] = state->issue();
        // The refresh still succeeds and rotates, but the access token it returns is refused by
        // authenticate with "token_not_valid".
        if (state->refreshIssuesDeadTokens)
            state->validAccess.remove(access);
        return FakeResponse::json(QJsonObject {
            { "message", "Token refreshed" },
            { "message_fa", QString::fromUtf8("توکن تمدید شد") },
            { "access", access },
            { "refresh", rotated },
        });
    });

    service.route("GET", base + "profile", [state](const FakeRequest &request) {
        if (auto refused = authenticate(request, *state, true))
            return *refused;
        return FakeResponse::json(state->user);
    });

    service.route("GET", base + "diag/secure", [state](const FakeRequest &request) {
        if (auto refused = authenticate(request, *state, false))
            return *refused;
        // A signed-in caller can ask for an error status, so "then=404" gives a 404 after the
        // token was accepted. A missing value or one below 400 gives the normal answer.
        const int then = request.query.queryItemValue("then").toInt();
        if (then >= 400)
            return FakeResponse::error(then, then == 404 ? "Not Found" : "Error",
                QJsonObject { { "detail", "Not found." } });
        return FakeResponse::json(QJsonObject { { "ok", true } });
    });

    return state;
}

std::shared_ptr<SessionFakeState> sessionStateOf(const FakeService &service)
{
    // The holder class declares no Q_OBJECT, so it is looked up by name as a plain QObject and
    // then cast. The result is null when no session routes were registered on this service.
    const auto *holder = dynamic_cast<const SessionStateHolder *>(service.findChild<QObject *>(
        QLatin1String(kSessionStateHolderName), Qt::FindDirectChildrenOnly));
    return holder ? holder->state() : nullptr;
}

} // namespace zuvo::fake
