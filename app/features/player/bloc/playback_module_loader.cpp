/*
 * Keeps the one loader in a function-local static, built on the first call and shared by later
 * calls.
 */
#include "features/player/bloc/playback_module_loader.h"

namespace zuvo {

PlaybackModuleLoader &PlaybackModuleLoader::instance()
{
    static PlaybackModuleLoader loader;
    return loader;
}

PlaybackModuleLoader::PlaybackModuleLoader()
    : ModuleLoader(ZUVO_PLAYBACK_MODULE_FILE, ZUVO_PLAYBACK_MODULE_SYMBOL, "the video playback engine")
{
}

} // namespace zuvo
