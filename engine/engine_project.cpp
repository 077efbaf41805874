/*
 * Fills in only the paths, without checking them; the linked entries stay null, so Engine::load
 * opens the library.
 */
#include "engine/engine_project.h"

namespace zuvo {

EngineProject EngineProject::fromDataFolder(const QString &dataFolder)
{
    EngineProject project;
    project.assetsPath = dataFolder + QStringLiteral("/assets");
    project.icuDataPath = dataFolder + QStringLiteral("/icudtl.dat");
    project.applicationLibraryPath = dataFolder + QStringLiteral("/app.so");
    return project;
}

} // namespace zuvo
