#pragma once
#include "core/model/user_response_model.h"
#include "core/network/zuvo_exception.h"
#include "core/resource/data_state.h"
#include "core/utils/bloc.h"
#include "share/account/data/model/default_avatar_model.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IProfileRepository;
class LoginNotifier;
class ProfileCompletionGate;

// The fields a copy names; an unnamed field keeps its value. A clear flag empties its field even
// when a new value is named for it.
struct ProfileStateChanges
{
    std::optional<bool> loading;
    std::optional<ZuvoException> error;
    std::optional<UserModel> user;
    std::optional<bool> actionLoading;
    std::optional<bool> contactActionLoading;
    std::optional<ZuvoException> actionError;
    std::optional<OtpChallengeResponse> pendingContactOtp;
    std::optional<bool> avatarsLoading;
    std::optional<ZuvoException> avatarsError;
    std::optional<QList<DefaultAvatarModel>> defaultAvatars;
    bool clearError = false;
    bool clearActionError = false;
    bool clearPendingContactOtp = false;
    bool clearAvatarsError = false;
};

struct ProfileState
{
    bool loading = true;
    std::optional<ZuvoException> error;
    std::optional<UserModel> user;
    bool actionLoading = false;
    bool contactActionLoading = false;
    std::optional<ZuvoException> actionError;
    std::optional<OtpChallengeResponse> pendingContactOtp;
    bool avatarsLoading = false;
    std::optional<ZuvoException> avatarsError;
    QList<DefaultAvatarModel> defaultAvatars;

    ProfileState copyWith(const ProfileStateChanges &changes) const;
    bool operator==(const ProfileState &) const = default;
};

// Told once the action it came with has ended, its refresh of the user included: none when the
// action and that refresh succeeded, else the failure. The shared running flags cannot tell two
// concurrent actions apart; this can. A holder reset by a sign-out reports the session's end.
using ProfileActionCompletion = std::function<void(std::optional<ZuvoException> error)>;

struct ProfileRequestEvent
{
    bool silent = false;
};
struct ProfileSetDateOfBirthEvent
{
    // The Gregorian date as yyyy-MM-dd.
    QString dateOfBirth;
    ProfileActionCompletion completion;
};
struct ProfileUpdateEvent
{
    // A missing value is left unchanged.
    std::optional<QString> username;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    ProfileActionCompletion completion;
};
struct ProfileClaimBirthdayGiftEvent
{
    QString reward;
    ProfileActionCompletion completion;
};
struct ProfileLoadDefaultAvatarsEvent
{
};
struct ProfileSetAvatarSlugEvent
{
    QString slug;
    ProfileActionCompletion completion;
};
struct ProfileUploadAvatarEvent
{
    QString filePath;
    ProfileActionCompletion completion;
};
struct ProfileContactEmailStartEvent
{
    QString email;
    ProfileActionCompletion completion;
};
struct ProfileContactEmailVerifyEvent
{
    QString sessionToken;
    QString code;
    ProfileActionCompletion completion;
};
struct ProfileContactPhoneStartEvent
{
    QString phone;
    QString region;
    ProfileActionCompletion completion;
};
struct ProfileContactPhoneVerifyEvent
{
    QString sessionToken;
    QString code;
    ProfileActionCompletion completion;
};
struct ProfileContactOtpResendEvent
{
    QString sessionToken;
    ProfileActionCompletion completion;
};

using IProfileEvent = std::variant<ProfileRequestEvent, ProfileSetDateOfBirthEvent,
    ProfileUpdateEvent, ProfileClaimBirthdayGiftEvent, ProfileLoadDefaultAvatarsEvent,
    ProfileSetAvatarSlugEvent, ProfileUploadAvatarEvent, ProfileContactEmailStartEvent,
    ProfileContactEmailVerifyEvent, ProfileContactPhoneStartEvent, ProfileContactPhoneVerifyEvent,
    ProfileContactOtpResendEvent>;

// Which contact a verification view works on.
enum class ProfileContactField { email, phone };

// The signed-in user's profile and every account action of the profile screens. One object for
// the process: it is never closed, and a sign-out resets it to the initial state, so the next
// account never sees the previous one's user; work started before the reset emits nothing more.
class ProfileBloc : public Bloc<ProfileState, IProfileEvent>
{
public:
    using NowSeconds = std::function<qint64()>;
    using GateLookup = std::function<std::shared_ptr<ProfileCompletionGate>()>;

    // Without a gate lookup no completion flag is copied; the clock defaults to the system's.
    explicit ProfileBloc(std::shared_ptr<IProfileRepository> repository,
        LoginNotifier *loginNotifier = nullptr, GateLookup gate = {}, NowSeconds nowSeconds = {},
        QObject *parent = nullptr);

    // The repository it calls, for the sheets that call it themselves.
    std::shared_ptr<IProfileRepository> repository() const { return m_repository; }

private:
    using EmitterPtr = std::shared_ptr<Emitter>;
    using ActionCall = std::function<QCoro::Task<DataState<std::monostate>>(IProfileRepository &)>;
    using ContactStartCall
        = std::function<QCoro::Task<DataState<OtpChallengeResponse>>(IProfileRepository &)>;

    void resetForSignOut();
    bool emitChanges(const EmitterPtr &emitter, const ProfileStateChanges &changes);
    void syncCompletionGate(const EmitterPtr &emitter, const UserModel &user);

    static void complete(const ProfileActionCompletion &completion, const EmitterPtr &emitter,
        std::optional<ZuvoException> error);
    QCoro::Task<void> onRequest(ProfileRequestEvent event, EmitterPtr emitter);
    QCoro::Task<void> onUpdateProfile(ProfileUpdateEvent event, EmitterPtr emitter);
    QCoro::Task<void> onSetDateOfBirth(ProfileSetDateOfBirthEvent event, EmitterPtr emitter);
    QCoro::Task<void> onClaimBirthdayGift(ProfileClaimBirthdayGiftEvent event, EmitterPtr emitter);
    QCoro::Task<void> onSetAvatarSlug(ProfileSetAvatarSlugEvent event, EmitterPtr emitter);
    QCoro::Task<void> onUploadAvatar(ProfileUploadAvatarEvent event, EmitterPtr emitter);
    QCoro::Task<void> onLoadDefaultAvatars(ProfileLoadDefaultAvatarsEvent event, EmitterPtr emitter);
    QCoro::Task<void> onContactEmailStart(ProfileContactEmailStartEvent event, EmitterPtr emitter);
    QCoro::Task<void> onContactPhoneStart(ProfileContactPhoneStartEvent event, EmitterPtr emitter);
    QCoro::Task<void> onContactEmailVerify(ProfileContactEmailVerifyEvent event, EmitterPtr emitter);
    QCoro::Task<void> onContactPhoneVerify(ProfileContactPhoneVerifyEvent event, EmitterPtr emitter);
    QCoro::Task<void> onContactOtpResend(ProfileContactOtpResendEvent event, EmitterPtr emitter);
    QCoro::Task<void> runAction(
        ActionCall call, ProfileActionCompletion completion, EmitterPtr emitter);
    QCoro::Task<std::optional<ZuvoException>> refreshAfterAction(
        bool clearPendingContactOtp, EmitterPtr emitter);
    QCoro::Task<void> runContactStart(
        ContactStartCall call, ProfileActionCompletion completion, EmitterPtr emitter);
    QCoro::Task<void> runContactVerify(
        ActionCall call, ProfileActionCompletion completion, EmitterPtr emitter);

    std::shared_ptr<IProfileRepository> m_repository;
    QPointer<LoginNotifier> m_loginNotifier;
    GateLookup m_gate;
    NowSeconds m_nowSeconds;
};

} // namespace zuvo
