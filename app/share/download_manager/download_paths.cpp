/*
 * Turns an episode id and a service-given file name into a path of the form root/folder/file, and
 * tells whether a stored path still belongs under that root. savePathFor joins the cleaned folder
 * and file names, then passes the result through the same textual containment test that
 * isRemovable starts with. Only isRemovable and its link resolution ask the disk about existing
 * entries; nothing here creates or deletes one, and no state is kept between calls.
 */
#include "share/download_manager/download_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace zuvo {

namespace {

// Characters no file system of ours takes in a name.
bool isReserved(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control
        || c.category() == QChar::Other_Format || QStringView(u"<>:\"/\\|?*").contains(c);
}

} // namespace

QString DownloadPaths::safeFileName(const QString &fileName)
{
    QString name = fileName;
    // Backslashes become slashes first, so one split handles both styles: "a\b/ep?.mp4" gives
    // "ep?.mp4", then "ep.mp4".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString kept;
    for (QChar c : std::as_const(name))
        if (!isReserved(c))
            kept.append(c);
    // Runs after the reserved characters are gone, because dropping one can bring two points
    // together: ".<." becomes "..".
    kept.replace(QLatin1String(".."), QString());
    // Windows drops trailing points and blanks; leading ones would hide the file.
    while (!kept.isEmpty() && (kept.endsWith(QLatin1Char('.')) || kept.endsWith(QLatin1Char(' '))))
        kept.chop(1);
    while (
        !kept.isEmpty() && (kept.startsWith(QLatin1Char('.')) || kept.startsWith(QLatin1Char(' '))))
        kept.remove(0, 1);
    if (kept.isEmpty())
        return QStringLiteral("episode.mp4");
    if (kept.size() > kMaxFileNameLength) {
        const qsizetype dot = kept.lastIndexOf(QLatin1Char('.'));
        // The extension counts its point and may have at most 10 characters. A 200-character name
        // ending in ".mp4" keeps its first 116 characters plus those 4.
        const QString extension = dot > 0 && kept.size() - dot <= 10 ? kept.mid(dot) : QString();
        kept = kept.left(kMaxFileNameLength - extension.size()) + extension;
    }
    return kept;
}

QString DownloadPaths::folderName(const QString &episodeId)
{
    QString stem;
    for (QChar c : episodeId)
        stem.append((c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('-')
                    || c == QLatin1Char('_')
                ? c
                : QLatin1Char('_'));
    stem = stem.left(kMaxFolderStemLength);
    if (stem.isEmpty())
        stem = QStringLiteral("task");
    // Hashes the untouched id, since the stem loses detail: "a/b" and "a_b" both give the stem
    // "a_b".
    const QByteArray digest
        = QCryptographicHash::hash(episodeId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return stem + QLatin1Char('-') + QString::fromLatin1(digest.left(10));
}

bool DownloadPaths::isInside(const QString &root, const QString &path)
{
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    // A relative path is taken from root, an absolute one stays as it is, and cleanPath folds ".."
    // before the comparison.
    const QString clean = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    // The added slash keeps "/d/files2/x" from passing as inside "/d/files".
    return clean.startsWith(base + QLatin1Char('/')) && clean.size() > base.size() + 1;
}

bool DownloadPaths::isRemovable(const QString &root, const QString &path)
{
    // Relative paths are refused here because isInside would resolve them against root.
    if (root.isEmpty() || path.isEmpty() || QDir::isRelativePath(path) || !isInside(root, path))
        return false;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists())
        return true;
    // canonicalFilePath is empty for a missing root, which the return below treats as not
    // removable.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realFolder = folder.canonicalFilePath();
    return !realRoot.isEmpty()
        && (realFolder == realRoot || realFolder.startsWith(realRoot + QLatin1Char('/')));
}

QString DownloadPaths::savePathFor(const QString &root, const QString &episodeId,
    const QString &fileName, const QSet<QString> &usedFolders)
{
    const QDir rootDir(QDir::cleanPath(QDir(root).absolutePath()));
    const QString base = folderName(episodeId);
    QString folder = rootDir.filePath(base);
    // The first clash gets "-2", the next "-3".
    for (int n = 2; usedFolders.contains(folder); ++n)
        folder = rootDir.filePath(base + QLatin1Char('-') + QString::number(n));
    const QString path = QDir(folder).filePath(safeFileName(fileName));
    if (root.isEmpty() || !isInside(rootDir.path(), path)
        || QFileInfo(path).absolutePath() != QDir::cleanPath(folder))
        throw DownloadPathError("The download path lies outside the download folder.");
    return path;
}

} // namespace zuvo
