/*
 * Keeps the sign-in record in the credential store, caches it in memory and tells listeners when
 * the login state changes. The login and token queries all go through readUserAuth, which reads
 * the file only while the cache is unset. Saving updates the file, then the cache, then the
 * notifier; signing out follows the same order and afterwards clears the user's data. The cache
 * m_record is an optional inside an optional: an empty outer one means not read yet, an outer one
 * holding none means read without finding a usable record.
 */
#include "core/session/auth_manager.h"

#include "core/auth/profile_completion_gate.h"
#include "core/db/hive_boxes.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/platform_services.h"
#include "core/network/cache/cache_store.h"
#include "core/security/credential_store.h"
#include "core/utils/failure_text.h"

#include <QDebug>
#include <QDir>
#include <QTimer>
#include <utility>

namespace zuvo {

void LoginNotifier::setValue(bool value)
{
    // The flags are updated before the equality check, so they are right even when no signal
    // follows, and listeners of changed() already see them. Signing in drops a pending service
    // notice; a plain false counts as the user's own sign-out.
    if (value)
        m_endedByService = false;
    else
        m_lastSignOutByUser = true;
    if (m_value == value)
        return;
    m_value = value;
    emit changed();
}

void LoginNotifier::setSignedOut(bool byUser)
{
    // Recorded even when already signed out, so the latest reason wins although changed() is not
    // emitted again.
    m_lastSignOutByUser = byUser;
    if (!m_value)
        return;
    m_value = false;
    emit changed();
}

void LoginNotifier::noteEndedByService()
{
    m_endedByService = true;
    emit endedByService();
}

bool LoginNotifier::takeEndedByServiceNotice()
{
    // Reading the notice also clears it, so one ended session is reported to one caller only.
    return std::exchange(m_endedByService, false);
}

AuthManagerIMPL::AuthManagerIMPL(std::shared_ptr<CredentialStore> credentials, Services services,
    BoxStore *boxes, QObject *parent)
    : QObject(parent)
    , m_credentials(std::move(credentials))
    , m_services(std::move(services))
    , m_premiumStatus(&HiveBoxes::premiumStatus(boxes))
    , m_userInformation(&HiveBoxes::userInformation(boxes))
    , m_loginNotifier(new LoginNotifier(this))
{
    // Not awaited: the notifier follows the stored record once the loop runs.
    QTimer::singleShot(0, this, [this] { m_loginNotifier->setValue(readUserAuth().has_value()); });
}

std::shared_ptr<CredentialStore> AuthManagerIMPL::defaultCredentialStore()
{
    return std::make_shared<CredentialStore>(
        QDir(platformService<IFolderPaths>()->applicationSupport())
            .filePath(QLatin1String(kCredentialFileName)),
        platformService<DataProtection>());
}

namespace {

// A record the session can use: both tokens present.
std::optional<LoginModel> usable(LoginModel auth)
{
    if (auth.access.isEmpty() || auth.refresh.isEmpty()) {
        qDebug() << "Session: the stored sign-in record lacks a token";
        return std::nullopt;
    }
    return auth;
}

} // namespace

// A malformed record becomes none, but errors of the store itself pass to the caller, which lets
// readUserAuth tell an unreadable file from a missing record.
std::optional<LoginModel> readStoredAuth(CredentialStore &credentials)
{
    const std::optional<QString> text
        = credentials.read(QLatin1String(AuthManagerIMPL::kUserAuthKey));
    if (!text)
        return std::nullopt;
    try {
        return usable(LoginModel::fromJson(json::parse(text->toUtf8())));
    } catch (const JsonReadError &) {
        // The parser's message may quote the record: say only that it is unusable.
        qDebug() << "Session: the stored sign-in record is malformed";
        return std::nullopt;
    }
}

std::optional<LoginModel> AuthManagerIMPL::readUserAuth()
{
    if (m_record)
        return *m_record;
    try {
        // None is cached too, so a signed-out session does not read the file at each query.
        m_record = readStoredAuth(*m_credentials);
    } catch (const std::exception &error) {
        // Not kept: the next call tries the file again.
        qDebug() << "Session: the credential file could not be read:" << error.what();
        return std::nullopt;
    }
    return *m_record;
}

QCoro::Task<bool> AuthManagerIMPL::hasLogin()
{
    co_return readUserAuth().has_value();
}

QCoro::Task<std::optional<LoginModel>> AuthManagerIMPL::getUserAuth()
{
    co_return readUserAuth();
}

QCoro::Task<std::optional<QString>> AuthManagerIMPL::getAccessToken()
{
    const std::optional<LoginModel> auth = readUserAuth();
    co_return auth ? std::optional<QString>(auth->access) : std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthManagerIMPL::getRefreshToken()
{
    const std::optional<LoginModel> auth = readUserAuth();
    co_return auth ? std::optional<QString>(auth->refresh) : std::nullopt;
}

QCoro::Task<void> AuthManagerIMPL::saveAuth(LoginModel auth)
{
    // Dropped before the write: if that throws, the next query reads the file again and does not
    // answer from the old cache.
    m_record.reset();
    m_credentials->write(QLatin1String(kUserAuthKey), QString::fromStdString(auth.toJson().dump()));
    m_record = usable(std::move(auth));
    // Comes after the cache is set, so listeners that ask for a token get the new one.
    m_loginNotifier->setValue(true);
    co_return;
}

QCoro::Task<bool> AuthManagerIMPL::logout()
{
    return signOut(true);
}

QCoro::Task<bool> AuthManagerIMPL::logoutRefusedSession()
{
    return signOut(false);
}

QCoro::Task<bool> AuthManagerIMPL::signOut(bool byUser)
{
    // If removing the record throws, the notifier is left unchanged, the user's data stays and the
    // result is false. The cache was reset first, so the next query reads what the file really
    // holds.
    try {
        m_record.reset();
        m_credentials->remove(QLatin1String(kUserAuthKey));
        // Caches the known absence, so queries made by the notifier's listeners need no file read.
        m_record = std::optional<LoginModel>();
        // Before the user is forgotten: the notifier's listeners may still read who it was.
        m_loginNotifier->setSignedOut(byUser);
        m_premiumStatus->clear();
        m_userInformation->clear();
    } catch (const std::exception &error) {
        qDebug() << "Session: sign-out failed:" << error.what();
        co_return false;
    }
    // Stored answers may hold the signed-out user's data.
    try {
        // Both the function and the cache it returns may be absent. A failure here is only logged,
        // since the record is already gone and the sign-out still counts as done.
        if (m_services.responseCache) {
            if (const auto cache = m_services.responseCache())
                cache->clear();
        }
    } catch (const std::exception &error) {
        qDebug() << "Session: the response cache could not be emptied:" << error.what();
    }
    // Has its own try block, so a failure in the response cache does not keep the gate from being
    // cleared.
    try {
        if (m_services.profileCompletionGate) {
            if (const auto gate = m_services.profileCompletionGate())
                gate->clear();
        }
    } catch (...) {
        qDebug().noquote() << "Session: the profile-completion gate could not be cleared:"
                           << describeFailure(std::current_exception());
    }
    co_return true;
}

} // namespace zuvo
