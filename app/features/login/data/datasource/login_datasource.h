/*
 * Declares the network side of signing in as an interface, ILoginDatasource, and its HTTP
 * implementation. A caller starts with a password, a code request or a registration; the last two
 * may answer with an OTP challenge, whose session token is then passed to the matching verify
 * method or to otpResend. The implementation holds its three collaborators and no state of a
 * running sign-in, so the caller has to carry the session token from step to step.
 */
#pragma once
#include "core/network/cache/cache_options.h"
#include "features/login/data/model/auth_token_response.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace zuvo {

// Forward declarations are enough, as these types appear here only inside std::shared_ptr, which
// can be held and destroyed while the type is incomplete.
class AuthRequestContext;
class CancelToken;
class HttpClient;

// The six sign-in requests. Each throws on a transport failure, an error answer or an answer
// that is not a JSON object. A cancel token, when given, aborts the request.
class ILoginDatasource
{
public:
    virtual ~ILoginDatasource() = default;

    // Arguments are taken by value throughout: a coroutine copies them into its frame, whereas a
    // reference could dangle after the first suspension.
    virtual QCoro::Task<AuthTokenResponse> loginWithPassword(
        QString identifier, QString password, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<AuthFlowResult> loginOtpStart(QString identifier, QString region,
        std::optional<QString> channel, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<AuthTokenResponse> loginOtpVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<OtpChallengeResponse> otpResend(
        QString sessionToken, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<AuthFlowResult> registerUser(QString firstName, QString lastName,
        QString username, QString password, std::optional<QString> email,
        std::optional<QString> phone, std::optional<QString> region,
        std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<AuthTokenResponse> registerVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
};

class LoginDataSourceIMPL : public ILoginDatasource
{
public:
    LoginDataSourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions,
        std::shared_ptr<AuthRequestContext> context);

    // The overrides repeat no default for cancel. Default arguments follow the static type, so a
    // call through ILoginDatasource may leave it out but a call through LoginDataSourceIMPL must
    // pass it.
    QCoro::Task<AuthTokenResponse> loginWithPassword(
        QString identifier, QString password, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<AuthFlowResult> loginOtpStart(QString identifier, QString region,
        std::optional<QString> channel, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<AuthTokenResponse> loginOtpVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<OtpChallengeResponse> otpResend(
        QString sessionToken, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<AuthFlowResult> registerUser(QString firstName, QString lastName, QString username,
        QString password, std::optional<QString> email, std::optional<QString> phone,
        std::optional<QString> region, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<AuthTokenResponse> registerVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel) override;

private:
    // Posts the body and answers the reply's JSON object.
    static QCoro::Task<Json> post(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions,
        QString path, Json body, std::shared_ptr<CancelToken> cancel);

    // Shared ownership lets a running request hold its own reference to the client.
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
    std::shared_ptr<AuthRequestContext> m_context;
};

} // namespace zuvo
