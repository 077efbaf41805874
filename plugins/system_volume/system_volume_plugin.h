#pragma once
#include "engine/plugin_registrar.h"

namespace zuvo {

// Channel "zuvo/system_volume": the default output's master volume, levels 0 to 1.
// - "getVolume": the level.
// - "setVolume" {"volume", "showSystemUI"}: sets it; the system's own overlay never shows.
// - "listen": starts the event stream: the current level, then every change.
// A call fails with code "unavailable" when the sound system cannot be reached.
inline constexpr char kSystemVolumeChannel[] = "zuvo/system_volume";
// Event channel of the level stream: one double per event.
inline constexpr char kSystemVolumeEvents[] = "zuvo/system_volume/events";

Q_DECL_EXPORT void systemVolumePluginRegister(PluginRegistrar *registrar);

} // namespace zuvo
