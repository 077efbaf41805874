#pragma once
#include "core/model/user_response_model.h"
#include "core/network/http_types.h"
#include "core/network/zuvo_exception.h"
#include "share/account/data/model/default_avatar_model.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace zuvo {

class HttpClient;
class IAuthManager;

// The signed-in user's account calls. Every call throws on failure: TransportError, JsonReadError
// or, for an update with nothing to send, ZuvoException.
class IProfileDatasource
{
public:
    virtual ~IProfileDatasource() = default;

    virtual QCoro::Task<UserModel> getProfile() = 0;
    // Each value is sent only when given and non-empty after trimming.
    virtual QCoro::Task<UserModel> updateProfile(std::optional<QString> firstName,
        std::optional<QString> lastName, std::optional<QString> username)
        = 0;
    virtual QCoro::Task<OtpChallengeResponse> phoneAddStart(QString phone, QString region) = 0;
    virtual QCoro::Task<OtpChallengeResponse> emailAddStart(QString email) = 0;
    virtual QCoro::Task<void> phoneAddVerify(QString code, QString sessionToken) = 0;
    virtual QCoro::Task<void> emailAddVerify(QString code, QString sessionToken) = 0;
    virtual QCoro::Task<OtpChallengeResponse> contactOtpResend(QString sessionToken) = 0;
    virtual QCoro::Task<void> changePassword(
        QString currentPassword, QString newPassword, QString newPasswordConfirm)
        = 0;
    virtual QCoro::Task<void> uploadAvatar(QString filePath) = 0;
    virtual QCoro::Task<void> setAvatarBySlug(QString slug) = 0;
    virtual QCoro::Task<QList<DefaultAvatarModel>> getDefaultAvatars() = 0;
    virtual QCoro::Task<void> claimBirthdayGift(QString reward) = 0;
    // The Gregorian date as yyyy-MM-dd.
    virtual QCoro::Task<void> setDateOfBirth(QString dateOfBirth) = 0;
};

class ProfileDatasourceIMPL : public IProfileDatasource
{
public:
    ProfileDatasourceIMPL(
        std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager);

    // The failure of an update that would send nothing.
    static ZuvoException nothingToUpdateError();
    // The profile object of an update reply: the inner "profile" object when the reply wraps
    // one and carries neither "username" nor "id" itself, else the reply. Throws JsonReadError
    // for a reply that is not an object.
    static const Json &asProfileJson(const Json &reply);

    // Every call sends "Bearer " and the stored access token, "Bearer null" without one.
    QCoro::Task<UserModel> getProfile() override;
    QCoro::Task<UserModel> updateProfile(std::optional<QString> firstName,
        std::optional<QString> lastName, std::optional<QString> username) override;
    QCoro::Task<OtpChallengeResponse> phoneAddStart(QString phone, QString region) override;
    QCoro::Task<OtpChallengeResponse> emailAddStart(QString email) override;
    QCoro::Task<void> phoneAddVerify(QString code, QString sessionToken) override;
    QCoro::Task<void> emailAddVerify(QString code, QString sessionToken) override;
    QCoro::Task<OtpChallengeResponse> contactOtpResend(QString sessionToken) override;
    QCoro::Task<void> changePassword(
        QString currentPassword, QString newPassword, QString newPasswordConfirm) override;
    // A multipart form with the one file part "image", named after the file's base name.
    QCoro::Task<void> uploadAvatar(QString filePath) override;
    QCoro::Task<void> setAvatarBySlug(QString slug) override;
    QCoro::Task<QList<DefaultAvatarModel>> getDefaultAvatars() override;
    QCoro::Task<void> claimBirthdayGift(QString reward) override;
    QCoro::Task<void> setDateOfBirth(QString dateOfBirth) override;

private:
    // Sends a request with the bearer header read just before it goes out.
    static QCoro::Task<HttpResponse> send(std::shared_ptr<HttpClient> client,
        std::shared_ptr<IAuthManager> authManager, RequestOptions request);
    QCoro::Task<HttpResponse> postJson(QString path, Json body);
    QCoro::Task<OtpChallengeResponse> challengeCall(QString path, Json body);

    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
