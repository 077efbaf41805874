#pragma once
#include "core/model/login_model.h"
#include "core/resource/data_state.h"
#include "features/login/data/model/auth_token_response.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class CancelToken;
class IAuthManager;
class ILoginDatasource;
class ProfileCompletionGate;

// Sign-in results as DataState. Token answers are stored through the session manager and set the
// profile-completion gate; a failure of that store is thrown, unless the key cannot be read, which
// is answered as signInNotKeptError; everything else is answered as a FailedDataState.
class ILoginRepository
{
public:
    virtual ~ILoginRepository() = default;

    virtual QCoro::Task<DataState<LoginModel>> loginWithPassword(
        QString identifier, QString password, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<DataState<AuthFlowResult>> loginOtpStart(QString identifier, QString region,
        std::optional<QString> channel, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<DataState<LoginModel>> loginOtpVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<DataState<OtpChallengeResponse>> otpResend(
        QString sessionToken, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<DataState<AuthFlowResult>> registerUser(QString firstName, QString lastName,
        QString username, QString password, std::optional<QString> email,
        std::optional<QString> phone, std::optional<QString> region,
        std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
    virtual QCoro::Task<DataState<LoginModel>> registerVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel = nullptr)
        = 0;
};

class LoginRepositoryIMPL : public ILoginRepository
{
public:
    using GateLookup = std::function<std::shared_ptr<ProfileCompletionGate>()>;

    // gate: where the profile-completion gate is found when a sign-in ends; looked up then, not
    // now, because the registry builds the gate after the repositories.
    LoginRepositoryIMPL(std::shared_ptr<ILoginDatasource> datasource,
        std::shared_ptr<IAuthManager> authManager, GateLookup gate);

    QCoro::Task<DataState<LoginModel>> loginWithPassword(
        QString identifier, QString password, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<DataState<AuthFlowResult>> loginOtpStart(QString identifier, QString region,
        std::optional<QString> channel, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<DataState<LoginModel>> loginOtpVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<DataState<OtpChallengeResponse>> otpResend(
        QString sessionToken, std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<DataState<AuthFlowResult>> registerUser(QString firstName, QString lastName,
        QString username, QString password, std::optional<QString> email,
        std::optional<QString> phone, std::optional<QString> region,
        std::shared_ptr<CancelToken> cancel) override;
    QCoro::Task<DataState<LoginModel>> registerVerify(
        QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel) override;

    // "Request failed": a token answer without a usable pair.
    static ZuvoException missingTokensError();
    // The pair came but cannot be stored: the data-protection key cannot be read.
    static ZuvoException signInNotKeptError();

private:
    // Stores the pair and sets the gate; answers the stored record or, without a pair, a failure.
    static QCoro::Task<DataState<LoginModel>> saveTokens(
        std::shared_ptr<IAuthManager> authManager, GateLookup gate, AuthTokenResponse tokens);
    static QCoro::Task<DataState<LoginModel>> tokenStep(std::shared_ptr<IAuthManager> authManager,
        GateLookup gate, QCoro::Task<AuthTokenResponse> request);
    static QCoro::Task<DataState<AuthFlowResult>> flowStep(
        std::shared_ptr<IAuthManager> authManager, GateLookup gate,
        QCoro::Task<AuthFlowResult> request);

    std::shared_ptr<ILoginDatasource> m_datasource;
    std::shared_ptr<IAuthManager> m_authManager;
    GateLookup m_gate;
};

} // namespace zuvo
