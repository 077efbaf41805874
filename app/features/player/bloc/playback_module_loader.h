#pragma once
// Finds the video engine library beside the application library and loads it once, when first
// needed: after the first frame at start-up, or by the first player if that comes sooner.
#include "features/player/bloc/playback_engine.h"

#include <QString>
#include <optional>

namespace zuvo {

class PlaybackModuleLoader
{
public:
    static PlaybackModuleLoader &instance();

    // The folder holding the library (the application's data folder).
    void setLibraryFolder(const QString &folder);
    QString libraryPath() const;
    // Tests hand the module in directly (null forgets the loaded one and any failure).
    void install(IPlaybackModule *module);

    // Loads the library and proves the engine starts; throws with the reason when either fails,
    // and again on every later call.
    IPlaybackModule &module();
    bool isLoaded() const { return m_module != nullptr; }

private:
    QString m_folder;
    IPlaybackModule *m_module = nullptr;
    std::optional<QString> m_failure;
};

} // namespace zuvo
