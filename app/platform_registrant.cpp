/*
 * Describes the platform services as pairs of a name and an installing function, then runs that
 * list against the process-wide PlatformServices. Building the list creates no service: the
 * objects are made when the functions run, or later for the one entry that hands over a factory.
 */
#include "platform_registrant.h"

#include "core/auth/auth_request_context.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/share.h"
#include "core/desktop/url_launcher.h"
#include "core/desktop/wake_lock.h"
#include "core/security/data_protection.h"
#include "core/widgets/file_open_dialog.h"

namespace zuvo {

std::vector<PlatformServiceRegistration> defaultPlatformServiceRegistrations()
{
    return {
        { QStringLiteral("device_info"),
            [](PlatformServices &services) {
                // The template argument is the interface the service is installed under; the
                // concrete class appears only here.
                services.install<IDeviceInfoReader>(std::make_shared<SystemDeviceInfoReader>());
            } },
        { QStringLiteral("file_selector"),
            [](PlatformServices &services) {
                services.install<IFilePicker>(std::make_shared<FileOpenDialogPicker>());
            } },
        // Built per request: the key's folder is read from the environment when built.
        { QStringLiteral("secure_storage"),
            [](PlatformServices &services) {
                services.installFactory<DataProtection>([] { return createDataProtection(); });
            } },
        { QStringLiteral("package_info"),
            [](PlatformServices &services) {
                // A snapshot: current() is read once, when this entry runs.
                services.install<AppVersionInfo>(
                    std::make_shared<AppVersionInfo>(AppVersionInfo::current()));
            } },
        { QStringLiteral("path_provider"),
            [](PlatformServices &services) {
                services.install<IFolderPaths>(std::make_shared<SystemFolderPaths>());
            } },
        { QStringLiteral("share"),
            [](PlatformServices &services) {
                services.install<IShare>(std::make_shared<ChannelShare>());
            } },
        { QStringLiteral("url_launcher"),
            [](PlatformServices &services) {
                services.install<IUrlLauncher>(std::make_shared<ChannelUrlLauncher>());
            } },
        { QStringLiteral("wake_lock"),
            [](PlatformServices &services) { services.install<IWakeLock>(createWakeLock()); } },
    };
}

void registerPlatformServices()
{
    // Nothing here remembers an earlier call: a second one builds a fresh list and runs it again.
    runPlatformServiceRegistrations(
        defaultPlatformServiceRegistrations(), PlatformServices::instance());
}

} // namespace zuvo
