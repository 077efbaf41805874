#pragma once
#include "core/desktop/platform_services.h"

namespace zuvo {

// The platform services of this build, in the order they are installed: device information,
// file-open dialog, secure storage, package information, folder paths, share, URL launcher,
// display wake lock.
std::vector<PlatformServiceRegistration> defaultPlatformServiceRegistrations();

// Installs them into the process-wide holder; a failing one is reported and skipped.
void registerPlatformServices();

} // namespace zuvo
