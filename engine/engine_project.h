#pragma once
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

    // Paths relative to dataFolder: "<data>/assets", "<data>/icudtl.dat", "<data>/app.so".
    static EngineProject fromDataFolder(const QString &dataFolder);
};

} // namespace zuvo
