#pragma once
#include "core/model/user_response_model.h"
#include "core/resource/data_state.h"
#include "share/account/data/model/default_avatar_model.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <QCoroTask>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class Box;
class BoxStore;
class IAuthManager;
class IProfileDatasource;

// The result of an account action that answers nothing.
using EmptyDataState = DataState<std::monostate>;

// The signed-in user's account: every call answers a DataState and never throws.
class IProfileRepository
{
public:
    virtual ~IProfileRepository() = default;

    // A fetched or updated user is stored with its premium flag.
    virtual QCoro::Task<DataState<UserModel>> getProfile() = 0;
    virtual QCoro::Task<DataState<UserModel>> updateProfile(std::optional<QString> firstName,
        std::optional<QString> lastName, std::optional<QString> username)
        = 0;
    virtual QCoro::Task<DataState<OtpChallengeResponse>> phoneAddStart(
        QString phone, QString region)
        = 0;
    virtual QCoro::Task<DataState<OtpChallengeResponse>> emailAddStart(QString email) = 0;
    virtual QCoro::Task<DataState<OtpChallengeResponse>> contactOtpResend(QString sessionToken) = 0;
    virtual QCoro::Task<EmptyDataState> phoneAddVerify(QString code, QString sessionToken) = 0;
    virtual QCoro::Task<EmptyDataState> emailAddVerify(QString code, QString sessionToken) = 0;
    virtual QCoro::Task<EmptyDataState> changePassword(
        QString currentPassword, QString newPassword, QString newPasswordConfirm)
        = 0;
    virtual QCoro::Task<EmptyDataState> uploadAvatar(QString filePath) = 0;
    virtual QCoro::Task<EmptyDataState> setAvatarBySlug(QString slug) = 0;
    virtual QCoro::Task<DataState<QList<DefaultAvatarModel>>> getDefaultAvatars() = 0;
    virtual QCoro::Task<EmptyDataState> claimBirthdayGift(QString reward) = 0;
    virtual QCoro::Task<EmptyDataState> setDateOfBirth(QString dateOfBirth) = 0;
};

class IProfileRepositoryIMPL : public IProfileRepository
{
public:
    // Takes the open boxes premiumStatusKey and userInformationKey of `boxes` (the process-wide
    // store when null); throws BoxError when they are not open. With a session manager, a user
    // whose request outlived a sign-out is not stored.
    explicit IProfileRepositoryIMPL(std::shared_ptr<IProfileDatasource> datasource,
        BoxStore *boxes = nullptr, std::shared_ptr<IAuthManager> session = nullptr);

    // A user is stored under key 0 of userInformationKey, its premium flag under key 0 of
    // premiumStatusKey; a failure to store is printed and does not fail the call.
    QCoro::Task<DataState<UserModel>> getProfile() override;
    QCoro::Task<DataState<UserModel>> updateProfile(std::optional<QString> firstName,
        std::optional<QString> lastName, std::optional<QString> username) override;
    QCoro::Task<DataState<OtpChallengeResponse>> phoneAddStart(
        QString phone, QString region) override;
    QCoro::Task<DataState<OtpChallengeResponse>> emailAddStart(QString email) override;
    QCoro::Task<DataState<OtpChallengeResponse>> contactOtpResend(QString sessionToken) override;
    QCoro::Task<EmptyDataState> phoneAddVerify(QString code, QString sessionToken) override;
    QCoro::Task<EmptyDataState> emailAddVerify(QString code, QString sessionToken) override;
    QCoro::Task<EmptyDataState> changePassword(
        QString currentPassword, QString newPassword, QString newPasswordConfirm) override;
    QCoro::Task<EmptyDataState> uploadAvatar(QString filePath) override;
    QCoro::Task<EmptyDataState> setAvatarBySlug(QString slug) override;
    QCoro::Task<DataState<QList<DefaultAvatarModel>>> getDefaultAvatars() override;
    QCoro::Task<EmptyDataState> claimBirthdayGift(QString reward) override;
    QCoro::Task<EmptyDataState> setDateOfBirth(QString dateOfBirth) override;

private:
    static QCoro::Task<DataState<UserModel>> storedUser(std::shared_ptr<IAuthManager> session,
        Box *premiumStatus, Box *userInformation, QCoro::Task<UserModel> request);
    static void storeUser(Box *premiumStatus, Box *userInformation, const UserModel &user);

    std::shared_ptr<IProfileDatasource> m_datasource;
    std::shared_ptr<IAuthManager> m_session;
    Box *m_premiumStatus;
    Box *m_userInformation;
};

} // namespace zuvo
