#pragma once
// Where a task's files live: one folder per task under the download root.
#include <QSet>
#include <QString>
#include <stdexcept>

namespace zuvo {

class DownloadPathError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace DownloadPaths {

inline constexpr qsizetype kMaxFileNameLength = 120;
inline constexpr qsizetype kMaxFolderStemLength = 48;

// The file name the service gave, reduced to a plain name: its last path segment without
// separators, "..", control or reserved characters, capped with its extension kept; "episode.mp4"
// when nothing is left.
QString safeFileName(const QString &fileName);
// The task's folder name: the episode id made safe, then a digest of the id so two ids never
// share a folder.
QString folderName(const QString &episodeId);
// root/folder/file; the folder gets a counter when another task's folder (usedFolders, full
// paths) already has the name. Throws DownloadPathError when the result is not inside root.
QString savePathFor(const QString &root, const QString &episodeId, const QString &fileName,
    const QSet<QString> &usedFolders = {});
bool isInside(const QString &root, const QString &path);
// A stored path the manager may remove files at: inside root by its text, and its folder, where
// it exists, inside root once links are resolved. Nothing is inside an empty root.
bool isRemovable(const QString &root, const QString &path);

} // namespace DownloadPaths

} // namespace zuvo
