#pragma once

namespace zuvo {
class Engine;

// Registers the host's native plug-ins with the engine, in their fixed order.
void registerNativePlugins(Engine *engine);

} // namespace zuvo
