#pragma once
#include "engine/plugin_registrar.h"

#include <QUrl>

namespace zuvo {

// Channel "zuvo/url_launcher": `launch` (address text) answers whether the system took it.
inline constexpr char kUrlLauncherChannel[] = "zuvo/url_launcher";

// Only web and mail addresses reach the system: links come from the service, and a file or
// custom-scheme address would run whatever handles it.
Q_DECL_EXPORT bool isLaunchableUrl(const QUrl &url);

Q_DECL_EXPORT void urlLauncherPluginRegister(PluginRegistrar *registrar);

} // namespace zuvo
