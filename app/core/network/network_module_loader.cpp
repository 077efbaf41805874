/*
 * Holds the one network module loader, built at the first call and shared by later ones.
 */
#include "core/network/network_module.h"

namespace zuvo {

NetworkModuleLoader &NetworkModuleLoader::instance()
{
    static NetworkModuleLoader loader;
    return loader;
}

NetworkModuleLoader::NetworkModuleLoader()
    : ModuleLoader(ZUVO_NETWORK_MODULE_FILE, ZUVO_NETWORK_MODULE_SYMBOL, "the network module")
{
}

} // namespace zuvo
