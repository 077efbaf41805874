#pragma once
#include <QString>

#include <functional>
#include <vector>

namespace zuvo {
class Engine;
class PluginRegistrar;

struct NativePlugin
{
    QString registrarName;
    void (*registerWith)(PluginRegistrar *registrar);
};

// The host's native plug-ins in their fixed registration order.
const std::vector<NativePlugin> &nativePlugins();

// Registers the host's native plug-ins with the engine, in their fixed order.
void registerNativePlugins(Engine *engine);
// Same, asking registrarFor for each plug-in's registrar.
void registerNativePlugins(const std::function<PluginRegistrar *(const QString &)> &registrarFor);

} // namespace zuvo
