#pragma once
#include "engine/plugin_registrar.h"

namespace zuvo {

// Channel "zuvo/share": `shareText` (plain text). Here the text goes to the clipboard; on
// Windows the system share panel opens for the host window.
inline constexpr char kShareChannel[] = "zuvo/share";

Q_DECL_EXPORT void sharePluginRegister(PluginRegistrar *registrar);

} // namespace zuvo
