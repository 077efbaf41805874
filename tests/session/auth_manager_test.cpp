/*
 * Checks how the sign-in record travels between the sealed credential file, the auth manager's
 * memory and the login notifier. The record is one JSON text stored under "user_auth"; without two
 * non-empty tokens it counts as signed out. A save writes the file and raises the notifier, and a
 * logout clears the record along with the user data, premium flag, profile gate and response
 * cache. Tests about starting up build a further CountingAuthManager over a store, which plays the
 * part of a new process because its memory starts empty.
 */
#include "session_fixture.h"

#include "core/model/user_response_model.h"

#include <QFile>
#include <QSignalSpy>

using namespace zuvo;
using namespace zuvo::testing;

class AuthManagerTest : public SessionTest
{
};

TEST_F(AuthManagerTest, LoginModelReadsAndWritesTheTokenRecord)
{
    const LoginModel full = LoginModel::fromJson(json::parse(
        QByteArray(R"({"message":"ok","message_fa":"خوش آمدید","access":"a","refresh":"r"})")));
    EXPECT_EQ(full, (LoginModel { "ok", QString::fromUtf8("خوش آمدید"), "a", "r" }));
    // Absent messages are written as null and not left out, and the order of the keys is part of
    // the expected text.
    EXPECT_EQ(LoginModel({ std::nullopt, std::nullopt, "a", "r" }).toJson().dump(),
        R"({"message":null,"message_fa":null,"access":"a","refresh":"r"})");

    // In turn: a missing access token, a number as token, a number as message, and an array in
    // place of the object. Each must throw instead of giving a half-filled model.
    for (const char *broken : { R"({"refresh":"r"})", R"({"access":1,"refresh":"r"})",
             R"({"access":"a","refresh":"r","message":3})", R"(["a"])" }) {
        EXPECT_THROW(LoginModel::fromJson(json::parse(QByteArray(broken))), JsonReadError)
            << broken;
    }
}

TEST_F(AuthManagerTest, SignedOutWithoutFileOrWithAnEmptyObject)
{
    EXPECT_FALSE(test::wait(auth->hasLogin()));
    // Writing and removing an unrelated entry leaves a file that exists but holds no record, the
    // second signed-out case.
    credentials->write("other", "x");
    credentials->remove("other");
    ASSERT_TRUE(QFile::exists(credentials->filePath()));
    EXPECT_FALSE(test::wait(auth->hasLogin()));
    EXPECT_EQ(test::wait(auth->getAccessToken()), std::nullopt);
}

TEST_F(AuthManagerTest, SaveAuthStoresTheRecordAndRaisesTheNotifierOnce)
{
    QSignalSpy changed(auth->loginNotifier(), &LoginNotifier::changed);
    const LoginModel model { std::nullopt, std::nullopt, "acc-1", "ref-1" };
    test::wait(auth->saveAuth(model));
    // Saving the same record again leaves the notifier's value at true, so no second signal is
    // sent.
    test::wait(auth->saveAuth(model));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(auth->loginNotifier()->value());
    EXPECT_TRUE(test::wait(auth->hasLogin()));
    EXPECT_EQ(test::wait(auth->getUserAuth()), model);
    EXPECT_EQ(test::wait(auth->getAccessToken()), QStringLiteral("acc-1"));
    EXPECT_EQ(test::wait(auth->getRefreshToken()), QStringLiteral("ref-1"));
    EXPECT_EQ(credentials->read("user_auth"),
        QStringLiteral(R"({"message":null,"message_fa":null,"access":"acc-1","refresh":"ref-1"})"));
}

TEST_F(AuthManagerTest, RecordsWithoutBothTokensReadAsSignedOut)
{
    // A missing refresh token, an empty access token, an empty refresh token, and text that is not
    // JSON.
    for (const char *record : {
             R"({"message":null,"message_fa":null,"access":"a"})",
             R"({"message":null,"message_fa":null,"access":"","refresh":"r"})",
             R"({"access":"a","refresh":""})",
             "not json",
         }) {
        SCOPED_TRACE(record);
        credentials->write("user_auth", QString::fromLatin1(record));
        EXPECT_FALSE(test::wait(auth->hasLogin()));
        EXPECT_EQ(test::wait(auth->getUserAuth()), std::nullopt);
        EXPECT_EQ(test::wait(auth->getRefreshToken()), std::nullopt);
    }
}

TEST_F(AuthManagerTest, CorruptCredentialFileIsRemovedAndReadsAsSignedOut)
{
    // Saving first creates a valid file, which is then overwritten with bytes that cannot be
    // unsealed.
    test::wait(auth->saveAuth({ std::nullopt, std::nullopt, "a", "r" }));
    QFile file(credentials->filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("garbage that no key unseals");
    file.close();

    // The file is read when a process first asks.
    CountingAuthManager restarted(credentials, {}, &boxes);
    EXPECT_FALSE(test::wait(restarted.hasLogin()));
    EXPECT_FALSE(QFile::exists(credentials->filePath()));
    // The first question removed the file, so this one meets the plain case of no file and must
    // give the same answer.
    EXPECT_FALSE(test::wait(restarted.hasLogin()));
}

namespace {

// Counts how often the sealed credential file is opened.
class CountingProtection : public DataProtection
{
public:
    QByteArray protect(const QByteArray &plain) override { return m_real->protect(plain); }
    QByteArray unprotect(const QByteArray &sealed) override
    {
        ++unsealed;
        return m_real->unprotect(sealed);
    }
    int unsealed = 0;

private:
    // The real protection still does the work, so a file sealed by the fixture's store can be read
    // through this one.
    std::shared_ptr<DataProtection> m_real = createDataProtection();
};

} // namespace

TEST_F(AuthManagerTest, TheCredentialFileIsReadOncePerProcessWhileSignedIn)
{
    credentials->write(
        "user_auth", R"({"message":null,"message_fa":null,"access":"a","refresh":"r"})");
    auto protection = std::make_shared<CountingProtection>();
    auto counted = std::make_shared<CredentialStore>(credentials->filePath(), protection);
    CountingAuthManager started(counted, {}, &boxes);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(test::wait(started.hasLogin()));
        EXPECT_EQ(test::wait(started.getAccessToken()), QStringLiteral("a"));
        EXPECT_EQ(test::wait(started.getRefreshToken()), QStringLiteral("r"));
    }
    // Three rounds of three questions, nine in all, cost a single unsealing.
    EXPECT_EQ(protection->unsealed, 1);

    // A new record replaces the one in memory; what was written is what is answered.
    test::wait(started.saveAuth({ std::nullopt, std::nullopt, "a2", "r2" }));
    // Taken after the save, because saving may open the file itself; only the questions that
    // follow must not.
    const int afterSave = protection->unsealed;
    EXPECT_EQ(test::wait(started.getAccessToken()), QStringLiteral("a2"));
    EXPECT_TRUE(test::wait(started.hasLogin()));
    EXPECT_EQ(protection->unsealed, afterSave);

    EXPECT_TRUE(test::wait(started.logout()));
    EXPECT_FALSE(test::wait(started.hasLogin()));
    EXPECT_EQ(test::wait(started.getAccessToken()), std::nullopt);
    // The file agrees with memory: a later process reads the sign-out.
    CountingAuthManager later(counted, {}, &boxes);
    EXPECT_FALSE(test::wait(later.hasLogin()));
}

TEST_F(AuthManagerTest, StartCheckFollowsTheStoredRecord)
{
    credentials->write(
        "user_auth", R"({"message":null,"message_fa":null,"access":"a","refresh":"r"})");
    // Built after the record is written, since the check of the stored record starts with the
    // manager.
    CountingAuthManager fresh(credentials, {}, &boxes);
    QSignalSpy changed(fresh.loginNotifier(), &LoginNotifier::changed);
    // Still false right after construction: the check finishes later, in the event loop, and then
    // signals the change.
    EXPECT_FALSE(fresh.loginNotifier()->value());
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_TRUE(fresh.loginNotifier()->value());
}

TEST_F(AuthManagerTest, LogoutClearsRecordUserPremiumFlagGateAndResponseCache)
{
    test::wait(auth->saveAuth({ std::nullopt, std::nullopt, "a", "r" }));
    // Everything logout has to clear is filled first, so that the empty results below mean
    // something.
    boxes.box(HiveBoxNames::premiumStatusKey).put(0, true);
    UserModel user;
    user.id = 7;
    boxes.box(HiveBoxNames::userInformationKey).put(0, QVariant::fromValue(user));
    // A stored false is not the same as no value; after logout the gate must hold no value at all.
    gate->setValue(false);
    CachedAnswer answer;
    answer.key = QStringLiteral("https://zuvo.example/api/v1/favorites");
    cache->set(answer);
    // The spies are created after the sign-in, so each counts only the change made by logout.
    QSignalSpy notifier(auth->loginNotifier(), &LoginNotifier::changed);
    QSignalSpy gateChanged(gate.get(), &ProfileCompletionGate::changed);

    EXPECT_TRUE(test::wait(auth->logout()));

    EXPECT_FALSE(auth->loginNotifier()->value());
    EXPECT_EQ(notifier.count(), 1);
    EXPECT_EQ(gateChanged.count(), 1);
    EXPECT_FALSE(gate->value().has_value());
    EXPECT_TRUE(boxes.box(HiveBoxNames::premiumStatusKey).isEmpty());
    EXPECT_TRUE(boxes.box(HiveBoxNames::userInformationKey).isEmpty());
    EXPECT_EQ(cache->size(), 0);
    // Logout removes the record from the file, not the file itself.
    EXPECT_TRUE(QFile::exists(credentials->filePath()));
    EXPECT_FALSE(test::wait(auth->hasLogin()));
}

TEST_F(AuthManagerTest, FailedSaveLeavesTheNotifierDown)
{
    // The store's path treats "credentials.dat" as a directory, while a plain file of that name is
    // created below. The directories cannot be made, so the write fails.
    auto blockedStore = std::make_shared<CredentialStore>(
        dir.filePath("credentials.dat/x/y"), createDataProtection());
    QFile blocker(dir.filePath("credentials.dat"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CountingAuthManager blocked(blockedStore, {}, &boxes);
    // The error reaches the caller and the notifier stays down, so a sign-in that was not stored
    // is never announced.
    EXPECT_THROW(test::wait(blocked.saveAuth({ std::nullopt, std::nullopt, "a", "r" })),
        CredentialStoreError);
    EXPECT_FALSE(blocked.loginNotifier()->value());
}
