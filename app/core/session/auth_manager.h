#pragma once
#include "core/model/login_model.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class Box;
class BoxStore;
class CacheStore;
class CredentialStore;
class ProfileCompletionGate;

// Whether a user is signed in; the route guard and the session's listeners follow changed().
// It also keeps the notice a user is owed when the service, not the user, ended the session:
// the screens above show it, the session only records it.
class LoginNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool value() const { return m_value; }
    // Notifies only when the value really changes. A sign-in drops a notice not yet shown; a
    // sign-out through here counts as the user's own.
    void setValue(bool value);
    // Signs out, telling the listeners of changed() whether the user asked for it: a session the
    // service refused leaves behind what its user will want back after signing in again.
    void setSignedOut(bool byUser);
    // Whether the last sign-out was the user's own Log Out.
    bool lastSignOutByUser() const { return m_lastSignOutByUser; }

    // A signed-in session was ended by the service (its refresh refused, or revoked).
    void noteEndedByService();
    bool endedByServiceNoticePending() const { return m_endedByService; }
    // True once per such ending: the caller shows the notice.
    bool takeEndedByServiceNotice();

signals:
    void changed();
    void endedByService();

private:
    bool m_value = false;
    bool m_endedByService = false;
    bool m_lastSignOutByUser = true;
};

// The session manager: the stored token pair and whether a user is signed in.
class IAuthManager
{
public:
    virtual ~IAuthManager() = default;

    // A record with both tokens is stored.
    virtual QCoro::Task<bool> hasLogin() = 0;
    // None when signed out: no record, a record without an access or a refresh token, or a
    // credential file that could not be read (a corrupt file is deleted).
    virtual QCoro::Task<std::optional<LoginModel>> getUserAuth() = 0;
    virtual QCoro::Task<std::optional<QString>> getAccessToken() = 0;
    virtual QCoro::Task<std::optional<QString>> getRefreshToken() = 0;
    // Stores the record, then raises the login notifier. Throws when the record cannot be stored.
    virtual QCoro::Task<void> saveAuth(LoginModel auth) = 0;
    // The user's own Log Out. False when the record or the notifier could not be reset; never
    // throws.
    virtual QCoro::Task<bool> logout() = 0;
    // A sign-out the user did not ask for (the service refused the session): as logout(), with
    // the login notifier telling its listeners so.
    virtual QCoro::Task<bool> logoutRefusedSession() { return logout(); }
    virtual LoginNotifier *loginNotifier() = 0;
};

// The stored sign-in record read from the credential file: none when it is missing or lacks a
// token. Throws CredentialStoreError when the file cannot be read (a corrupt one is deleted).
std::optional<LoginModel> readStoredAuth(CredentialStore &credentials);

class AuthManagerIMPL : public QObject, public IAuthManager
{
    Q_OBJECT
public:
    static constexpr auto kUserAuthKey = "user_auth";
    static constexpr auto kCredentialFileName = "credentials.dat";

    // Lookups of shared services made when a sign-out needs them; either may answer null.
    struct Services
    {
        std::function<std::shared_ptr<ProfileCompletionGate>()> profileCompletionGate;
        std::function<std::shared_ptr<CacheStore>()> responseCache;
    };

    // Takes the open boxes premiumStatusKey and userInformationKey of `boxes` (the process-wide
    // store when null) and starts setting the notifier from the stored record.
    AuthManagerIMPL(std::shared_ptr<CredentialStore> credentials, Services services,
        BoxStore *boxes = nullptr, QObject *parent = nullptr);

    // The credential file in the application-support folder, sealed by the platform.
    static std::shared_ptr<CredentialStore> defaultCredentialStore();

    QCoro::Task<bool> hasLogin() override;
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override;
    QCoro::Task<std::optional<QString>> getAccessToken() override;
    QCoro::Task<std::optional<QString>> getRefreshToken() override;
    QCoro::Task<void> saveAuth(LoginModel auth) override;
    QCoro::Task<bool> logout() override;
    QCoro::Task<bool> logoutRefusedSession() override;
    LoginNotifier *loginNotifier() override { return m_loginNotifier; }

private:
    std::optional<LoginModel> readUserAuth();
    QCoro::Task<bool> signOut(bool byUser);

    std::shared_ptr<CredentialStore> m_credentials;
    // The record as last read or written; unset until the file has been read once, and again
    // after a write or removal whose outcome on disk is unknown. Every request and navigation
    // asks for it, and the file is only changed through this object.
    std::optional<std::optional<LoginModel>> m_record;
    Services m_services;
    Box *m_premiumStatus;
    Box *m_userInformation;
    LoginNotifier *m_loginNotifier;
};

} // namespace zuvo
