#pragma once
#include "core/utils/json_read.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class IPlatformService;

// The application's version and build number: the two halves of the product version around "+".
struct AppVersionInfo
{
    QString version;
    QString buildNumber;

    // "1.0.0+1" gives "1.0.0" and "1"; a missing half is the empty text.
    static AppVersionInfo fromProductVersion(const QString &productVersion);
    // From the build's product version.
    static AppVersionInfo current();
};

struct DeviceInfo
{
    // The feature-update name of the installed system, e.g. "23H2".
    QString displayVersion;
    // e.g. "Windows 11 Pro".
    QString productName;
};

class IDeviceInfoReader
{
public:
    virtual ~IDeviceInfoReader() = default;
    // Throws when the information cannot be read.
    virtual QCoro::Task<DeviceInfo> read() = 0;
};

// The registry's values on Windows; the running system's version and name elsewhere.
class SystemDeviceInfoReader : public IDeviceInfoReader
{
public:
    QCoro::Task<DeviceInfo> read() override;
};

// The fields the sign-in requests send about the client.
class AuthRequestContext
{
public:
    AuthRequestContext(std::shared_ptr<IPlatformService> platform, AppVersionInfo version,
        std::shared_ptr<IDeviceInfoReader> deviceInfoReader);

    // {"platform", "device_info"}, in that order.
    QCoro::Task<Json> commonBody();
    // {"app_version", "build_number", "os", "model"}, in that order; "os" and "model" are left
    // out when the device information cannot be read. Never throws.
    QCoro::Task<Json> deviceInfo();

private:
    std::shared_ptr<IPlatformService> m_platform;
    AppVersionInfo m_version;
    std::shared_ptr<IDeviceInfoReader> m_deviceInfoReader;
};

} // namespace zuvo
