#pragma once
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace zuvo::fake {

class FakeService;
struct AuthFakeState;
struct SessionFakeState;
struct UsernameSocketState;

// The account side of the signed-in user; tests change it while the service runs.
struct ProfileFakeState
{
    struct Upload
    {
        QString partName;
        QString fileName;
        QByteArray bytes;
        QByteArray contentType;
    };

    // Profile answers by account username (lower case); the signed-in account is the one the
    // session's user names. An account not listed answers the session's user as it is.
    QHash<QString, QJsonObject> users;
    // The account whose name update answers {"profile": ...} rather than the bare user.
    QString wrappedUpdateAccount = QStringLiteral("twoways");
    // Pictures uploaded to "profile/avatar", oldest first.
    QList<Upload> uploads;
    // The reply of "profile/avatars/defaults".
    QJsonArray defaultAvatars;
    // GET "profile" answers this many milliseconds late.
    int profileDelayMs = 0;
    // GET "profile" fails with a server error while this is above zero, counting down.
    int profileFailures = 0;

    std::shared_ptr<SessionFakeState> session;
    std::shared_ptr<AuthFakeState> auth;
    std::shared_ptr<UsernameSocketState> usernames;

    // The signed-in account's user, as stored (avatar addresses not yet on a host).
    QJsonObject &current();
    // The service's date, on the sign-in state's clock.
    QDate today() const;
};

// Whole years, months and days from the join date to today, as "account_age" carries them; a
// day of the month the later month lacks counts from that month's last day.
QJsonObject accountAgeBetween(const QDate &joined, const QDate &today);
// Opens the user's yearly gift when today is the date of birth (28 February stands in for 29
// February in other years) and closes it otherwise; a gift claimed this year stays claimed.
void refreshBirthdayGift(QJsonObject &user, const QDate &today);
// The experience record of a first-level account.
QJsonObject firstLevelXp();

// Users for the demo accounts, and the account "Old.Name" (password "Conflict1!") whose
// username conflicts under the new rules, with a suggestion wrapped in spaces.
QHash<QString, QJsonObject> sampleProfiles();

// GET/PATCH /api/v1/profile, POST auth/phone/add/{start,verify}, auth/email/add/{start,verify},
// auth/password/change, profile/avatar (multipart "image", served back under /uploads/avatars/,
// or JSON "slug"),
// GET profile/avatars/defaults, POST profile/date-of-birth (once) and
// profile/birthday-gift/claim. Codes come from the sign-in state, so "auth/otp/resend" resends
// them with its cooldown. Adds "Old.Name" to the sign-in accounts.
std::shared_ptr<ProfileFakeState> registerProfileRoutes(FakeService &service,
    std::shared_ptr<SessionFakeState> session, std::shared_ptr<AuthFakeState> auth,
    std::shared_ptr<UsernameSocketState> usernames);

} // namespace zuvo::fake
