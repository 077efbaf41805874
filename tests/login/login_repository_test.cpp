/*
 * Drives the login repository against the fake service and checks both ends: the body that was
 * sent, and what a reply leaves in the credential store, the login notifier and the gate. The
 * first tests cover trimming and which fields a body leaves out. The later ones cover keeping the
 * tokens, including a reply without access, a store that cannot write and a key that cannot be
 * read. Each call is waited for before its effects are checked.
 */
#include "login_fixture.h"

#include "l10n/app_localizations.h"

#include <QDir>
#include <QFile>

using namespace zuvo;
using namespace zuvo::testing;

namespace {
// Paths without the "/api/v1/" prefix, which the fixture's lookups add themselves.
const QString kLogin = QStringLiteral("auth/login");
const QString kOtpStart = QStringLiteral("auth/login/otp/start");
const QString kResend = QStringLiteral("auth/otp/resend");
const QString kRegister = QStringLiteral("auth/register");
} // namespace

TEST_F(LoginTest, PasswordBodyKeepsThePasswordAndTrimsTheIdentifier)
{
    const auto result = test::wait(repository->loginWithPassword(" demo ", " Demo1234! "));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().errorFa, QString::fromUtf8("نام کاربری یا رمز عبور نادرست است"));

    const QJsonObject body = lastBody(kLogin);
    EXPECT_EQ(body.value("identifier").toString(), "demo");
    // Spaces can be part of a password, so it travels untouched while the identifier is trimmed.
    EXPECT_EQ(body.value("password").toString(), " Demo1234! ");
    EXPECT_EQ(body.value("platform").toString(), "windows");
    // The release "23H2" comes from the fixture's FixedDeviceInfo.
    EXPECT_EQ(body.value("device_info").toObject().value("os").toString(), "Windows 23H2");
    EXPECT_TRUE(lastRequest(kLogin)->header("Authorization").isEmpty());
    // A 401 here is a refused sign-in, not an expired session.
    EXPECT_EQ(refreshCalls(), 0);
    EXPECT_EQ(auth->logouts, 0);
}

TEST_F(LoginTest, SignedInRequestsStillCarryNoAuthorizationAndAreNeverCached)
{
    signIn();
    ASSERT_TRUE(test::wait(repository->loginWithPassword("demo", "Demo1234!")).isSuccess());
    // The same request again: a cached first answer would leave the count below at 1.
    ASSERT_TRUE(test::wait(repository->loginWithPassword("demo", "Demo1234!")).isSuccess());
    EXPECT_EQ(calls(kLogin), 2);
    EXPECT_TRUE(lastRequest(kLogin)->header("Authorization").isEmpty());
    EXPECT_EQ(cache->size(), 0);
}

TEST_F(LoginTest, CodeStartAndResendSendNoCommonBody)
{
    test::wait(repository->loginOtpStart(" 9121234567 ", "  ", QString::fromLatin1(" sms ")));
    QJsonObject body = lastBody(kOtpStart);
    // The blank region is left out rather than sent empty. QJsonObject returns its keys sorted, so
    // the expected lists are alphabetical and not in the order of the arguments.
    EXPECT_EQ(body.keys(), (QStringList { "channel", "identifier" }));
    EXPECT_EQ(body.value("identifier").toString(), "9121234567");
    EXPECT_EQ(body.value("channel").toString(), "sms");

    test::wait(repository->loginOtpStart("9121234567", " +98 ", std::nullopt));
    body = lastBody(kOtpStart);
    EXPECT_EQ(body.keys(), (QStringList { "identifier", "region" }));
    EXPECT_EQ(body.value("region").toString(), "+98");

    test::wait(repository->otpResend(" tok "));
    // Comparing the whole body shows two things: the token keeps its spaces, and nothing such as
    // device_info is added.
    EXPECT_EQ(QJsonDocument(lastBody(kResend)).toJson(QJsonDocument::Compact),
        QByteArray(R"({"session_token":" tok "})"));
}

TEST_F(LoginTest, RegisterBodyLeavesOutEmptyContactsAndARegionWithoutPhone)
{
    // The region is given but the phone is not, so the region has to go too; the blank email
    // counts as not given.
    test::wait(repository->registerUser(" Sara ", " Ahmadi ", " Sara_A ", " Pass 1 ", "   ",
        std::nullopt, QString::fromLatin1("+98")));
    QJsonObject body = lastBody(kRegister);
    EXPECT_EQ(body.value("first_name").toString(), "Sara");
    EXPECT_EQ(body.value("username").toString(), "Sara_A");
    EXPECT_EQ(body.value("password").toString(), " Pass 1 ");
    EXPECT_FALSE(body.contains("email"));
    EXPECT_FALSE(body.contains("phone"));
    EXPECT_FALSE(body.contains("region"));
    EXPECT_TRUE(body.contains("device_info"));

    test::wait(repository->registerUser("Sara", "Ahmadi", "sara_b", "Abcdefg1", " s@x.example ",
        QString::fromLatin1(" 9120000000 "), QString::fromLatin1(" +98 ")));
    body = lastBody(kRegister);
    EXPECT_EQ(body.value("email").toString(), "s@x.example");
    EXPECT_EQ(body.value("phone").toString(), "9120000000");
    EXPECT_EQ(body.value("region").toString(), "+98");
}

TEST_F(LoginTest, TokensAreStoredAndSetTheGate)
{
    const std::tuple<const char *, const char *, bool> cases[] = {
        { "demo", "Demo1234!", false },
        { "newcomer@zuvo.example", "Welcome1!", true },
        { "+989121234567", "Demo1234!", false },
    };
    for (const auto &[identifier, password, required] : cases) {
        // Without this, the value of the previous round could pass for the one this sign-in sets.
        gate->clear();
        const auto result = test::wait(repository->loginWithPassword(identifier, password));
        ASSERT_TRUE(result.isSuccess()) << identifier;
        EXPECT_EQ(gate->value(), std::optional<bool>(required)) << identifier;
        const auto stored = test::wait(auth->getUserAuth());
        ASSERT_TRUE(stored.has_value());
        // What was stored is what the caller got, and the access token is one the fake really
        // issued.
        EXPECT_EQ(*stored, result.data());
        EXPECT_TRUE(fake->validAccess.contains(stored->access));
        EXPECT_TRUE(auth->loginNotifier()->value());
    }
}

TEST_F(LoginTest, AReplyWithoutAccessStoresNothing)
{
    // The fake answers the sign-in as usual but without the access token; the repository has to
    // turn that into a failure and must not keep half a session.
    authFake->omitAccess = true;
    const auto result = test::wait(repository->loginWithPassword("demo", "Demo1234!"));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().error, "Request failed");
    EXPECT_EQ(result.error().errorFa, QString::fromUtf8("خطا در درخواست"));
    EXPECT_FALSE(test::wait(auth->hasLogin()));
    EXPECT_FALSE(auth->loginNotifier()->value());
    EXPECT_FALSE(gate->value().has_value());
}

TEST_F(LoginTest, AFailingStoreIsThrownAndLeavesTheGate)
{
    // The credential file's place is taken by a folder: the write fails.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("support/credentials.dat")));
    EXPECT_ANY_THROW(test::wait(repository->loginWithPassword("newcomer", "Welcome1!")));
    // This account needs profile completion, so a gate set ahead of the write would hold true
    // here.
    EXPECT_FALSE(gate->value().has_value());
    EXPECT_FALSE(auth->loginNotifier()->value());
}

// Every way to a session while the data-protection key cannot be read: the service's tokens are
// not kept, and the failure is the fixed text in both languages, not the key's technical reason.
TEST_F(LoginTest, TokensThatCannotBeSealedFailWithTheKeyTextAndLeaveTheFile)
{
    // A normal sign-in and sign-out first, so that the credential file exists with sealed content
    // to compare against later.
    ASSERT_TRUE(test::wait(repository->loginWithPassword("demo", "Demo1234!")).isSuccess());
    ASSERT_TRUE(test::wait(auth->logout()));
    const QString file = dir.filePath("support/credentials.dat");
    const auto contentOf = [&] {
        QFile f(file);
        // An unreadable file gives an empty array, so the check below also catches a file that is
        // not there.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray sealed = contentOf();
    ASSERT_FALSE(sealed.isEmpty());
    const QString key = dir.filePath("config/data_protection.key");
    ASSERT_TRUE(QFile::remove(key));
    // A folder in the key's place makes reading the key fail, and a new key file cannot be written
    // there either.
    ASSERT_TRUE(QDir().mkdir(key));

    using Failure = std::optional<ZuvoException>;
    // The ways to sign in return different result types; this brings them down to one optional
    // error, empty on success.
    const auto failureOf
        = [](const auto &state) { return state.isFailed() ? Failure(state.error()) : Failure(); };
    const std::pair<const char *, std::function<Failure()>> cases[] = {
        { "password",
            [&] {
                return failureOf(test::wait(repository->loginWithPassword("demo", "Demo1234!")));
            } },
        { "sign-up without a code",
            [&] {
                return failureOf(test::wait(repository->registerUser(
                    "Sara", "Ahmadi", "sara", "Abcdefg1", "sara@x.example", {}, {})));
            } },
        { "one-time code",
            [&] {
                // The start of a code sign-in yields no tokens and is expected to work. If it
                // fails, its own error is returned and the text comparison below reports it.
                const auto challenge
                    = test::wait(repository->loginOtpStart("9121234567", "+98", {}));
                if (challenge.isFailed())
                    return Failure(challenge.error());
                // The code and the session token are read only now, after the start call has made
                // the fake create them.
                return failureOf(test::wait(
                    repository->loginOtpVerify(authFake->code, authFake->lastSessionToken)));
            } },
        { "sign-up code",
            [&] {
                const auto challenge = test::wait(repository->registerUser(
                    "Reza", "K", "reza", "Abcdefg1", {}, QString::fromLatin1("9121110000"), "+98"));
                if (challenge.isFailed())
                    return Failure(challenge.error());
                return failureOf(test::wait(
                    repository->registerVerify(authFake->code, authFake->lastSessionToken)));
            } },
    };
    for (const auto &[name, attempt] : cases) {
        SCOPED_TRACE(name);
        // The sign-in at the top of the test has set the gate, so it is emptied before each
        // attempt.
        gate->clear();
        const Failure failure = attempt();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->error, AppLocalizations::forPersian(false).errorSignInNotKept());
        EXPECT_EQ(failure->errorFa, AppLocalizations::forPersian(true).errorSignInNotKept());
        EXPECT_FALSE(test::wait(auth->hasLogin()));
        EXPECT_FALSE(auth->loginNotifier()->value());
        EXPECT_FALSE(gate->value().has_value());
        // Byte for byte the same as before: the file was neither rewritten nor emptied by the
        // failed attempt.
        EXPECT_EQ(contentOf(), sealed);
    }
}

TEST_F(LoginTest, RegisterWithoutPhoneSignsInAndWithPhoneAsksForACode)
{
    auto flow = test::wait(
        repository->registerUser("Sara", "Ahmadi", "sara", "Abcdefg1", "sara@x.example", {}, {}));
    ASSERT_TRUE(flow.isSuccess());
    EXPECT_TRUE(std::holds_alternative<AuthFlowTokens>(flow.data()));
    EXPECT_TRUE(test::wait(auth->hasLogin()));

    flow = test::wait(repository->registerUser(
        "Reza", "K", "reza", "Abcdefg1", {}, QString::fromLatin1("9121110000"), "+98"));
    ASSERT_TRUE(flow.isSuccess());
    // Points into flow, so flow must not be assigned again while this is in use.
    const auto *challenge = std::get_if<AuthFlowOtpChallenge>(&flow.data());
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->challenge.purpose, QString::fromLatin1("register"));

    // "sara" is taken because the sign-up above created it. The same email, already in use, goes
    // with all three, so the first two rows also show that the username is judged before the
    // email.
    const std::pair<const char *, const char *> refusals[] = { { "admin", "username_taken" },
        { "sara", "username_taken" }, { "fresh", "email_taken" } };
    for (const auto &[username, code] : refusals) {
        const auto refused = test::wait(repository->registerUser(
            "A", "B", username, "Abcdefg1", QString::fromLatin1("demo@zuvo.example"), {}, {}));
        ASSERT_TRUE(refused.isFailed()) << username;
        EXPECT_EQ(refused.error().errorCode, QString::fromLatin1(code)) << username;
    }
    // No contact is given either, yet the refusal names the password.
    const auto weak = test::wait(repository->registerUser("A", "B", "fresh2", "short", {}, {}, {}));
    ASSERT_TRUE(weak.isFailed());
    EXPECT_EQ(weak.error().errorCode, QString::fromLatin1("invalid_password"));
}
