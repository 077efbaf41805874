#pragma once
#include <QString>

namespace zuvo {

// The folder of the asset bundle; asset paths such as "assets/icons/star.svg" are relative to its
// parent. Start-up sets it from the engine project; tests and tools use the source folder.
void setAssetBundleRoot(const QString &assetsFolder);
QString assetBundleRoot();
// "assets/icons/star.svg" -> "<root>/icons/star.svg"; absolute paths and resources pass through.
QString resolveAssetPath(const QString &assetPath);

} // namespace zuvo
