/*
 * Serves the signed-in user's profile and the changes to it: names, contacts, password, avatar,
 * date of birth and birthday gift. A profile is a JSON object in ProfileFakeState::users, found
 * through the session's username, while the sign-in data lives in the auth state; a change to a
 * name or contact has to reach both. Stored profiles hold English rank names and a placeholder for
 * the image host. Profile and avatar list answers pass through answer(), which fills these in on a
 * copy. A contact changes in two steps, where start opens a challenge and verify writes the value.
 */
#include "support/fake_service/profile_routes.h"

#include "support/fake_service/auth_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/ticket_routes.h"
#include "support/fake_service/username_socket.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <iterator>

namespace zuvo::fake {

namespace {

const QString base = QStringLiteral("/api/v1/");
// Stands for the image mirror's origin until an answer knows the host it was asked on.
const QString mirror = QStringLiteral("{mirror}");

// The total covers the whole account, while current counts within the level: 450 of 1000 leaves
// 550 remaining.
QJsonObject xp(int total, int current, int level, const char *rank, const char *next)
{
    return QJsonObject { { "total", total }, { "current_level_xp", current },
        { "level_total_xp", level }, { "xp_remaining", level - current }, { "current_rank", rank },
        { "next_rank", next } };
}

// The ranks in order, with the experience each level takes.
struct ProfileRank
{
    // Stored in profiles and compared as text, so a renamed rank must be renamed in the stored
    // profiles too.
    const char *name;
    // Experience needed to leave this rank, counted from zero within it and not from the start of
    // the account.
    int levelXp;
    const char *persianName;
};
// The order is the ladder itself: addXp climbs by index, and firstLevelXp takes the first two
// entries.
constexpr ProfileRank profileRanks[] = { { "Rookie", 100, "تازه\u200Cکار" },
    { "Explorer", 500, "کاوشگر" }, { "Otaku", 1000, "اوتاکو" }, { "Sensei", 2000, "استاد" },
    { "Legend", 4000, "اسطوره" } };

// Adds experience to the user, moving up a rank each time a level fills.
void addXp(QJsonObject &user, int gained)
{
    QJsonObject record = user.value("xp").toObject();
    // A record without a rank falls back to the user's own. A name that is not in the table leaves
    // the index at 0 and so counts as the first rank.
    const QString rank = record.value("current_rank").toString(user.value("rank").toString());
    int index = 0;
    for (int i = 0; i < int(std::size(profileRanks)); ++i)
        if (rank == QLatin1String(profileRanks[i].name))
            index = i;
    int current = record.value("current_level_xp").toInt() + gained;
    const int last = int(std::size(profileRanks)) - 1;
    // One gain can fill several levels, hence a loop that carries the rest over: a Rookie at 0 of
    // 100 who gains 500 becomes an Explorer at 400 of 500. The check on last keeps the index
    // inside the table.
    while (index < last && current >= profileRanks[index].levelXp) {
        current -= profileRanks[index].levelXp;
        ++index;
    }
    const ProfileRank &now = profileRanks[index];
    // At the top rank there is no next one, so the index is held at the last entry and "next_rank"
    // names the rank itself.
    user["xp"] = xp(record.value("total").toInt() + gained, current, now.levelXp, now.name,
        profileRanks[std::min(index + 1, last)].name);
    // The rank is kept both here and inside "xp", so the two must be written together.
    user["rank"] = now.name;
}

// What a reward option gives in experience: "xp_<n>" gives n, "XP" a fixed bonus, others none.
int rewardXp(const QString &option)
{
    const QString kind = option.toLower();
    if (kind == u"xp")
        return 200;
    // "xp_500" gives 500. A rest that is not a number gives 0, as does an option such as
    // "premium_7_days".
    if (kind.startsWith(u"xp_"))
        return kind.mid(3).toInt();
    return 0;
}

bool birthdayIsToday(const QDate &born, const QDate &today)
{
    if (!born.isValid())
        return false;
    // Someone born on 29 February has the birthday on the 28th in years without that day;
    // otherwise no day of such a year would match.
    if (born.month() == 2 && born.day() == 29 && !QDate::isLeapYear(today.year()))
        return today.month() == 2 && today.day() == 28;
    return born.month() == today.month() && born.day() == today.day();
}

int ageOn(const QDate &born, const QDate &today)
{
    // Takes one year off until this year's birthday is reached: born 1999-12-14, the age is 24 on
    // 2024-06-01 and 25 from 2024-12-14. The caller must pass a valid date of birth.
    return today.year() - born.year()
        - (today < born.addYears(today.year() - born.year()) ? 1 : 0);
}

// The user as answered on the given day: the account's age and the user's age follow the clock.
QJsonObject dated(QJsonObject user, const QDate &today)
{
    // Works on a copy passed by value, so the ages appear in the answer and are not stored, where
    // they would go stale. A date that is missing or unreadable just leaves its field out.
    const QDateTime joined
        = QDateTime::fromString(user.value("date_joined").toString(), Qt::ISODate);
    if (joined.isValid())
        user["account_age"] = accountAgeBetween(joined.toUTC().date(), today);
    const QDate born = QDate::fromString(user.value("date_of_birth").toString(), Qt::ISODate);
    if (born.isValid())
        user["age"] = ageOn(born, today);
    return user;
}

// An entry without an address lets a page meet an avatar it knows by slug alone. The address
// starts with the placeholder, which onHost replaces.
QJsonObject avatar(const char *slug, bool withUrl = true)
{
    QJsonObject entry { { "slug", slug } };
    if (withUrl)
        entry.insert("url", mirror + QStringLiteral("/images/avatars/%1.png").arg(slug));
    return entry;
}

QJsonObject user(
    int id, const char *username, const char *first, const char *last, const char *email)
{
    // The common starting point of the sample profiles: no premium and nothing verified. Callers
    // overwrite the fields in which their account differs.
    return QJsonObject { { "id", id }, { "username", username }, { "first_name", first },
        { "last_name", last }, { "email", email }, { "rank", "Rookie" },
        { "xp", xp(120, 20, 100, "Rookie", "Explorer") }, { "is_premium", false },
        { "email_verified", false }, { "phone_verified", false },
        { "requires_profile_completion", false }, { "date_joined", "2024-03-01T10:00:00Z" } };
}

// Every avatar address placed on the first image mirror of the host the request was sent to.
QJsonValue onHost(const QJsonValue &value, const QString &origin)
{
    // The placeholder is replaced wherever it stands in a text, so address fields need no list of
    // names here.
    if (value.isString())
        return value.toString().replace(mirror, origin);
    if (value.isObject()) {
        // Objects and arrays are walked to any depth as copies, so the stored profile keeps its
        // placeholder and can be answered on another host later.
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = onHost(*it, origin);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = onHost(*it, origin);
        return array;
    }
    return value;
}

QString mirrorOrigin(const FakeRequest &request)
{
    // A leading "api." makes way for the mirror label, so api.zuvo.example gives m1.zuvo.example.
    // Other hosts get the label put in front as they are.
    const QString host = request.host();
    return QStringLiteral("https://m1.") + (host.startsWith(u"api.") ? host.mid(4) : host);
}

// The request's language: its "lang" query, else the first of its Accept-Language header.
QString profileRequestLanguage(const FakeRequest &request)
{
    const QString lang = request.query.queryItemValue("lang");
    // Two letters are enough for the first language, so "fa-IR,en" gives "fa". With neither query
    // nor header the result is empty, which counts as not Persian.
    const QString tag = !lang.isEmpty() ? lang : QString::fromLatin1(request.header("Accept-Language"));
    return tag.left(2).toLower();
}

// Rank names are kept in English and answered in Persian to a Persian request.
QJsonValue ranksInLanguage(const QJsonValue &value, bool persian)
{
    if (!persian)
        return value;
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(ranksInLanguage(item, persian));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out = value.toObject();
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Translation goes by key, not by text, so a user whose first name is "Legend" keeps it.
        const bool rankKey = it.key() == u"rank" || it.key() == u"current_rank"
            || it.key() == u"next_rank" || it.key() == u"previous_rank";
        if (rankKey && it->isString()) {
            // A rank that is not in the table stays as it is. Stored profiles must remain English,
            // because addXp looks ranks up by their English names.
            for (const ProfileRank &rank : profileRanks)
                if (it->toString() == QLatin1String(rank.name))
                    *it = QString::fromUtf8(rank.persianName);
        } else if (it->isObject() || it->isArray()) {
            *it = ranksInLanguage(*it, persian);
        }
    }
    return out;
}

FakeResponse answer(const FakeRequest &request, const QJsonValue &value)
{
    const bool persian = profileRequestLanguage(request) == u"fa";
    // Both steps return new values. Handlers that send profile data or avatars should answer
    // through here, or the placeholder would reach the client.
    return FakeResponse::json(onHost(ranksInLanguage(value, persian), mirrorOrigin(request)));
}

// Usernames match in any letter case, and -1 means no account. A contact challenge keeps this
// index until it is verified, so accounts must not be removed or reordered meanwhile.
int accountIndex(const AuthFakeState &auth, const QString &username)
{
    for (int i = 0; i < auth.accounts.size(); ++i)
        if (auth.accounts[i].username.compare(username, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A contact in use by an account other than the signed-in one.
bool takenByOther(
    const AuthFakeState &auth, const QString &self, const QString &phone, const QString &email)
{
    for (const AuthFakeAccount &a : auth.accounts) {
        // The user's own account is skipped, so confirming one's present phone or e-mail again is
        // not refused.
        if (a.username.compare(self, Qt::CaseInsensitive) == 0)
            continue;
        // An empty argument means "not asked", so a caller checks one contact at a time and
        // accounts without a phone do not clash. Phones are compared in the form without country
        // code or leading zero.
        if (!phone.isEmpty() && a.phone == phone)
            return true;
        if (!email.isEmpty() && a.email.compare(email, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool completionRequired(const QJsonObject &user)
{
    // Names made of spaces count as missing, and so does an absent key. An open username conflict
    // demands completion even when both names are set.
    return user.value("first_name").toString().trimmed().isEmpty()
        || user.value("last_name").toString().trimmed().isEmpty()
        || user.value("profile_setup").toObject().value("username_conflict").toBool();
}

} // namespace

QJsonObject accountAgeBetween(const QDate &joined, const QDate &today)
{
    // Whole calendar months between the two dates, before looking at the day of the month.
    int months = (today.year() * 12 + today.month()) - (joined.year() * 12 + joined.month());
    int days = today.day() - joined.day();
    // The last month is not full yet, so one is taken back and the days are counted from the
    // joining day moved on by the remaining months. From 31 January to 1 March 2023 the first
    // guess is 2 months and -30 days; it becomes 1 month, reaching 28 February, and 1 day.
    if (months > 0 && days < 0) {
        --months;
        days = int(joined.addMonths(months).daysTo(today));
    }
    // A joining date after today gives zero throughout instead of negative figures.
    if (months < 0 || (months == 0 && days < 0))
        months = days = 0;
    // Months are split into years and a rest: 26 become 2 years and 2 months.
    return QJsonObject { { "years", months / 12 }, { "months", months % 12 }, { "days", days } };
}

void refreshBirthdayGift(QJsonObject &user, const QDate &today)
{
    // A profile without a gift object is left alone, so this function does not hand a gift to
    // users who have none.
    if (!user.value("birthday_gift").isObject())
        return;
    QJsonObject gift = user.value("birthday_gift").toObject();
    // A gift claimed this year stays claimed, even on the birthday itself. With a later year the
    // test fails and the gift is judged anew.
    if (gift.value("status").toString() == u"claimed" && gift.value("year").toInt() == today.year())
        return;
    const bool offered = birthdayIsToday(
        QDate::fromString(user.value("date_of_birth").toString(), Qt::ISODate), today);
    gift["show_button"] = offered;
    gift["can_claim"] = offered;
    gift["status"] = offered ? "open" : "closed";
    gift["year"] = today.year();
    // Last time's reward must go, or a reopened gift would still name it.
    gift.remove("claimed_reward");
    // The gift was edited as a copy, so it has to be written back.
    user["birthday_gift"] = gift;
}

QJsonObject firstLevelXp()
{
    // Gives 0 of 100 as a Rookie with Explorer next, taken from the table so that a changed ladder
    // carries over.
    return xp(0, 0, profileRanks[0].levelXp, profileRanks[0].name, profileRanks[1].name);
}

QDate ProfileFakeState::today() const
{
    // The day comes from the auth state's clock and not from the machine's, so ages and birthdays
    // move when a test moves that clock.
    return QDateTime::fromSecsSinceEpoch(auth->now).date();
}

QJsonObject &ProfileFakeState::current()
{
    // Profiles are keyed by the lowercase username, so the letter case of the session's name does
    // not matter.
    const QString key = session->user.value("username").toString().toLower();
    auto it = users.find(key);
    // A user without a stored profile gets the session's own object, so handlers can write through
    // the result either way. The reference into the hash must not be used after an insert or take
    // on it.
    return it == users.end() ? session->user : *it;
}

QHash<QString, QJsonObject> sampleProfiles()
{
    QHash<QString, QJsonObject> users;

    // The figures agree with the rank table: an Otaku level takes 1000. The "xp_500" reward lifts
    // 450 to 950, which is just short of the next rank.
    QJsonObject demo = user(7, "demo", "Demo", "Viewer", "demo@zuvo.example");
    demo["rank"] = "Otaku";
    demo["xp"] = xp(2450, 450, 1000, "Otaku", "Sensei");
    demo["is_premium"] = true;
    demo["premium_until"] = "2027-06-30T23:59:59Z";
    demo["email_verified"] = true;
    demo["phone_number"] = "+989121234567";
    demo["phone_region"] = "+98";
    demo["phone_verified"] = true;
    // The gift opens on 14 December. Because a date is set here, this account is refused when it
    // tries to save one.
    demo["date_of_birth"] = "1999-12-14";
    demo["avatar_url"] = mirror + QStringLiteral("/images/avatars/fox.png");
    demo["avatar_default_slug"] = "fox";
    // Opened on the birthday only (when the routes are registered).
    demo["birthday_gift"] = QJsonObject { { "options", QJsonArray { "premium_7_days", "xp_500" } } };
    users.insert("demo", demo);

    QJsonObject newcomer = user(8, "newcomer", "", "", "newcomer@zuvo.example");
    // Set by hand, since the flag is otherwise worked out only when the profile is updated. The
    // empty names above make completionRequired agree with it.
    newcomer["requires_profile_completion"] = true;
    newcomer["xp"] = firstLevelXp();
    users.insert("newcomer", newcomer);

    // Premium without an end date; e-mail not verified; no phone.
    QJsonObject twoWays = user(9, "twoways", "Two", "Ways", "twoways@zuvo.example");
    twoWays["is_premium"] = true;
    // Null is sent as a value here, where the accounts without premium have no such key.
    twoWays["premium_until"] = QJsonValue::Null;
    twoWays["avatar_url"] = QJsonValue::Null;
    users.insert("twoways", twoWays);

    // The capitals would not pass the username rule of the update route, so this account has to
    // pick a new name. The spaces around the suggestion are sent as they are.
    QJsonObject conflicted = user(10, "Old.Name", "Old", "Name", "oldname@zuvo.example");
    conflicted["requires_profile_completion"] = true;
    conflicted["profile_setup"]
        = QJsonObject { { "username_conflict", true }, { "suggested_username", "  old_name  " } };
    // The key must be the lowercase form, or current() would not find the profile.
    users.insert("old.name", conflicted);
    return users;
}

std::shared_ptr<ProfileFakeState> registerProfileRoutes(FakeService &service,
    std::shared_ptr<SessionFakeState> session, std::shared_ptr<AuthFakeState> auth,
    std::shared_ptr<UsernameSocketState> usernames)
{
    auto state = std::make_shared<ProfileFakeState>();
    state->session = session;
    state->auth = auth;
    state->usernames = usernames;
    state->users = sampleProfiles();
    // The lynx entry has no address, so choosing it takes the path that builds one from the slug.
    state->defaultAvatars = QJsonArray { avatar("fox"), avatar("owl"), avatar("lynx", false),
        avatar("panda"), avatar("koi"), avatar("crane") };
    // Gifts are judged here and again when a date of birth is saved. Moving the clock later does
    // not open one until refreshBirthdayGift runs again.
    for (QJsonObject &user : state->users)
        refreshBirthdayGift(user, state->today());
    // A new account keeps its own profile through later sign-ins of others.
    auth->onRegistered = [weak = std::weak_ptr<ProfileFakeState>(state)](const QJsonObject &user) {
        // The state owns the auth state, which owns this callback; a shared pointer in it would
        // form a circle and keep both alive. Once the state is gone, a registration simply stores
        // nothing here.
        if (const auto profiles = weak.lock())
            profiles->users.insert(user.value("username").toString().toLower(), user);
    };
    // The conflicted sample profile needs an account to sign in with. The check keeps a second one
    // from being added when the auth state already has it.
    if (accountIndex(*auth, QStringLiteral("Old.Name")) < 0)
        auth->accounts.append(AuthFakeAccount { "Old.Name", "oldname@zuvo.example", "9109998877",
            "Conflict1!", true, { "sms" }, "Old", "Name" });

    // Every route here is the signed-in user's own, so the profile-incomplete lock spares it.
    auto refused
        = [session](const FakeRequest &request) { return authenticate(request, *session, true); };

    service.route("GET", base + "profile", [state, refused](const FakeRequest &request) {
        if (auto refusal = refused(request))
            return *refusal;
        FakeResponse response = answer(request, dated(state->current(), state->today()));
        // Each failure uses up one of the count, so a test can let the first requests fail and a
        // later retry succeed. The delay below applies to failures as well.
        if (state->profileFailures > 0) {
            --state->profileFailures;
            response = authFailure(500, "Internal Server Error", "server_error", "Try again.");
        }
        response.delayMs = state->profileDelayMs;
        return response;
    });

    service.route("PATCH", base + "profile", [state, refused](const FakeRequest &request) {
        if (auto refusal = refused(request))
            return *refusal;
        const QJsonObject body = request.jsonBody();
        QJsonObject &user = state->current();
        // Copied now because the username changes further down, while account, session and profile
        // key must still be found under the old one.
        const QString oldName = user.value("username").toString();
        const int index = accountIndex(*state->auth, oldName);
        // The username is checked before anything is written, so a refused one leaves the whole
        // profile as it was, names included.
        if (body.contains("username")) {
            const QString name = body.value("username").toString();
            static const QRegularExpression rule(QStringLiteral("^[a-z0-9._]{3,30}$"));
            if (!rule.match(name).hasMatch())
                return authFailure(400, "Bad Request", "invalid_username",
                    "Usernames use lowercase letters, digits, . and _.");
            // Finding one's own account is fine, so sending the present name again passes. The
            // names held by the username socket count as taken as well.
            const int owner = accountIndex(*state->auth, name);
            if ((owner >= 0 && owner != index)
                || (state->usernames && state->usernames->taken.contains(name)))
                return authFailure(
                    400, "Bad Request", "username_taken", "A user with that username exists.");
            // A conflict is settled by a different name; sending the old one back leaves it open.
            if (name != oldName) {
                user["username"] = name;
                QJsonObject setup = user.value("profile_setup").toObject();
                setup["username_conflict"] = false;
                setup.remove("suggested_username");
                user["profile_setup"] = setup;
            }
        }
        // A name that is not in the body keeps its value, whereas one sent empty clears it and
        // makes completion necessary again.
        for (const char *key : { "first_name", "last_name" })
            if (body.contains(key))
                user[key] = body.value(key).toString();
        // Must come after the names and the conflict flag are written, since it is worked out from
        // them.
        user["requires_profile_completion"] = completionRequired(user);
        // A copy, because moving the profile to a new key below can leave the reference dangling.
        const QJsonObject updated = user;
        const QString newName = updated.value("username").toString();
        if (index >= 0) {
            // The sign-in account follows the profile, so the next sign-in works with the new name
            // and sees the same completion flag.
            AuthFakeAccount &account = state->auth->accounts[index];
            account.username = newName;
            account.firstName = updated.value("first_name").toString();
            account.lastName = updated.value("last_name").toString();
            account.requiresProfileCompletion
                = updated.value("requires_profile_completion").toBool();
        }
        // current() looks profiles up by the session's username, so this must change together with
        // the profile's key below, or the next request would not find the profile.
        state->session->user["username"] = newName;
        state->session->renameUser(oldName, newName);
        state->session->user["requires_profile_completion"]
            = updated.value("requires_profile_completion");
        // The key is lowercase, so a change of letter case alone needs no move. A user served from
        // the session has no entry to move.
        if (newName.toLower() != oldName.toLower() && state->users.contains(oldName.toLower()))
            state->users.insert(newName.toLower(), state->users.take(oldName.toLower()));
        // Compared with the name the request came in under, so a test can name the account by its
        // old username even when this update renames it.
        if (oldName.compare(state->wrappedUpdateAccount, Qt::CaseInsensitive) == 0) {
            QJsonObject wrapped { { "detail", "Profile updated." },
                { "profile", dated(updated, state->today()) } };
            return answer(request, wrapped);
        }
        return answer(request, dated(updated, state->today()));
    });

    // Shared by phone and e-mail. It checks the contact and opens a challenge, but the profile
    // stays unchanged until contactVerify accepts the code.
    auto contactStart = [state, refused](const FakeRequest &request, bool phone) {
        if (auto refusal = refused(request))
            return *refusal;
        const QJsonObject body = request.jsonBody();
        const QString self = state->current().value("username").toString();
        AuthFakeChallenge challenge;
        // The account is fixed when the challenge opens. It is -1 for a user without one, which
        // contactVerify allows for.
        challenge.account = accountIndex(*state->auth, self);
        if (phone) {
            QString digits = body.value("phone").toString();
            // A number typed with its leading zero is taken too: 0912... becomes 912..., so the
            // pattern below sees ten digits beginning with 9.
            if (digits.startsWith(QLatin1Char('0')))
                digits.remove(0, 1);
            static const QRegularExpression mobile(QStringLiteral("^9\\d{9}$"));
            if (body.value("region").toString() != QLatin1String("+98")
                || !mobile.match(digits).hasMatch())
                return authFailure(400, "Bad Request", "invalid_phone", "Enter a valid phone.");
            if (takenByOther(*state->auth, self, digits, {}))
                return authFailure(400, "Bad Request", "phone_taken", "This phone is in use.");
            challenge.purpose = QStringLiteral("phone_add");
            challenge.channel = QStringLiteral("sms");
            // Shows the first three and last four digits, in the manner of "+98 912***4567".
            challenge.masked = QStringLiteral("+98 %1***%2").arg(digits.left(3), digits.right(4));
            // Kept without the country code, the form in which accounts store phones and
            // takenByOther compares them.
            challenge.contact = digits;
        } else {
            const QString email = body.value("email").toString();
            static const QRegularExpression pattern(
                QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[a-z]{2,}$"),
                QRegularExpression::CaseInsensitiveOption);
            if (!pattern.match(email).hasMatch())
                return authFailure(400, "Bad Request", "invalid_email", "Enter a valid email.");
            if (takenByOther(*state->auth, self, {}, email))
                return authFailure(400, "Bad Request", "email_taken", "This email is in use.");
            challenge.purpose = QStringLiteral("email_add");
            challenge.channel = QStringLiteral("email");
            // Keeps the first letter and everything from the @ on. The pattern above has made sure
            // there is an @.
            challenge.masked
                = email.left(1) + QStringLiteral("***") + email.mid(email.indexOf('@'));
            challenge.contact = email;
        }
        const QString token = openChallenge(*state->auth, challenge);
        return FakeResponse::json(challengeJson(*state->auth, token));
    };
    service.route("POST", base + "auth/phone/add/start",
        [contactStart](const FakeRequest &request) { return contactStart(request, true); });
    service.route("POST", base + "auth/email/add/start",
        [contactStart](const FakeRequest &request) { return contactStart(request, false); });

    auto contactVerify = [state, refused](const FakeRequest &request, bool phone) {
        if (auto refusal = refused(request))
            return *refusal;
        const QJsonObject body = request.jsonBody();
        // An unknown or absent token finds nothing, which is handled together with a wrong purpose
        // below.
        auto it = state->auth->challenges.find(body.value("session_token").toString());
        const QString purpose = QLatin1String(phone ? "phone_add" : "email_add");
        // A challenge opened for another purpose counts as not found, so a code sent for a phone
        // cannot confirm an e-mail. The end test must come first, as the iterator may not be read
        // there.
        AuthFakeChallenge *challenge
            = it == state->auth->challenges.end() || it->purpose != purpose ? nullptr : &*it;
        // A null challenge is handed over on purpose and has to come back as a refusal, because
        // the lines after this read through the pointer.
        if (auto refusal = checkCode(*state->auth, challenge, body.value("code").toString()))
            return *refusal;
        QJsonObject &user = state->current();
        // Without an account the profile alone is updated.
        AuthFakeAccount *account
            = challenge->account >= 0 ? &state->auth->accounts[challenge->account] : nullptr;
        if (phone) {
            // The profile holds the number with its country code, the account the bare digits;
            // mixing the two would break the check for a phone in use.
            user["phone_number"] = QStringLiteral("+98") + challenge->contact;
            user["phone_region"] = "+98";
            user["phone_verified"] = true;
            if (account)
                account->phone = challenge->contact;
        } else {
            user["email"] = challenge->contact;
            user["email_verified"] = true;
            if (account)
                account->email = challenge->contact;
        }
        return FakeResponse::json(QJsonObject { { "detail", "Verified." } });
    };
    service.route("POST", base + "auth/phone/add/verify",
        [contactVerify](const FakeRequest &request) { return contactVerify(request, true); });
    service.route("POST", base + "auth/email/add/verify",
        [contactVerify](const FakeRequest &request) { return contactVerify(request, false); });

    service.route(
        "POST", base + "auth/password/change", [state, refused](const FakeRequest &request) {
            if (auto refusal = refused(request))
                return *refusal;
            const QJsonObject body = request.jsonBody();
            const int index
                = accountIndex(*state->auth, state->current().value("username").toString());
            // A user without an account gets the same answer as one with a wrong password. The
            // index is tested first, so the list is not read at -1.
            if (index < 0
                || state->auth->accounts[index].password
                    != body.value("current_password").toString())
                return authFailure(
                    400, "Bad Request", "invalid_credentials", "Current password is incorrect.");
            const QString next = body.value("new_password").toString();
            if (next != body.value("new_password_confirm").toString())
                return authFailure(
                    400, "Bad Request", "password_mismatch", "Passwords do not match.");
            // Judged last, after the current password and the repetition. Seven characters are too
            // few, and "password123" is refused in any letter case.
            if (next.size() < 8 || next.toLower() == QLatin1String("password123"))
                return authFailure(
                    400, "Bad Request", "invalid_password", "This password is too common.");
            // Passwords live in the auth state alone, so the profile needs no change.
            state->auth->accounts[index].password = next;
            return FakeResponse::json(QJsonObject { { "detail", "Password updated." } });
        });

    service.route("POST", base + "profile/avatar", [state, refused](const FakeRequest &request) {
        if (auto refusal = refused(request))
            return *refusal;
        QJsonObject &user = state->current();
        const QByteArray type = request.header("Content-Type");
        // One address takes two kinds of request: a multipart body brings a picture, any other
        // body is read as JSON naming a default avatar. The type is lowercased for this test
        // alone, because the boundary in it is case-sensitive and must reach parseMultipart as it
        // came.
        if (type.toLower().startsWith("multipart/")) {
            // File parts are recorded before the part name is checked, so a test can look at a
            // refused upload too. It still takes up a number.
            for (const MultipartPart &part : parseMultipart(type, request.body))
                if (part.isFile())
                    state->uploads.append(
                        { part.name, part.fileName, part.body, part.contentType });
            if (state->uploads.isEmpty()
                || state->uploads.last().partName != QLatin1String("image"))
                return authFailure(
                    400, "Bad Request", "invalid_image", "Send the picture as image.");
            // A new address per upload, so no cache shows the picture it replaces.
            const QString suffix = QFileInfo(state->uploads.last().fileName).suffix().toLower();
            // The number is the count of uploads so far, and the download route subtracts one to
            // get the index: a third upload named "Face.PNG" ends in "/3.png". Entries must
            // therefore not be removed from the list.
            user["avatar_url"] = mirror
                + QStringLiteral("/uploads/avatars/%1").arg(state->uploads.size())
                + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
            // An uploaded picture is none of the defaults, so the earlier choice is cleared.
            user["avatar_default_slug"] = QJsonValue::Null;
            return FakeResponse::json(QJsonObject { { "detail", "Avatar updated." } });
        }
        const QString slug = request.jsonBody().value("slug").toString();
        for (const QJsonValue &entry : std::as_const(state->defaultAvatars)) {
            const QJsonObject object = entry.toObject();
            if (object.value("slug").toString() != slug)
                continue;
            // An entry without an address gets one made from its slug, in the same pattern that
            // avatar() uses.
            user["avatar_url"] = object.value("url").toString(
                mirror + QStringLiteral("/images/avatars/%1.png").arg(slug));
            user["avatar_default_slug"] = slug;
            return FakeResponse::json(QJsonObject { { "detail", "Avatar updated." } });
        }
        return authFailure(400, "Bad Request", "invalid_avatar", "Unknown avatar.");
    });

    // The uploaded pictures as they came, each at the address the profile carries after it.
    service.route(
        "GET", QStringLiteral("/uploads/avatars/{name}"), [state](const FakeRequest &request) {
            // The part before the first dot is the number, so "3.png" asks for upload 3 at index
            // 2. The suffix plays no part in the lookup.
            bool ok = false;
            const qsizetype number = request.params.value(QStringLiteral("name"))
                                         .section(QLatin1Char('.'), 0, 0)
                                         .toLong(&ok);
            // Uploads count from 1, so 0, text that is no number and anything past the last upload
            // are not found.
            if (!ok || number < 1 || number > state->uploads.size())
                return FakeResponse::empty(404, "Not Found");
            const ProfileFakeState::Upload &upload = state->uploads.at(number - 1);
            QByteArray type = upload.contentType;
            // A missing or generic type says nothing about the picture, so it is worked out from
            // the file name and the bytes instead.
            if (type.isEmpty() || type == "application/octet-stream")
                type = QMimeDatabase()
                           .mimeTypeForFileNameAndData(upload.fileName, upload.bytes)
                           .name()
                           .toLatin1();
            return FakeResponse::raw(upload.bytes, type);
        });

    service.route(
        "GET", base + "profile/avatars/defaults", [state, refused](const FakeRequest &request) {
            if (auto refusal = refused(request))
                return *refusal;
            return answer(request, state->defaultAvatars);
        });

    service.route(
        "POST", base + "profile/date-of-birth", [state, refused](const FakeRequest &request) {
            if (auto refusal = refused(request))
                return *refusal;
            QJsonObject &user = state->current();
            // The date locks once it is set, which also keeps a user from moving the birthday to
            // claim another gift.
            if (!user.value("date_of_birth").toString().isEmpty())
                return authFailure(400, "Bad Request", "date_of_birth_locked",
                    "The date of birth can be set only once.");
            const QString text = request.jsonBody().value("date_of_birth").toString();
            const QDate date = QDate::fromString(text, Qt::ISODate);
            // The text is stored as it came, so its length must be that of a plain yyyy-MM-dd
            // date, with no time after it.
            if (!date.isValid() || text.size() != 10)
                return authFailure(400, "Bad Request", "invalid_date_of_birth", "Invalid date.");
            user["date_of_birth"] = text;
            // Saving today's day and month opens the gift at once, provided the profile has a gift
            // object.
            refreshBirthdayGift(user, state->today());
            return FakeResponse::json(QJsonObject { { "detail", "Saved." } });
        });

    service.route(
        "POST", base + "profile/birthday-gift/claim", [state, refused](const FakeRequest &request) {
            if (auto refusal = refused(request))
                return *refusal;
            QJsonObject &user = state->current();
            QJsonObject gift = user.value("birthday_gift").toObject();
            const QString reward = request.jsonBody().value("reward").toString();
            // A profile without a gift reads as not claimable. After a claim this refuses the
            // second one before its reward is looked at.
            if (!gift.value("can_claim").toBool())
                return authFailure(400, "Bad Request", "gift_unavailable", "No gift to claim.");
            // The reward must match an offered option exactly, letter case included.
            if (!gift.value("options").toArray().contains(reward))
                return authFailure(400, "Bad Request", "invalid_reward", "Unknown reward.");
            // The year stays as refreshBirthdayGift set it, and together with "claimed" it keeps
            // the gift shut for the rest of that year.
            gift["can_claim"] = false;
            gift["status"] = "claimed";
            gift["claimed_reward"] = reward;
            user["birthday_gift"] = gift;
            // Rewards that are not experience add 0, which leaves total and rank as they were.
            addXp(user, rewardXp(reward));
            return FakeResponse::json(QJsonObject { { "detail", "Gift claimed." } });
        });

    // The caller and the handlers share this state, so what a test changes in it shows in the next
    // answer.
    return state;
}

} // namespace zuvo::fake
