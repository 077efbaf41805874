/*
 * Maps asset paths to files under one process-wide root folder, which starts as the folder
 * compiled in and can be replaced.
 */
#include "core/widgets/zuvo_assets.h"

#include <QDir>

namespace zuvo {

namespace {
QString &root()
{
    static QString folder = QStringLiteral(ZUVO_SOURCE_ASSETS_DIR);
    return folder;
}
} // namespace

void setAssetBundleRoot(const QString &assetsFolder)
{
    // An empty folder leaves the current root in place.
    if (!assetsFolder.isEmpty())
        root() = assetsFolder;
}

QString assetBundleRoot()
{
    return root();
}

QString resolveAssetPath(const QString &assetPath)
{
    static const QString prefix = QStringLiteral("assets/");
    if (assetPath.startsWith(prefix))
        return root() + QLatin1Char('/') + assetPath.mid(prefix.size());
    return assetPath;
}

} // namespace zuvo
