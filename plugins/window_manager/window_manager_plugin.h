#pragma once
#include "engine/plugin_registrar.h"

namespace zuvo {

// Channel "window_manager": readiness, minimum size, fullscreen and maximise of the host window.
inline constexpr char kWindowManagerChannel[] = "window_manager";

Q_DECL_EXPORT void windowManagerPluginRegister(PluginRegistrar *registrar);

} // namespace zuvo
