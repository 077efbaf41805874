/*
 * Covers the change signals of the completion gate and the login notifier, the version and device
 * details sent with authentication requests, and the copying of the profile's completion flag into
 * the gate. The first tests use bare objects and count signals, and the request context gets a
 * device reader that either answers or throws. The profile tests run the repository and data
 * source over the fixture's client against the fake service. A sync leaves its results in the
 * shared gate and boxes, so those are checked along with the returned user.
 */
#include "session_fixture.h"

#include "core/auth/auth_request_context.h"
#include "share/account/data/datasource/profile_datasource.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/account/data/repository/sync_profile_completion.h"
#include "share/platform_service/platform_service.h"

#include <QSignalSpy>
#include <stdexcept>

using namespace zuvo;
using namespace zuvo::testing;

TEST(ProfileCompletionGateTest, NotifiesOnlyOnRealChanges)
{
    ProfileCompletionGate gate;
    QSignalSpy changed(&gate, &ProfileCompletionGate::changed);
    EXPECT_FALSE(gate.value().has_value());

    // The counts are running totals: true twice stays at 1, false makes 2, and going back to no
    // value makes 3. No value and false are therefore different states.
    const std::pair<std::optional<bool>, int> steps[] = {
        { std::nullopt, 0 },
        { true, 1 },
        { true, 1 },
        { false, 2 },
        { std::nullopt, 3 },
    };
    for (const auto &[value, expectedChanges] : steps) {
        gate.setValue(value);
        EXPECT_EQ(gate.value(), value);
        EXPECT_EQ(changed.count(), expectedChanges);
    }
    gate.clear();
    // Clearing a gate without a value sends nothing. Setting true and clearing again then add two,
    // which makes 5.
    EXPECT_EQ(changed.count(), 3);
    gate.setValue(true);
    gate.clear();
    EXPECT_EQ(changed.count(), 5);
}

TEST(LoginNotifierTest, NotifiesOnlyOnRealChanges)
{
    LoginNotifier notifier;
    QSignalSpy changed(&notifier, &LoginNotifier::changed);
    // The notifier starts at false, so the first and third values change nothing and the other two
    // give the count of 2.
    for (const bool value : { false, true, true, false })
        notifier.setValue(value);
    EXPECT_EQ(changed.count(), 2);
}

namespace {

class FakeDeviceInfo : public IDeviceInfoReader
{
public:
    explicit FakeDeviceInfo(bool fail)
        : m_fail(fail)
    { }
    QCoro::Task<DeviceInfo> read() override
    {
        // read is a coroutine, so the exception is kept in the task and appears when it is
        // awaited, not when read is called.
        if (m_fail)
            throw std::runtime_error("no registry");
        co_return DeviceInfo { QString::fromLatin1("23H2"), QString::fromLatin1("Windows 11 Pro") };
    }

private:
    bool m_fail;
};

} // namespace

TEST(AuthRequestContextTest, VersionSplitsAtThePlus)
{
    // A version without a plus has an empty build number, and "+7" has an empty version; neither
    // is treated as an error.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        { "1.0.0+1", "1.0.0", "1" },
        { "1.0.0", "1.0.0", "" },
        { "2.3.4+", "2.3.4", "" },
        { "+7", "", "7" },
    };
    for (const auto &[product, version, build] : cases) {
        const AppVersionInfo info
            = AppVersionInfo::fromProductVersion(QString::fromLatin1(product));
        EXPECT_EQ(info.version, QString::fromLatin1(version)) << product;
        EXPECT_EQ(info.buildNumber, QString::fromLatin1(build)) << product;
    }
}

TEST(AuthRequestContextTest, CommonBodyInWireOrder)
{
    AuthRequestContext context(std::make_shared<PlatformServiceImpl>(), { "1.0.0", "1" },
        std::make_shared<FakeDeviceInfo>(false));
    // Comparing the dumped text pins the order of the members as well as their values. The first
    // device field gains the prefix "Windows ", and the second goes out unchanged as the model.
    EXPECT_EQ(test::wait(context.commonBody()).dump(),
        R"({"platform":"windows","device_info":{"app_version":"1.0.0","build_number":"1",)"
        R"("os":"Windows 23H2","model":"Windows 11 Pro"}})");

    AuthRequestContext failing(std::make_shared<PlatformServiceImpl>(), { "1.0.0", "" },
        std::make_shared<FakeDeviceInfo>(true));
    // When the reader throws, os and model are left out and the rest is still sent. An empty build
    // number stays in as an empty text.
    EXPECT_EQ(
        test::wait(failing.deviceInfo()).dump(), R"({"app_version":"1.0.0","build_number":""})");
}

class ProfileGateTest : public SessionTest
{
protected:
    // Built anew for each call, so it picks up a client that buildClient has replaced in the
    // meantime.
    std::shared_ptr<IProfileRepository> repository()
    {
        return std::make_shared<IProfileRepositoryIMPL>(
            std::make_shared<ProfileDatasourceIMPL>(client, auth), &boxes);
    }
};

TEST_F(ProfileGateTest, SyncCopiesTheProfileFlagAndStoresTheUser)
{
    signIn();
    QSignalSpy changed(gate.get(), &ProfileCompletionGate::changed);

    fake->user.insert("requires_profile_completion", true);
    std::optional<UserModel> user = test::wait(syncProfileCompletionGate(repository(), gate));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, 42);
    EXPECT_EQ(gate->value(), std::optional<bool>(true));
    EXPECT_EQ(boxes.box(HiveBoxNames::premiumStatusKey).get(0).toBool(), true);
    // The stored user must equal the returned one, so the sync saves the same data it hands back.
    EXPECT_EQ(boxes.box(HiveBoxNames::userInformationKey).get(0).value<UserModel>(), *user);

    fake->user.insert("requires_profile_completion", false);
    user = test::wait(syncProfileCompletionGate(repository(), gate));
    ASSERT_TRUE(user);
    EXPECT_EQ(gate->value(), std::optional<bool>(false));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ProfileGateTest, FailedFetchLeavesTheGateUnchanged)
{
    signIn();
    // Set before the spy is made, so the zero below speaks only of the sync.
    gate->setValue(true);
    // The profile route never answers, so the fetch ends when this short time limit runs out.
    buildClient(std::chrono::milliseconds(500));
    service.route("GET", "/api/v1/profile",
        [](const fake::FakeRequest &) { return fake::FakeResponse::stall(); });
    QSignalSpy changed(gate.get(), &ProfileCompletionGate::changed);
    // A failed fetch gives no user, and it must not be taken for a profile that is complete or for
    // the end of the session.
    EXPECT_EQ(test::wait(syncProfileCompletionGate(repository(), gate)), std::nullopt);
    EXPECT_EQ(gate->value(), std::optional<bool>(true));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(test::wait(auth->hasLogin()));
}

TEST_F(ProfileGateTest, ProfileRequestAlwaysCarriesTheBearerHeader)
{
    const DataState<UserModel> signedOut = test::wait(repository()->getProfile());
    ASSERT_TRUE(signedOut.isFailed());
    // Nobody has signed in, and the header still goes out with the word null where the token would
    // be.
    EXPECT_EQ(service.requests().last().header("Authorization"), "Bearer null");
    EXPECT_TRUE(boxes.box(HiveBoxNames::userInformationKey).isEmpty());
}
