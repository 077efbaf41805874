#pragma once
// Finds the video engine library beside the application library and loads it once, when first
// needed: after the first frame at start-up, or by the first player if that comes sooner.
#include "core/utils/module_loader.h"
#include "core/playback/playback_engine.h"

namespace zuvo {

class PlaybackModuleLoader : public ModuleLoader<PlaybackModuleLoader, IPlaybackModule>
{
    friend ModuleLoader;
    PlaybackModuleLoader()
        : ModuleLoader(
            ZUVO_PLAYBACK_MODULE_FILE, ZUVO_PLAYBACK_MODULE_SYMBOL, "the video playback engine")
    {
    }
    // Loading proves the library and its libmpv load; this, that an engine can be made here.
    void prove(IPlaybackModule &module) override { module.checkReady(); }
};

} // namespace zuvo
