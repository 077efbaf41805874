/*
 * Holds the fixed table that pairs each plug-in's registrar name with its registration function,
 * and walks it to register them. The engine overload only supplies a lookup to the general one, so
 * both register in the same order.
 */
#include "host/native_plugins.h"

#include "engine/engine.h"
#include "plugins/share/share_plugin.h"
#include "plugins/system_volume/system_volume_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/video_output/video_output_plugin.h"
#include "plugins/window_manager/window_manager_plugin.h"

namespace zuvo {

namespace {

// Plug-ins nothing in this build calls over a channel: they keep their place in the order and
// their registrar, and answer nothing.
void registerInert(PluginRegistrar *) { }

} // namespace

const std::vector<NativePlugin> &nativePlugins()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. The order of the rows is the registration order.
    static const std::vector<NativePlugin> plugins = {
        { QStringLiteral("CloudServicesCorePlugin"), &registerInert },
        { QStringLiteral("SecureStoragePlugin"), &registerInert },
        { QStringLiteral("VideoPlaybackLibrariesPlugin"), &registerInert },
        { QStringLiteral("VideoOutputPlugin"), &videoOutputPluginRegister },
        { QStringLiteral("ScreenBrightnessPlugin"), &registerInert },
        { QStringLiteral("ScreenInfoPlugin"), &registerInert },
        { QStringLiteral("SharePlugin"), &sharePluginRegister },
        { QStringLiteral("UrlLauncherPlugin"), &urlLauncherPluginRegister },
        { QStringLiteral("SystemVolumePlugin"), &systemVolumePluginRegister },
        { QStringLiteral("WindowManagerPlugin"), &windowManagerPluginRegister },
    };
    return plugins;
}

void registerNativePlugins(const std::function<PluginRegistrar *(const QString &)> &registrarFor)
{
    // Inert entries ask for their registrar too; skipping them would change the sequence of names
    // the lookup receives.
    for (const NativePlugin &plugin : nativePlugins())
        plugin.registerWith(registrarFor(plugin.registrarName));
}

void registerNativePlugins(Engine *engine)
{
    registerNativePlugins(
        [engine](const QString &name) { return engine->registrarForPlugin(name); });
}

} // namespace zuvo
