/*
 * Runs the profile repository against a fake service inside the test process and checks what each
 * call returned, what request reached the service and what the app kept. Each test signs in first,
 * because the repository works for the signed-in account, and test::wait then drives the coroutine
 * to its result. The request side is read back through lastRequest and calls, the kept side
 * through storedUser and storedPremium. Several tests change the fake between two calls, so the
 * order of their steps is part of what they prove.
 */
#include "profile/profile_fixture.h"
#include "support/fake_service/image_routes.h"

#include <QDir>
#include <QFile>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// A null request gives an empty object, so a request that never arrived fails as a mismatch of
// keys.
QJsonObject bodyOf(const fake::FakeRequest *request)
{
    return request ? request->jsonBody() : QJsonObject {};
}

} // namespace

TEST_F(ProfileTest, UpdateSendsOnlyTheGivenTrimmedValues)
{
    signInAs("demo");
    struct Case
    {
        // An empty optional means the caller did not pass the value; sent is the whole body
        // expected on the wire.
        std::optional<QString> first, last, username;
        QJsonObject sent;
    };
    // Row two shows both rules at once: the last name of three spaces trims to nothing and is left
    // out, while " MixedCase " is trimmed and lowercased. Row three sends "demo" although it is
    // already the name, so the repository drops blanks but does not compare with the current user.
    const Case cases[] = {
        { QString("  Dana "), std::nullopt, std::nullopt, { { "first_name", "Dana" } } },
        { std::nullopt, QString("   "), QString(" MixedCase "), { { "username", "mixedcase" } } },
        { QString("A"), QString(" B "), QString("demo"),
            { { "username", "demo" }, { "first_name", "A" }, { "last_name", "B" } } },
    };
    for (const Case &c : cases) {
        const DataState<UserModel> result
            = test::wait(repository->updateProfile(c.first, c.last, c.username));
        ASSERT_TRUE(result.isSuccess()) << result.error().toString().toStdString();
        const fake::FakeRequest *sent = lastRequest("PATCH", "profile");
        // Comparing whole objects also catches a key that should have been left out.
        EXPECT_EQ(bodyOf(sent), c.sent);
        EXPECT_EQ(sent->header("Content-Type"), "application/json");
        EXPECT_EQ(storedUser(), result.data());
    }
}

TEST_F(ProfileTest, UpdateWithNothingToSendFailsWithoutARequest)
{
    signInAs("demo");
    // The three arguments are blank after trimming, absent and empty, and all count as nothing to
    // send.
    const DataState<UserModel> result
        = test::wait(repository->updateProfile(QString(" "), std::nullopt, QString("")));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().errorCode, QString("nothing_to_update"));
    EXPECT_EQ(result.error().error, QString("Nothing to update"));
    EXPECT_EQ(calls("PATCH", "profile"), 0);
}

TEST_F(ProfileTest, UpdateReplyShapes)
{
    struct Case
    {
        const char *reply;
        const char *username;
    };
    // A username at the top level wins over the nested profile, even without an id, as in row
    // three. Row one has neither at the top, so the nested object is used. A profile that is not
    // an object leaves the username empty.
    const Case cases[] = {
        { R"({"detail":"ok","profile":{"id":3,"username":"inner"}})", "inner" },
        { R"({"id":4,"username":"top","profile":{"id":3,"username":"inner"}})", "top" },
        { R"({"username":"top","profile":{"username":"inner"}})", "top" },
        { R"({"profile":"not an object"})", "" },
    };
    for (const Case &c : cases) {
        const Json reply = json::parse(std::string_view(c.reply));
        EXPECT_EQ(UserModel::fromJson(ProfileDatasourceIMPL::asProfileJson(reply)).username,
            QString(c.username))
            << c.reply;
    }
    // A reply that is a list is refused with an exception and never becomes an empty user.
    EXPECT_THROW(
        ProfileDatasourceIMPL::asProfileJson(json::parse(std::string_view("[1]"))), JsonReadError);

    // The account that answers wrapped, end to end.
    signInAs("twoways");
    const DataState<UserModel> result
        = test::wait(repository->updateProfile(QString("Twice"), std::nullopt, std::nullopt));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data().username, QString("twoways"));
    EXPECT_EQ(result.data().firstName, QString("Twice"));
}

TEST_F(ProfileTest, PhoneStartRegionTable)
{
    signInAs("newcomer");
    struct Case
    {
        const char *region;
        std::optional<QString> sent;
    };
    // Digits with or without the plus end up as "+98". A blank region leaves the key out and is
    // not sent as an empty string.
    const Case cases[] = { { "98", QString("+98") }, { "+98", QString("+98") },
        { " 98 ", QString("+98") }, { "", std::nullopt }, { "  ", std::nullopt } };
    for (const Case &c : cases) {
        test::wait(repository->phoneAddStart(QString(" 09351234567 "), QString(c.region)));
        const QJsonObject body = bodyOf(lastRequest("POST", "auth/phone/add/start"));
        // Only the spaces go; the leading zero is sent as typed. This check also fails if no
        // request was made, which the missing-region check below would not notice.
        EXPECT_EQ(body.value("phone").toString(), QString("09351234567"));
        if (c.sent)
            EXPECT_EQ(body.value("region").toString(), *c.sent) << c.region;
        else
            EXPECT_FALSE(body.contains("region")) << c.region;
    }
}

TEST_F(ProfileTest, PremiumFlagIsStoredOnlyForTheLiteralTrue)
{
    signInAs("demo");
    struct Case
    {
        QJsonValue value;
        bool stored;
    };
    // The text "true", the number 1 and null are all stored as false, with no conversion.
    // QVariant(false) differs from an invalid QVariant, so the flag must really be written.
    const Case cases[]
        = { { true, true }, { QString("true"), false }, { 1, false }, { QJsonValue::Null, false } };
    for (const Case &c : cases) {
        profileFake->users["demo"]["is_premium"] = c.value;
        ASSERT_TRUE(test::wait(repository->getProfile()).isSuccess());
        EXPECT_EQ(storedPremium(), QVariant(c.stored));
    }
}

TEST_F(ProfileTest, UploadSendsTheImagePartUnderItsBaseName)
{
    signInAs("demo");
    const QByteArray bytes = fake::makePng(4, 4, 7);
    // On a Unix file system the first path is a single file name with backslashes in it, so the
    // upload name must be cut at both kinds of separator to give "me.png".
    for (const QString &relative :
        { QString("C:\\pics\\me.png"), QString("home/user/pics/me.png") }) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes, so the upload reads the complete image.
        file.close();
        ASSERT_TRUE(test::wait(repository->uploadAvatar(path)).isSuccess());
        const fake::ProfileFakeState::Upload &upload = profileFake->uploads.last();
        EXPECT_EQ(upload.partName, QString("image"));
        EXPECT_EQ(upload.fileName, QString("me.png"));
        EXPECT_EQ(upload.bytes, bytes);
        // The raw body is searched too, so no folder name may travel in any header of the part.
        EXPECT_FALSE(lastRequest("POST", "profile/avatar")->body.contains("pics"));
    }

    // A file that cannot be read fails without reaching the service: the count stays at the two
    // uploads of the loop.
    const EmptyDataState missing = test::wait(repository->uploadAvatar(dir.filePath("none.png")));
    EXPECT_TRUE(missing.isFailed());
    EXPECT_EQ(profileFake->uploads.size(), 2);
}

TEST_F(ProfileTest, DefaultAvatarsDropEntriesWithoutAnAddress)
{
    signInAs("demo");
    const auto result = test::wait(repository->getDefaultAvatars());
    ASSERT_TRUE(result.isSuccess());
    QStringList slugs;
    for (const DefaultAvatarModel &avatar : result.data()) {
        slugs << avatar.slug;
        EXPECT_TRUE(avatar.url.startsWith("https://m1.")) << avatar.url.toStdString();
    }
    // The list comparison fixes the order as well as which entries were kept.
    EXPECT_EQ(slugs, QStringList({ "fox", "owl", "panda", "koi", "crane" }));

    EXPECT_TRUE(
        DefaultAvatarModel::listFromJson(json::parse(std::string_view(R"({"a":1})"))).isEmpty());
    // The bare 1 is dropped, the numeric slug 7 becomes "7", and the entry with a null slug is
    // dropped although it has a url.
    EXPECT_EQ(DefaultAvatarModel::listFromJson(json::parse(
                  std::string_view(R"([1,{"slug":7,"url":"u"},{"slug":null,"url":"v"}])"))),
        QList<DefaultAvatarModel>({ { "7", "u" } }));
}

TEST_F(ProfileTest, FailedFetchLeavesTheStoredUser)
{
    signInAs("demo");
    ASSERT_TRUE(test::wait(repository->getProfile()).isSuccess());
    const std::optional<UserModel> before = storedUser();
    // Without a stored user here, the comparison below could pass on two empty values.
    ASSERT_TRUE(before);
    service.route("GET", "/api/v1/profile", [](const fake::FakeRequest &) {
        return fake::FakeResponse::error(503, "Service Unavailable", QJsonObject {});
    });
    EXPECT_TRUE(test::wait(repository->getProfile()).isFailed());
    EXPECT_EQ(storedUser(), before);
    EXPECT_EQ(storedPremium(), QVariant(true));
}

TEST_F(ProfileTest, ExpiredTokenIsRefreshedExceptOnTheCodeResend)
{
    signInAs("newcomer");
    const auto started
        = test::wait(repository->phoneAddStart(QString("09351234567"), QString("+98")));
    ASSERT_TRUE(started.isSuccess());
    const QString token = *started.data().sessionToken;

    // From here the access token is refused, so each later call shows whether it refreshes.
    fake->expireAccess();
    const auto resent = test::wait(repository->contactOtpResend(token));
    ASSERT_TRUE(resent.isFailed());
    EXPECT_EQ(resent.error().errorCode, QString("token_not_valid"));
    EXPECT_EQ(refreshCalls(), 0);
    EXPECT_TRUE(test::wait(auth->hasLogin()));

    const auto again
        = test::wait(repository->phoneAddStart(QString("09351234567"), QString("+98")));
    EXPECT_TRUE(again.isSuccess());
    EXPECT_EQ(refreshCalls(), 1);
    // Three requests: the first start, the second one refused for its expired token, and its
    // repeat after the refresh.
    EXPECT_EQ(calls("POST", "auth/phone/add/start"), 3);
}

TEST_F(ProfileTest, ContactCodesAndRefusals)
{
    signInAs("newcomer");
    const auto taken = test::wait(repository->phoneAddStart(QString("9121234567"), QString("98")));
    ASSERT_TRUE(taken.isFailed());
    EXPECT_EQ(taken.error().errorCode, QString("phone_taken"));
    const auto emailTaken = test::wait(repository->emailAddStart(QString("demo@zuvo.example")));
    EXPECT_EQ(emailTaken.error().errorCode, QString("email_taken"));

    const auto started = test::wait(repository->emailAddStart(QString(" new@zuvo.example ")));
    ASSERT_TRUE(started.isSuccess());
    const QString token = *started.data().sessionToken;
    // A wrong code does not use up the token; the same token verifies with the right code next.
    const auto wrong = test::wait(repository->emailAddVerify(QString("000000"), token));
    EXPECT_EQ(wrong.error().errorCode, QString("invalid_code"));
    ASSERT_TRUE(test::wait(repository->emailAddVerify(QString(" 246810 "), token)).isSuccess());
    const auto user = test::wait(repository->getProfile());
    EXPECT_EQ(user.data().email, QString("new@zuvo.example"));
    EXPECT_TRUE(user.data().emailVerified);
}

TEST_F(ProfileTest, SignOutDuringAFetchStoresNothing)
{
    signInAs("demo");
    // The delay holds the reply back until the sign-out has finished.
    profileFake->profileDelayMs = 1500;
    bool done = false;
    std::optional<DataState<UserModel>> result;
    // The repository and the two targets are parameters because a coroutine copies its parameters
    // into its frame, while captures stay in the closure. done is set last, so once it is true the
    // result is there.
    auto fetch = [](std::shared_ptr<IProfileRepository> repository, bool *done,
                     std::optional<DataState<UserModel>> *result) -> QCoro::Task<void> {
        *result = co_await repository->getProfile();
        *done = true;
    };
    // A QCoro task starts running at once, so the fetch is under way before the sign-out begins.
    QCoro::Task<void> running = fetch(repository, &done, &result);
    ASSERT_TRUE(test::wait(auth->logout()));
    ASSERT_FALSE(done) << "the fetch answered before the sign-out; the test proves nothing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    // The caller still gets its answer; only the storing is skipped.
    ASSERT_TRUE(result->isSuccess());
    EXPECT_FALSE(storedUser());
    EXPECT_FALSE(storedPremium().isValid());
}

TEST_F(ProfileTest, NextAccountOfflineNeverSeesThePreviousOne)
{
    signInAs("demo");
    ASSERT_TRUE(test::wait(repository->getProfile()).isSuccess());
    ASSERT_TRUE(test::wait(auth->logout()));

    signInAs("newcomer");
    // Stopped only after the sign-in, so the new account has a session but cannot load its
    // profile.
    service.stop();
    auto bloc = makeBloc();
    bloc->add(ProfileRequestEvent {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().loading; }, 30000));
    EXPECT_TRUE(bloc->state().error);
    EXPECT_FALSE(bloc->state().user);
    EXPECT_FALSE(storedUser());
    EXPECT_FALSE(storedPremium().isValid());
}
