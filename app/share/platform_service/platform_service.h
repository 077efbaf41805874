#pragma once
#include <QString>
#include <memory>

namespace zuvo {

class IPlatformService
{
public:
    virtual ~IPlatformService() = default;
    // The platform name reported to the service.
    virtual QString apiPlatform() const = 0;
};

class PlatformServiceImpl : public IPlatformService
{
public:
    // The service knows this client as its Windows build on every desktop system.
    QString apiPlatform() const override { return QStringLiteral("windows"); }
};

std::shared_ptr<IPlatformService> createPlatformService();

} // namespace zuvo
