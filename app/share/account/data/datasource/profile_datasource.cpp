/*
 * Turns each account action of the signed-in user into one HTTP request and reads the reply into a
 * model. The public calls fill a JSON body or a bare RequestOptions, and all requests go through
 * send, which adds the bearer header before the client fetches. Calls with a JSON body go by way
 * of jsonRequest, and those answered by a one-time-code challenge also share challengeCall.
 * Nothing is caught here: a failure travels out through the awaited task to whoever awaits it. The
 * object holds only the client and the auth manager, so calls share no state about one another.
 */
#include "share/account/data/datasource/profile_datasource.h"

#include "core/network/cache/memory_cache_store.h"
#include "core/network/http_client.h"
#include "core/session/auth_manager.h"
#include "core/utils/optional_text.h"
#include "l10n/app_localizations.h"

namespace zuvo {

namespace {

// QString holds UTF-16 while the JSON body takes std::string; toStdString gives UTF-8, so names in
// any script survive the trip.
std::string profileUtf8(const QString &text)
{
    return text.toStdString();
}

// The body is dumped to bytes here, so the request no longer depends on the Json it was built
// from.
RequestOptions jsonRequest(QByteArray method, QString path, const Json &body)
{
    RequestOptions request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = QByteArray::fromStdString(body.dump());
    request.contentType = "application/json";
    return request;
}

const Json &objectReply(const HttpResponse &response, std::string_view what)
{
    return json::expectObject(response.json(), what);
}

} // namespace

// Both pointers are used without a null check in send, so both must be set.
ProfileDatasourceIMPL::ProfileDatasourceIMPL(
    std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_authManager(std::move(authManager))
{ }

ZuvoException ProfileDatasourceIMPL::nothingToUpdateError()
{
    return ZuvoException::fromTexts(
        &AppLocalizations::errorNothingToUpdate, QString::fromLatin1("nothing_to_update"));
}

// The result is a reference into the argument, so the caller must keep the reply alive while
// reading it. For example, {"profile": {"id": 7}} gives the inner object, while {"id": 7,
// "profile": {}} gives the whole reply, because an outer "id" or "username" marks the reply as the
// user itself.
const Json &ProfileDatasourceIMPL::asProfileJson(const Json &reply)
{
    if (!reply.is_object())
        throw JsonReadError("Invalid profile response");
    const Json *inner = json::member(reply, "profile");
    if (inner && inner->is_object() && !json::member(reply, "username")
        && !json::member(reply, "id"))
        return *inner;
    return reply;
}

// Static, with both pointers taken by value: the coroutine frame then owns the client and the auth
// manager, and the request can finish even if the data source is destroyed while it waits.
QCoro::Task<HttpResponse> ProfileDatasourceIMPL::send(std::shared_ptr<HttpClient> client,
    std::shared_ptr<IAuthManager> authManager, RequestOptions request)
{
    // The token is fetched for each request and not kept, so a token replaced between two calls is
    // picked up by the second.
    const std::optional<QString> token = co_await authManager->getAccessToken();
    request.headers.set(
        "Authorization", "Bearer " + (token ? token->toUtf8() : QByteArray("null")));
    QCoro::Task<HttpResponse> pending = client->fetch(std::move(request));
    const HttpResponse response = co_await std::move(pending);
    co_return response;
}

// Not a coroutine itself: the request is built in full before send is called, so nothing here
// refers to the body or to this object once the task is returned.
QCoro::Task<HttpResponse> ProfileDatasourceIMPL::postJson(QString path, Json body)
{
    return send(m_client, m_authManager, jsonRequest("POST", std::move(path), body));
}

QCoro::Task<OtpChallengeResponse> ProfileDatasourceIMPL::challengeCall(QString path, Json body)
{
    QCoro::Task<HttpResponse> pending = postJson(std::move(path), std::move(body));
    const HttpResponse response = co_await std::move(pending);
    // The object check comes before the model because OtpChallengeResponse::fromJson accepts a
    // reply that is not an object and would turn it into an empty challenge instead of a failure.
    co_return OtpChallengeResponse::fromJson(objectReply(response, "code challenge"));
}

// The method is left at the default of RequestOptions. The reply is read as the user directly;
// only the update reply goes through asProfileJson.
QCoro::Task<UserModel> ProfileDatasourceIMPL::getProfile()
{
    RequestOptions request;
    request.path = QString::fromLatin1("profile");
    QCoro::Task<HttpResponse> pending = send(m_client, m_authManager, std::move(request));
    const HttpResponse response = co_await std::move(pending);
    co_return UserModel::fromJson(objectReply(response, "profile"));
}

QCoro::Task<UserModel> ProfileDatasourceIMPL::updateProfile(std::optional<QString> firstName,
    std::optional<QString> lastName, std::optional<QString> username)
{
    // Only values that survive trimming become members, so a missing one is never sent as an empty
    // string. A username " Ann " with a blank first name and no last name gives {"username":
    // "ann"}. Only the username is lowercased; the names keep their case.
    Json body = Json::object();
    if (const auto value = trimmedOrNone(username))
        body["username"] = profileUtf8(value->toLower());
    if (const auto value = trimmedOrNone(firstName))
        body["first_name"] = profileUtf8(*value);
    if (const auto value = trimmedOrNone(lastName))
        body["last_name"] = profileUtf8(*value);
    // Thrown before any request is made. As this is a coroutine, the exception is kept in the task
    // and reaches the caller at its co_await, not at the call.
    if (body.empty())
        throw nothingToUpdateError();
    RequestOptions request = jsonRequest("PATCH", QString::fromLatin1("profile"), body);
    // The answer is the user just written: never served from nor kept in the shared cache.
    CacheOptions cacheOptions;
    cacheOptions.policy = CachePolicy::noStore;
    cacheOptions.store = std::make_shared<MemoryCacheStore>();
    request.cacheOptions = cacheOptions;
    QCoro::Task<HttpResponse> pending = send(m_client, m_authManager, std::move(request));
    const HttpResponse response = co_await std::move(pending);
    // The parsed reply is kept in a local because asProfileJson returns a reference into it.
    const Json reply = response.json();
    co_return UserModel::fromJson(asProfileJson(reply));
}

QCoro::Task<OtpChallengeResponse> ProfileDatasourceIMPL::phoneAddStart(
    QString phone, QString region)
{
    Json body = Json::object();
    body["phone"] = profileUtf8(phone.trimmed());
    // The region goes out as a code with a leading plus: "49" and " +49 " both become "+49". A
    // blank region is left out of the body altogether, so that no lone "+" is sent.
    QString trimmedRegion = region.trimmed();
    if (!trimmedRegion.isEmpty()) {
        if (!trimmedRegion.startsWith(QLatin1Char('+')))
            trimmedRegion.prepend(QLatin1Char('+'));
        body["region"] = profileUtf8(trimmedRegion);
    }
    return challengeCall(QString::fromLatin1("auth/phone/add/start"), std::move(body));
}

QCoro::Task<OtpChallengeResponse> ProfileDatasourceIMPL::emailAddStart(QString email)
{
    Json body = Json::object();
    body["email"] = profileUtf8(email.trimmed());
    return challengeCall(QString::fromLatin1("auth/email/add/start"), std::move(body));
}

// The code is trimmed, as pasted text may carry spaces, but the session token goes back exactly as
// the service gave it. The reply body is ignored: finishing without an exception is the whole
// answer.
QCoro::Task<void> ProfileDatasourceIMPL::phoneAddVerify(QString code, QString sessionToken)
{
    Json body = Json::object();
    body["session_token"] = profileUtf8(sessionToken);
    body["code"] = profileUtf8(code.trimmed());
    co_await postJson(QString::fromLatin1("auth/phone/add/verify"), std::move(body));
}

QCoro::Task<void> ProfileDatasourceIMPL::emailAddVerify(QString code, QString sessionToken)
{
    Json body = Json::object();
    body["session_token"] = profileUtf8(sessionToken);
    body["code"] = profileUtf8(code.trimmed());
    co_await postJson(QString::fromLatin1("auth/email/add/verify"), std::move(body));
}

// The resend is answered by a new challenge, with its own token and timing fields, so callers
// should go on from that one.
QCoro::Task<OtpChallengeResponse> ProfileDatasourceIMPL::contactOtpResend(QString sessionToken)
{
    Json body = Json::object();
    body["session_token"] = profileUtf8(sessionToken);
    return challengeCall(QString::fromLatin1("auth/otp/resend"), std::move(body));
}

// Passwords are sent untrimmed, since a space can be part of one. The new password and its
// confirmation are not compared here; both go to the service.
QCoro::Task<void> ProfileDatasourceIMPL::changePassword(
    QString currentPassword, QString newPassword, QString newPasswordConfirm)
{
    Json body = Json::object();
    body["current_password"] = profileUtf8(currentPassword);
    body["new_password"] = profileUtf8(newPassword);
    body["new_password_confirm"] = profileUtf8(newPasswordConfirm);
    co_await postJson(QString::fromLatin1("auth/password/change"), std::move(body));
}

// Posts to the same path as setAvatarBySlug; the kind of body, a multipart form or a JSON slug, is
// what tells the two apart.
QCoro::Task<void> ProfileDatasourceIMPL::uploadAvatar(QString filePath)
{
    RequestOptions request;
    request.method = "POST";
    request.path = QString::fromLatin1("profile/avatar");
    MultipartForm form;
    // The part's file name is left to the client: the base name, whichever separator the path
    // uses, so no folder of the viewer's disk goes out.
    MultipartFile file;
    file.field = QString::fromLatin1("image");
    file.filePath = filePath;
    form.files.append(file);
    request.body = form;
    co_await send(m_client, m_authManager, std::move(request));
}

QCoro::Task<void> ProfileDatasourceIMPL::setAvatarBySlug(QString slug)
{
    Json body = Json::object();
    body["slug"] = profileUtf8(slug);
    co_await postJson(QString::fromLatin1("profile/avatar"), std::move(body));
}

QCoro::Task<QList<DefaultAvatarModel>> ProfileDatasourceIMPL::getDefaultAvatars()
{
    RequestOptions request;
    request.path = QString::fromLatin1("profile/avatars/defaults");
    QCoro::Task<HttpResponse> pending = send(m_client, m_authManager, std::move(request));
    const HttpResponse response = co_await std::move(pending);
    // The reply is not put through objectReply because the list is expected as an array.
    // listFromJson gives an empty list for any other shape, so a malformed reply looks like having
    // no avatars, not like an error.
    co_return DefaultAvatarModel::listFromJson(response.json());
}

QCoro::Task<void> ProfileDatasourceIMPL::claimBirthdayGift(QString reward)
{
    Json body = Json::object();
    body["reward"] = profileUtf8(reward);
    co_await postJson(QString::fromLatin1("profile/birthday-gift/claim"), std::move(body));
}

// The date is passed on without a check, so the caller must already have it in the interface's
// format, such as "1990-04-07".
QCoro::Task<void> ProfileDatasourceIMPL::setDateOfBirth(QString dateOfBirth)
{
    Json body = Json::object();
    body["date_of_birth"] = profileUtf8(dateOfBirth);
    co_await postJson(QString::fromLatin1("profile/date-of-birth"), std::move(body));
}

} // namespace zuvo
