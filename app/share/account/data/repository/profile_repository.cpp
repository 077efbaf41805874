/*
 * Wraps the data source so that callers get a DataState instead of an exception, and stores the
 * user that a profile read or update returns. Each method passes through keep, which holds the
 * data source for the length of the call, and then through caught or caughtVoid, which turn an
 * exception into a failure. getProfile and updateProfile go through storedUser as well, which
 * writes the premium flag and the user to their boxes unless the session ended meanwhile.
 */
#include "share/account/data/repository/profile_repository.h"

#include "core/db/hive_boxes.h"
#include "core/session/auth_manager.h"
#include "share/account/data/datasource/profile_datasource.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

namespace {

// Notes whether the session ended while a request was out, so that its answer, which belongs
// to the account signed out, does not refill what the sign-out cleared.
class SessionEndWatch
{
public:
    // Without a session or a notifier nothing is connected, ended() stays false, and the
    // disconnect of the empty connection does nothing.
    explicit SessionEndWatch(IAuthManager *session)
    {
        LoginNotifier *notifier = session ? session->loginNotifier() : nullptr;
        if (!notifier)
            return;
        QPointer<LoginNotifier> guarded(notifier);
        // The flag is shared with the handler instead of reached through this object. It is only
        // ever set, never cleared: a sign-out followed by a new sign-in during one request still
        // counts as ended, so the old account's answer is not stored for the new one.
        m_connection = QObject::connect(
            notifier, &LoginNotifier::changed, notifier, [ended = m_ended, guarded] {
                if (guarded && !guarded->value())
                    *ended = true;
            });
    }
    // Ends the listening with the request. A copy would disconnect the same connection early,
    // which is why copying is deleted.
    ~SessionEndWatch() { QObject::disconnect(m_connection); }
    SessionEndWatch(const SessionEndWatch &) = delete;
    SessionEndWatch &operator=(const SessionEndWatch &) = delete;

    bool ended() const { return *m_ended; }

private:
    std::shared_ptr<bool> m_ended = std::make_shared<bool>(false);
    QMetaObject::Connection m_connection;
};

// The optional lets T be a type without a default constructor. Exactly one of value and failure is
// set after the try block, so the dereference at the end always finds a value.
template <typename T> QCoro::Task<DataState<T>> caught(QCoro::Task<T> request)
{
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<T>::failure(ZuvoException::toZuvoException(failure));
    co_return DataState<T>::success(std::move(*value));
}

// The counterpart of caught for calls without a result: success carries only an empty value.
QCoro::Task<EmptyDataState> caughtVoid(QCoro::Task<void> request)
{
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return EmptyDataState::failure(ZuvoException::toZuvoException(failure));
    co_return EmptyDataState::success({});
}

// Runs a data-source call while holding the data source, which a caller may let go of together
// with the repository before the call ends.
template <typename R, typename... Params, typename... Args>
QCoro::Task<R> keepImpl(std::shared_ptr<IProfileDatasource> datasource,
    QCoro::Task<R> (IProfileDatasource::*call)(Params...), Args... args)
{
    // The await has to stay inside this coroutine. Returning the inner task directly would release
    // the data source as soon as this function returned, with the call still running.
    if constexpr (std::is_void_v<R>)
        co_await ((*datasource).*call)(std::move(args)...);
    else
        co_return co_await ((*datasource).*call)(std::move(args)...);
}

// A plain function that takes the pointer by reference and copies it, with the arguments, into the
// frame of keepImpl before returning. The caller's own variables may go away after that.
template <typename R, typename... Params, typename... Args>
QCoro::Task<R> keep(const std::shared_ptr<IProfileDatasource> &datasource,
    QCoro::Task<R> (IProfileDatasource::*call)(Params...), Args &&...args)
{
    return keepImpl<R, Params...>(datasource, call, std::forward<Args>(args)...);
}

} // namespace

// The boxes are looked up once and kept as plain pointers, so they must outlive the repository.
IProfileRepositoryIMPL::IProfileRepositoryIMPL(std::shared_ptr<IProfileDatasource> datasource,
    BoxStore *boxes, std::shared_ptr<IAuthManager> session)
    : m_datasource(std::move(datasource))
    , m_session(std::move(session))
    , m_premiumStatus(&HiveBoxes::premiumStatus(boxes))
    , m_userInformation(&HiveBoxes::userInformation(boxes))
{ }

// Each box holds one record under key 0, which a later user overwrites. The two writes have
// separate try blocks so that a failure of the first does not skip the second. Failures are only
// logged: the profile was fetched, and the caller still gets it.
void IProfileRepositoryIMPL::storeUser(
    Box *premiumStatus, Box *userInformation, const UserModel &user)
{
    try {
        if (premiumStatus)
            premiumStatus->put(0, user.isPremium);
    } catch (const std::exception &error) {
        qDebug() << "Profile: the premium flag could not be stored:" << error.what();
    }
    try {
        if (userInformation)
            userInformation->put(0, QVariant::fromValue(user));
    } catch (const std::exception &error) {
        qDebug() << "Profile: the user could not be stored:" << error.what();
    }
}

// Static, with all it needs passed in, so the repository may be gone by the time the answer
// arrives.
QCoro::Task<DataState<UserModel>> IProfileRepositoryIMPL::storedUser(
    std::shared_ptr<IAuthManager> session, Box *premiumStatus, Box *userInformation,
    QCoro::Task<UserModel> request)
{
    // The watch must be in place before the await, or a sign-out during the wait would go unseen.
    const SessionEndWatch watch(session.get());
    // A box closed while the answer was on its way is not written.
    const QPointer<Box> premiumBox(premiumStatus);
    const QPointer<Box> userBox(userInformation);
    DataState<UserModel> result = co_await caught<UserModel>(std::move(request));
    // Only the storing depends on the watch. After a sign-out the caller still receives the
    // successful result and has to decide for itself whether to use it.
    if (result.isSuccess() && !watch.ended())
        storeUser(premiumBox.data(), userBox.data(), result.data());
    co_return result;
}

// The boxes live for the process; the data source is held by each request's own coroutine frame.
QCoro::Task<DataState<UserModel>> IProfileRepositoryIMPL::getProfile()
{
    return storedUser(m_session, m_premiumStatus, m_userInformation,
        keep(m_datasource, &IProfileDatasource::getProfile));
}

// All three values have the same type, so a swap would compile. The order is first name, last
// name, username, whereas ProfileUpdateEvent lists the username first.
QCoro::Task<DataState<UserModel>> IProfileRepositoryIMPL::updateProfile(
    std::optional<QString> firstName, std::optional<QString> lastName,
    std::optional<QString> username)
{
    return storedUser(m_session, m_premiumStatus, m_userInformation,
        keep(m_datasource, &IProfileDatasource::updateProfile, std::move(firstName),
            std::move(lastName), std::move(username)));
}

QCoro::Task<DataState<OtpChallengeResponse>> IProfileRepositoryIMPL::phoneAddStart(
    QString phone, QString region)
{
    return caught(keep(
        m_datasource, &IProfileDatasource::phoneAddStart, std::move(phone), std::move(region)));
}

QCoro::Task<DataState<OtpChallengeResponse>> IProfileRepositoryIMPL::emailAddStart(QString email)
{
    return caught(keep(m_datasource, &IProfileDatasource::emailAddStart, std::move(email)));
}

QCoro::Task<DataState<OtpChallengeResponse>> IProfileRepositoryIMPL::contactOtpResend(
    QString sessionToken)
{
    return caught(
        keep(m_datasource, &IProfileDatasource::contactOtpResend, std::move(sessionToken)));
}

// The code comes before the session token here, the reverse of the field order in the bloc's
// verify events; both are strings, so the compiler will not catch a mix-up.
QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::phoneAddVerify(
    QString code, QString sessionToken)
{
    return caughtVoid(keep(m_datasource, &IProfileDatasource::phoneAddVerify, std::move(code),
        std::move(sessionToken)));
}

QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::emailAddVerify(
    QString code, QString sessionToken)
{
    return caughtVoid(keep(m_datasource, &IProfileDatasource::emailAddVerify, std::move(code),
        std::move(sessionToken)));
}

QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::changePassword(
    QString currentPassword, QString newPassword, QString newPasswordConfirm)
{
    return caughtVoid(keep(m_datasource, &IProfileDatasource::changePassword,
        std::move(currentPassword), std::move(newPassword), std::move(newPasswordConfirm)));
}

// Success does not touch the stored user, which keeps the earlier avatar until the next getProfile
// or updateProfile. The same holds for the other calls that return no user.
QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::uploadAvatar(QString filePath)
{
    return caughtVoid(keep(m_datasource, &IProfileDatasource::uploadAvatar, std::move(filePath)));
}

QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::setAvatarBySlug(QString slug)
{
    return caughtVoid(keep(m_datasource, &IProfileDatasource::setAvatarBySlug, std::move(slug)));
}

// An empty list is a success here, as the data source does not treat it as a failure.
QCoro::Task<DataState<QList<DefaultAvatarModel>>> IProfileRepositoryIMPL::getDefaultAvatars()
{
    return caught(keep(m_datasource, &IProfileDatasource::getDefaultAvatars));
}

QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::claimBirthdayGift(QString reward)
{
    return caughtVoid(
        keep(m_datasource, &IProfileDatasource::claimBirthdayGift, std::move(reward)));
}

QCoro::Task<EmptyDataState> IProfileRepositoryIMPL::setDateOfBirth(QString dateOfBirth)
{
    return caughtVoid(
        keep(m_datasource, &IProfileDatasource::setDateOfBirth, std::move(dateOfBirth)));
}

} // namespace zuvo
