/*
 * Clears one key from the image cache in two steps: its file is looked up and deleted, then its
 * index entry is removed. The lookup has to come first, because it needs the entry to find the
 * path.
 */
#include "core/widgets/stale_cached_image.h"

#include "core/widgets/image_file_cache.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QtConcurrent>
#include <cerrno>
#include <cstring>

namespace zuvo {

namespace {

// Empty when the file is gone or was deleted; the failure text otherwise.
QString deleteIfPresent(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (file.remove())
        return {};
    // Someone else removed it between the check and the removal: nothing left to repair.
    if (!QFile::exists(path))
        return {};
    return QString::fromLatin1("%1 (%2)").arg(file.errorString(), path);
}

} // namespace

// The key is taken by value: a reference could dangle once the coroutine suspends.
QCoro::Task<void> evictStaleCachedImage(QString cacheKey)
{
    if (cacheKey.isEmpty())
        co_return;
    ImageFileCache &cache = ImageFileCache::shared();
    try {
        const std::optional<QString> path = co_await cache.fileForKey(cacheKey);
        if (path) {
            // The deletion runs on a pool thread, so slow storage does not block the caller's
            // thread.
            const QString failure = co_await QtConcurrent::run(deleteIfPresent, *path);
            if (!failure.isEmpty())
                qDebug().noquote() << QString::fromLatin1("Image cache file cleanup failed: ")
                        + failure
                        + QString::fromLatin1("\n    at evictStaleCachedImage (file removal)");
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << QString::fromLatin1("Image cache file cleanup failed: ")
                + QString::fromUtf8(error.what())
                + QString::fromLatin1("\n    at evictStaleCachedImage (file lookup)");
    }
    // A separate try block, so the index entry is dropped even when the lookup or the deletion
    // above failed.
    try {
        co_await ImageFileCache::shared().removeEntry(cacheKey);
    } catch (const std::exception &error) {
        qDebug().noquote() << QString::fromLatin1("Image cache index cleanup failed: ")
                + QString::fromUtf8(error.what())
                + QString::fromLatin1("\n    at evictStaleCachedImage (index update)");
    }
}

} // namespace zuvo
