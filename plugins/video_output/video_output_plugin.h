#pragma once
#include "engine/plugin_registrar.h"

namespace zuvo {

// Channel "video_output": the player's native fullscreen.
// - "Utils.EnterNativeFullscreen": the host window fills its screen.
// - "Utils.ExitNativeFullscreen": the host window returns to its normal frame.
// Both fail with code "no_window" once the host window is gone.
inline constexpr char kVideoOutputChannel[] = "video_output";

Q_DECL_EXPORT void videoOutputPluginRegister(PluginRegistrar *registrar);

} // namespace zuvo
