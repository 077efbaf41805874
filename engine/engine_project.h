#pragma once
#include "engine/app_entry.h"

#include <QString>
#include <QStringList>

namespace zuvo {

// What the engine loads: the asset bundle, the ICU data file, the application library and the
// arguments for the application's entry point.
struct Q_DECL_EXPORT EngineProject
{
    QString assetsPath;
    QString icuDataPath;
    QString applicationLibraryPath;
    QString entrypoint; // empty: the library's default entry point
    QStringList entrypointArguments;
    // Entries linked into this process (tests that reach the application's registry): used in
    // place of the library's, which is then not loaded.
    ZuvoPlatformRegistrant linkedPlatformRegistrant = nullptr;
    ZuvoAppEntry linkedEntrypoint = nullptr;

    // Paths relative to dataFolder: "<data>/assets", "<data>/icudtl.dat", "<data>/app.so".
    static EngineProject fromDataFolder(const QString &dataFolder);
};

} // namespace zuvo
