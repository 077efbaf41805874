/*
 * Keeps the sign-in record as JSON text under one key of the credential store and tells listeners,
 * through the login notifier, whether a session exists. The getters all go through readUserAuth(),
 * which reads and parses the stored text again on each call, so they follow the store and not a
 * cached copy. saveAuth() and logout() change the store before the notifier, and logout() then
 * clears the user's boxes and cached answers.
 */
#include "core/utils/auth_manager/auth_manager.h"

#include "core/auth/profile_completion_gate.h"
#include "core/db/hive_boxes.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/platform_services.h"
#include "core/network/cache/cache_store.h"
#include "core/security/credential_store.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QTimer>

namespace zuvo {

void LoginNotifier::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit changed();
}

// The first read is tied to this object as its context, so it is dropped if the manager is
// destroyed before the loop runs. Until then the notifier holds its initial value, even when a
// record is stored.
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

std::optional<LoginModel> AuthManagerIMPL::readUserAuth()
{
    std::optional<QString> text;
    try {
        text = m_credentials->read(QLatin1String(kUserAuthKey));
    } catch (const std::exception &error) {
        qDebug() << "Session: the credential file could not be read:" << error.what();
        return std::nullopt;
    }
    if (!text)
        return std::nullopt;
    try {
        LoginModel auth = LoginModel::fromJson(json::parse(text->toUtf8()));
        // A record with only one of its two tokens counts as signed out, so hasLogin() and both
        // token getters agree.
        if (auth.access.isEmpty() || auth.refresh.isEmpty()) {
            qDebug() << "Session: the stored sign-in record lacks a token";
            return std::nullopt;
        }
        return auth;
    } catch (const JsonReadError &) {
        // The parser's message may quote the record: say only that it is unusable.
        qDebug() << "Session: the stored sign-in record is malformed";
        return std::nullopt;
    }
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
    // The explicit optional is needed: a QString and nullopt have no common type for the
    // conditional.
    co_return auth ? std::optional<QString>(auth->access) : std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthManagerIMPL::getRefreshToken()
{
    const std::optional<LoginModel> auth = readUserAuth();
    co_return auth ? std::optional<QString>(auth->refresh) : std::nullopt;
}

QCoro::Task<void> AuthManagerIMPL::saveAuth(LoginModel auth)
{
    QPointer self(this);
    // If the write throws, the exception reaches the awaiter and the notifier keeps its old value.
    m_credentials->write(QLatin1String(kUserAuthKey), QString::fromStdString(auth.toJson().dump()));
    if (!self)
        co_return;
    m_loginNotifier->setValue(true);
    co_return;
}

QCoro::Task<bool> AuthManagerIMPL::logout()
{
    QPointer self(this);
    try {
        // Removal comes first: if it throws, the result is false while the notifier and both boxes
        // are untouched. A later failure, in clearing a box, also gives false, though the record
        // is already gone by then.
        m_credentials->remove(QLatin1String(kUserAuthKey));
        if (!self)
            co_return false;
        m_loginNotifier->setValue(false);
        m_premiumStatus->clear();
        m_userInformation->clear();
    } catch (const std::exception &error) {
        qDebug() << "Session: sign-out failed:" << error.what();
        co_return false;
    }
    // Stored answers may hold the signed-out user's data.
    try {
        // The cache is looked up at sign-out, and both the callable and its result may be null. A
        // failure here is only logged, as the session has already ended and the result stays true.
        if (m_services.responseCache) {
            if (const auto cache = m_services.responseCache())
                cache->clear();
        }
    } catch (const std::exception &error) {
        qDebug() << "Session: the response cache could not be emptied:" << error.what();
    }
    try {
        if (m_services.profileCompletionGate) {
            if (const auto gate = m_services.profileCompletionGate())
                gate->clear();
        }
    } catch (...) { }
    co_return true;
}

} // namespace zuvo
