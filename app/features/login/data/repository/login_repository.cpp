/*
 * Runs the sign-in requests of the data source and turns their outcome into DataState values. The
 * public methods start a request and hand its task to a static step: tokenStep for answers that
 * must hold tokens, flowStep for answers that may be a challenge instead. Both pass tokens to
 * saveTokens, which stores the pair first and sets the profile-completion gate afterwards.
 * otpResend stores nothing and handles its own failures. The steps receive the manager and the
 * gate lookup as copies, so they do not depend on the repository while they wait.
 */
#include "features/login/data/repository/login_repository.h"

#include "core/auth/profile_completion_gate.h"
#include "core/network/http_types.h"
#include "core/security/credential_store.h"
#include "core/session/auth_manager.h"
#include "features/login/data/datasource/login_datasource.h"
#include "l10n/app_localizations.h"

#include <QDebug>

namespace zuvo {

// gate must hold a callable, because saveTokens calls it without a check and an empty
// std::function throws. The callable itself may return null.
LoginRepositoryIMPL::LoginRepositoryIMPL(std::shared_ptr<ILoginDatasource> datasource,
    std::shared_ptr<IAuthManager> authManager, GateLookup gate)
    : m_datasource(std::move(datasource))
    , m_authManager(std::move(authManager))
    , m_gate(std::move(gate))
{
}

// The exception is given the member function and not a finished text, so no language is chosen
// here.
ZuvoException LoginRepositoryIMPL::missingTokensError()
{
    return ZuvoException::fromTexts(&AppLocalizations::errorRequestFailed);
}

ZuvoException LoginRepositoryIMPL::signInNotKeptError()
{
    return ZuvoException::fromTexts(&AppLocalizations::errorSignInNotKept);
}

QCoro::Task<DataState<LoginModel>> LoginRepositoryIMPL::saveTokens(
    std::shared_ptr<IAuthManager> authManager, GateLookup gate, AuthTokenResponse tokens)
{
    // A pair with an empty token would be stored as a session the manager reads as signed out.
    if (!tokens.hasTokenPair())
        co_return DataState<LoginModel>::failure(missingTokensError());
    // The same record is stored and then returned, so the caller sees exactly the token pair that
    // was handed to the manager.
    LoginModel record = tokens.toLoginModel();
    // A failure to store reaches the caller; the gate is then left as it was. An unreadable key
    // is the user's to hear about in their language; its technical reason is for the log.
    std::optional<QString> keyFault;
    try {
        // CredentialKeyUnavailable is the one exception turned into an answer. Any other leaves
        // this coroutine, and neither tokenStep nor flowStep catches it, because they await the
        // saving outside their try blocks.
        co_await authManager->saveAuth(record);
    } catch (const CredentialKeyUnavailable &error) {
        keyFault = QString::fromUtf8(error.what());
    }
    if (keyFault) {
        qDebug().noquote() << "Sign-in: the session cannot be kept:" << *keyFault;
        co_return DataState<LoginModel>::failure(signInNotKeptError());
    }
    // Reached only after a successful store, so a failed sign-in cannot change the gate. When the
    // lookup finds no gate, the sign-in still succeeds and the flag is dropped.
    if (const auto target = gate())
        target->setValue(tokens.requiresProfileCompletion);
    co_return DataState<LoginModel>::success(record);
}

// Awaits a request that has already been started and stores its tokens. The two kinds of failure
// are kept apart: one from the request becomes a FailedDataState, while one from the store follows
// the rules of saveTokens.
QCoro::Task<DataState<LoginModel>> LoginRepositoryIMPL::tokenStep(
    std::shared_ptr<IAuthManager> authManager, GateLookup gate,
    QCoro::Task<AuthTokenResponse> request)
{
    std::optional<AuthTokenResponse> tokens;
    std::exception_ptr failure;
    try {
        tokens = co_await std::move(request);
    } catch (...) {
        // The exception is carried out of the handler and converted below. Either failure or
        // tokens is set after the try block, which is what makes the later *tokens valid.
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<LoginModel>::failure(ZuvoException::toZuvoException(failure));
    QCoro::Task<DataState<LoginModel>> saving = saveTokens(authManager, gate, *tokens);
    co_return co_await std::move(saving);
}

QCoro::Task<DataState<AuthFlowResult>> LoginRepositoryIMPL::flowStep(
    std::shared_ptr<IAuthManager> authManager, GateLookup gate, QCoro::Task<AuthFlowResult> request)
{
    std::optional<AuthFlowResult> flow;
    std::exception_ptr failure;
    try {
        flow = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<AuthFlowResult>::failure(ZuvoException::toZuvoException(failure));
    // Only the token alternative is stored. A challenge skips this block and is passed on as a
    // success, leaving the session and the gate untouched.
    if (const auto *tokens = std::get_if<AuthFlowTokens>(&*flow)) {
        QCoro::Task<DataState<LoginModel>> saving = saveTokens(authManager, gate, tokens->tokens);
        const DataState<LoginModel> saved = co_await std::move(saving);
        // An answer whose tokens could not be kept counts as a failed step, even though the
        // request itself went through; the flow result is then not returned.
        if (saved.isFailed())
            co_return DataState<AuthFlowResult>::failure(saved.error());
    }
    co_return DataState<AuthFlowResult>::success(*flow);
}

QCoro::Task<DataState<LoginModel>> LoginRepositoryIMPL::loginWithPassword(
    QString identifier, QString password, std::shared_ptr<CancelToken> cancel)
{
    // This is a plain function and not a coroutine. The QCoro task starts running as soon as the
    // data source is called, and an exception inside it is held until tokenStep awaits it.
    return tokenStep(m_authManager, m_gate,
        m_datasource->loginWithPassword(
            std::move(identifier), std::move(password), std::move(cancel)));
}

QCoro::Task<DataState<AuthFlowResult>> LoginRepositoryIMPL::loginOtpStart(QString identifier,
    QString region, std::optional<QString> channel, std::shared_ptr<CancelToken> cancel)
{
    return flowStep(m_authManager, m_gate,
        m_datasource->loginOtpStart(
            std::move(identifier), std::move(region), std::move(channel), std::move(cancel)));
}

QCoro::Task<DataState<LoginModel>> LoginRepositoryIMPL::loginOtpVerify(
    QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel)
{
    return tokenStep(m_authManager, m_gate,
        m_datasource->loginOtpVerify(std::move(code), std::move(sessionToken), std::move(cancel)));
}

QCoro::Task<DataState<OtpChallengeResponse>> LoginRepositoryIMPL::otpResend(
    QString sessionToken, std::shared_ptr<CancelToken> cancel)
{
    // This method is itself a coroutine, so it takes its own reference to the data source, which
    // then outlives the wait even if the repository does not.
    std::shared_ptr<ILoginDatasource> datasource = m_datasource;
    std::optional<OtpChallengeResponse> challenge;
    std::exception_ptr failure;
    try {
        QCoro::Task<OtpChallengeResponse> request
            = datasource->otpResend(std::move(sessionToken), std::move(cancel));
        challenge = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<OtpChallengeResponse>::failure(ZuvoException::toZuvoException(failure));
    // The new challenge is only handed back; the caller has to replace the old one with it.
    co_return DataState<OtpChallengeResponse>::success(*challenge);
}

QCoro::Task<DataState<AuthFlowResult>> LoginRepositoryIMPL::registerUser(QString firstName,
    QString lastName, QString username, QString password, std::optional<QString> email,
    std::optional<QString> phone, std::optional<QString> region,
    std::shared_ptr<CancelToken> cancel)
{
    return flowStep(m_authManager, m_gate,
        m_datasource->registerUser(std::move(firstName), std::move(lastName), std::move(username),
            std::move(password), std::move(email), std::move(phone), std::move(region),
            std::move(cancel)));
}

QCoro::Task<DataState<LoginModel>> LoginRepositoryIMPL::registerVerify(
    QString code, QString sessionToken, std::shared_ptr<CancelToken> cancel)
{
    return tokenStep(m_authManager, m_gate,
        m_datasource->registerVerify(std::move(code), std::move(sessionToken), std::move(cancel)));
}

} // namespace zuvo
