/*
 * Tests the registrations that fill a PlatformServices holder, and looking services up in it by
 * interface. Running the registrations returns the names of those that failed, so an empty list
 * means that all were installed. The first two tests use a holder of their own, while the last one
 * changes the shared instance and has to put it back.
 */
#include "core/auth/auth_request_context.h"
#include "core/desktop/file_picker.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/platform_services.h"
#include "core/desktop/share.h"
#include "core/desktop/url_launcher.h"
#include "core/desktop/wake_lock.h"
#include "core/security/data_protection.h"
#include "platform_registrant.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zuvo;

TEST(PlatformServices, InstallsTheEightServicesInTheirOrder)
{
    QStringList names;
    for (const auto &registration : defaultPlatformServiceRegistrations())
        names << registration.name;
    EXPECT_EQ(names,
        QStringList({ "device_info", "file_selector", "secure_storage", "package_info",
            "path_provider", "share", "url_launcher", "wake_lock" }));

    PlatformServices services;
    EXPECT_TRUE(
        runPlatformServiceRegistrations(defaultPlatformServiceRegistrations(), services).isEmpty());
    EXPECT_NE(services.get<IDeviceInfoReader>(), nullptr);
    EXPECT_NE(services.get<IFilePicker>(), nullptr);
    EXPECT_NE(services.get<DataProtection>(), nullptr);
    EXPECT_EQ(services.get<AppVersionInfo>()->version, AppVersionInfo::current().version);
    EXPECT_NE(services.get<IFolderPaths>(), nullptr);
    EXPECT_NE(services.get<IShare>(), nullptr);
    EXPECT_NE(services.get<IUrlLauncher>(), nullptr);
    EXPECT_NE(services.get<IWakeLock>(), nullptr);
}

TEST(PlatformServices, AFailingRegistrationPrintsOneLineAndTheRestStillRun)
{
    std::vector<PlatformServiceRegistration> registrations = defaultPlatformServiceRegistrations();
    // Index 2 is "secure_storage" in the order the first test pins down, so a change to that order
    // must be followed here. Only the installer is replaced; the name stays and is what the
    // failure list and the message report.
    registrations[2].install
        = [](PlatformServices &) { throw std::runtime_error("key folder unwritable"); };
    // A Qt message handler is a plain function pointer, so the lambda can't capture. It reaches
    // the local list through this static pointer, which is valid only until the test returns.
    static QStringList *lines;
    QStringList captured;
    lines = &captured;
    auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { *lines << m; });
    PlatformServices services;
    const QStringList failed = runPlatformServiceRegistrations(registrations, services);
    // Restored before the checks, because a failing ASSERT returns early and would leave a handler
    // that writes to a list that is gone.
    qInstallMessageHandler(previous);

    EXPECT_EQ(failed, QStringList({ "secure_storage" }));
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0],
        QStringLiteral("Tried to register plugin secure_storage, but it failed: key folder "
                       "unwritable. The program may not work as expected until the plugin "
                       "is removed from the project."));
    EXPECT_FALSE(services.has<DataProtection>());
    EXPECT_THROW(services.get<DataProtection>(), PlatformServiceMissing);
    EXPECT_TRUE(services.has<IDeviceInfoReader>());
    EXPECT_TRUE(services.has<IFilePicker>());
    EXPECT_TRUE(services.has<IWakeLock>());
}

TEST(PlatformServices, CodeAsksTheHolderSoAFakeTakesEffect)
{
    class FakeFolders : public IFolderPaths
    {
    public:
        QString applicationSupport() const override { return QStringLiteral("/fake/support"); }
        QString temporary() const override { return QStringLiteral("/fake/tmp"); }
    };
    auto &services = PlatformServices::instance();
    // Kept so that the real service can be put back after the check; otherwise later tests in the
    // same process would get the fake folders.
    const auto original = services.get<IFolderPaths>();
    services.install<IFolderPaths>(std::make_shared<FakeFolders>());
    // The lookup goes through the free function rather than `services`, which shows that code
    // calling it sees a replacement made in the shared instance.
    EXPECT_EQ(
        platformService<IFolderPaths>()->applicationSupport(), QStringLiteral("/fake/support"));
    services.install<IFolderPaths>(original);
}
