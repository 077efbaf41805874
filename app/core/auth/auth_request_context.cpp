/*
 * Assembles the JSON that describes the client. commonBody() awaits deviceInfo(), which awaits the
 * injected reader and turns its exception into missing fields, so a caller gets a body even when
 * the system cannot be queried. The version is split once from the product version and handed in
 * by the constructor's caller.
 */
#include "core/auth/auth_request_context.h"

#include "build_config.h"
#include "share/platform_service/platform_service.h"

#include <QDebug>
#include <QSysInfo>
#include <stdexcept>

#ifdef _WIN32
#include "core/auth/windows_version_win.h"
#endif

namespace zuvo {

AppVersionInfo AppVersionInfo::fromProductVersion(const QString &productVersion)
{
    const qsizetype plus = productVersion.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return { productVersion, QString() };
    // A second "+" ends the build number: for "1.0.0+1+x" the signs are at 5 and 7, so one
    // character, "1", is taken. Without one, the length -1 takes the rest.
    const qsizetype next = productVersion.indexOf(QLatin1Char('+'), plus + 1);
    return { productVersion.left(plus),
        productVersion.mid(plus + 1, next < 0 ? -1 : next - plus - 1) };
}

AppVersionInfo AppVersionInfo::current()
{
    return fromProductVersion(QStringLiteral(ZUVO_PRODUCT_VERSION));
}

QCoro::Task<DeviceInfo> SystemDeviceInfoReader::read()
{
    DeviceInfo info;
#ifdef _WIN32
    const auto version = win::readWindowsVersion();
    // Only a failure of the whole lookup throws; a single missing value comes through as empty
    // text.
    if (!version)
        throw std::runtime_error("The Windows version cannot be read");
    info.displayVersion = QString::fromStdWString(version->displayVersion);
    info.productName = QString::fromStdWString(version->productName);
#else
    info.displayVersion = QSysInfo::productVersion();
    info.productName = QSysInfo::prettyProductName();
#endif
    co_return info;
}

AuthRequestContext::AuthRequestContext(std::shared_ptr<IPlatformService> platform,
    AppVersionInfo version, std::shared_ptr<IDeviceInfoReader> deviceInfoReader)
    : m_platform(std::move(platform))
    , m_version(std::move(version))
    , m_deviceInfoReader(std::move(deviceInfoReader))
{ }

QCoro::Task<Json> AuthRequestContext::commonBody()
{
    const QString platform = m_platform->apiPlatform();
    Json device = co_await deviceInfo();
    Json body = Json::object();
    body["platform"] = platform.toStdString();
    body["device_info"] = std::move(device);
    co_return body;
}

QCoro::Task<Json> AuthRequestContext::deviceInfo()
{
    Json info = Json::object();
    info["app_version"] = m_version.version.toStdString();
    info["build_number"] = m_version.buildNumber.toStdString();
    // The local copy keeps the reader alive while its read is suspended. Nothing after the await
    // touches a member, so the read may outlast this context.
    std::shared_ptr<IDeviceInfoReader> reader = m_deviceInfoReader;
    try {
        if (!reader)
            throw std::runtime_error("No device-information reader");
        // Both fields are written after the await, so a failed read leaves out the two together.
        const DeviceInfo device = co_await reader->read();
        info["os"] = (QStringLiteral("Windows ") + device.displayVersion).toStdString();
        info["model"] = device.productName.toStdString();
    } catch (const std::exception &error) {
        qDebug() << "Device information unavailable:" << error.what();
    }
    co_return info;
}

} // namespace zuvo
