/*
 * Creates the platform service, handed out through its interface.
 */
#include "share/platform_service/platform_service.h"

namespace zuvo {

std::shared_ptr<IPlatformService> createPlatformService()
{
    return std::make_shared<PlatformServiceImpl>();
}

} // namespace zuvo
