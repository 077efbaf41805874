/*
 * Builds the JSON bodies of the six sign-in requests, posts them and turns the replies into model
 * objects. loginOtpStart and otpResend start from an empty object; the other four first await the
 * body that AuthRequestContext supplies and add their fields to it. All six go through the static
 * post, which hands back a parsed JSON object. The methods are coroutines that read the data
 * source's members only before their first suspension, so a later step must work from locals and
 * not from m_client or m_cacheOptions.
 */
#include "features/login/data/datasource/login_datasource.h"

#include "core/auth/auth_request_context.h"
#include "core/network/http_client.h"
#include "core/utils/optional_text.h"

namespace zuvo {

namespace {

// QString holds UTF-16 while the JSON strings here are std::string, so text is converted to UTF-8
// bytes first: "é" is one QChar but becomes two bytes.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

LoginDataSourceIMPL::LoginDataSourceIMPL(std::shared_ptr<HttpClient> client,
    CacheOptions cacheOptions, std::shared_ptr<AuthRequestContext> context)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
    , m_context(std::move(context))
{ }

// Static and with every argument by value: the coroutine frame then owns the client, the path and
// the body until the answer arrives, whatever happens to the data source that started the request.
QCoro::Task<Json> LoginDataSourceIMPL::post(std::shared_ptr<HttpClient> client,
    CacheOptions cacheOptions, QString path, Json body, std::shared_ptr<CancelToken> cancel)
{
    RequestOptions options;
    // Sign-in answers are never taken from or written to the response cache.
    options.cacheOptions = cacheOptions.copyWith(CachePolicy::noStore);
    options.cancelToken = std::move(cancel);
    options.contentType = "application/json";
    QCoro::Task<HttpResponse> request
        = client->post(std::move(path), QByteArray::fromStdString(body.dump()), std::move(options));
    // A transport failure or an error answer surfaces here as an exception. It is not caught, so
    // it travels through the calling method to whoever awaits that method's task.
    const HttpResponse response = co_await std::move(request);
    Json reply = response.json();
    // Checked before the reply is handed out, so that the fromJson and parseFlowResult calls that
    // follow can look up members by name.
    json::expectObject(reply, "sign-in answer");
    co_return reply;
}

QCoro::Task<AuthTokenResponse> LoginDataSourceIMPL::loginWithPassword(
    QString identifier, QString password, std::shared_ptr<CancelToken> cancel)
{
    // Copied before the first co_await, because the object behind this may be gone once the
    // coroutine resumes. The request after the wait uses these copies.
    std::shared_ptr<HttpClient> client = m_client;
    CacheOptions cacheOptions = m_cacheOptions;
    QCoro::Task<Json> common = m_context->commonBody();
    Json body = co_await std::move(common);
    // Assigned after the common body has arrived, so a sign-in field replaces a common one of the
    // same name.
    body["identifier"] = utf8(identifier.trimmed());
    // The password is not trimmed, since spaces at its ends belong to it: identifier " sam " is
    // sent as "sam", but password " pw " keeps both spaces.
    body["password"] = utf8(password);
    QCoro::Task<Json> request = post(client, cacheOptions, QString::fromLatin1("auth/login"),
        std::move(body), std::move(cancel));
    const Json reply = co_await std::move(request);
    co_return AuthTokenResponse::fromJson(reply);
}

QCoro::Task<AuthFlowResult> LoginDataSourceIMPL::loginOtpStart(QString identifier, QString region,
    std::optional<QString> channel, std::shared_ptr<CancelToken> cancel)
{
    // No common body is awaited here, so nothing suspends before post is called and the members
    // can be passed to it directly.
    Json body = Json::object();
    body["identifier"] = utf8(identifier.trimmed());
    // When trimmedOrNone yields nothing the key is left out of the body altogether, rather than
    // sent as empty text or null. The channel below follows the same rule.
    if (const auto value = trimmedOrNone(region))
        body["region"] = utf8(*value);
    if (const auto value = trimmedOrNone(channel))
        body["channel"] = utf8(*value);
    QCoro::Task<Json> request = post(m_client, m_cacheOptions,
        QString::fromLatin1("auth/login/otp/start"), std::move(body), std::move(cancel));
    const Json reply = co_await std::move(request);
    co_return parseFlowResult(reply);
}

QCoro::Task<AuthTokenResponse> LoginDataSourceIMPL::loginOtpVerify(
    QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel)
{
    std::shared_ptr<HttpClient> client = m_client;
    CacheOptions cacheOptions = m_cacheOptions;
    QCoro::Task<Json> common = m_context->commonBody();
    Json body = co_await std::move(common);
    body["session_token"] = utf8(sessionToken.trimmed());
    body["code"] = utf8(code.trimmed());
    QCoro::Task<Json> request = post(client, cacheOptions,
        QString::fromLatin1("auth/login/otp/verify"), std::move(body), std::move(cancel));
    const Json reply = co_await std::move(request);
    co_return AuthTokenResponse::fromJson(reply);
}

QCoro::Task<OtpChallengeResponse> LoginDataSourceIMPL::otpResend(
    QString sessionToken, std::shared_ptr<CancelToken> cancel)
{
    Json body = Json::object();
    body["session_token"] = utf8(sessionToken);
    QCoro::Task<Json> request = post(m_client, m_cacheOptions,
        QString::fromLatin1("auth/otp/resend"), std::move(body), std::move(cancel));
    const Json reply = co_await std::move(request);
    co_return OtpChallengeResponse::fromJson(reply);
}

QCoro::Task<AuthFlowResult> LoginDataSourceIMPL::registerUser(QString firstName, QString lastName,
    QString username, QString password, std::optional<QString> email, std::optional<QString> phone,
    std::optional<QString> region, std::shared_ptr<CancelToken> cancel)
{
    std::shared_ptr<HttpClient> client = m_client;
    CacheOptions cacheOptions = m_cacheOptions;
    QCoro::Task<Json> common = m_context->commonBody();
    Json body = co_await std::move(common);
    body["first_name"] = utf8(firstName.trimmed());
    body["last_name"] = utf8(lastName.trimmed());
    body["username"] = utf8(username.trimmed());
    body["password"] = utf8(password);
    if (const auto value = trimmedOrNone(email))
        body["email"] = utf8(*value);
    // Kept in a variable because two decisions hang on it: whether phone is sent, and whether
    // region may be. A call with an email, no phone and region "+98" sends neither phone nor
    // region.
    const auto sentPhone = trimmedOrNone(phone);
    if (sentPhone)
        body["phone"] = utf8(*sentPhone);
    // A region only qualifies a phone number.
    if (const auto value = trimmedOrNone(region); value && sentPhone)
        body["region"] = utf8(*value);
    QCoro::Task<Json> request = post(client, cacheOptions, QString::fromLatin1("auth/register"),
        std::move(body), std::move(cancel));
    const Json reply = co_await std::move(request);
    // The status in the reply decides whether the registration has already produced tokens or
    // still waits for a code, which is then sent through registerVerify.
    co_return parseFlowResult(reply);
}

QCoro::Task<AuthTokenResponse> LoginDataSourceIMPL::registerVerify(
    QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel)
{
    std::shared_ptr<HttpClient> client = m_client;
    CacheOptions cacheOptions = m_cacheOptions;
    QCoro::Task<Json> common = m_context->commonBody();
    Json body = co_await std::move(common);
    body["session_token"] = utf8(sessionToken);
    body["code"] = utf8(code.trimmed());
    QCoro::Task<Json> request = post(client, cacheOptions,
        QString::fromLatin1("auth/register/verify"), std::move(body), std::move(cancel));
    const Json reply = co_await std::move(request);
    co_return AuthTokenResponse::fromJson(reply);
}

} // namespace zuvo
