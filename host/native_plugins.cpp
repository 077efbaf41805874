#include "host/native_plugins.h"

#include "engine/engine.h"
#include "plugins/window_manager/window_manager_plugin.h"

namespace zuvo {

void registerNativePlugins(Engine *engine)
{
    windowManagerPluginRegister(engine->registrarForPlugin(QStringLiteral("WindowManagerPlugin")));
}

} // namespace zuvo
