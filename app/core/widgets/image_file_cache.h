#pragma once
// The shared disk cache of remote pictures: files in a folder of the temporary folder, their
// index (key, file, source address, last use) as a JSON file in the application-support folder.
// Entries are keyed by the caller (the image control keys by path, so every mirror shares one
// entry). Index and file I/O run off the UI thread; results come back on the UI loop.
#include "core/desktop/app_paths.h"
#include "core/utils/async_primitives.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QThreadPool;

namespace zuvo {

struct ImageCacheConfig
{
    QString indexPath;
    QString filesDirectory;
    std::chrono::hours maxAge { 24 * 30 };
    int maxEntries = 200;
    int maxConcurrentDownloads = 10;
    // Longest silence of one download before it is given up.
    std::chrono::milliseconds timeout { 20000 };
    // The user the files folder must belong to: a folder of anyone else, or a link, is neither
    // written into nor read from.
    uint folderOwner = currentUserId();

    // Index "zuvo_image_cache.json" in the application-support folder, files in
    // "zuvo_image_cache-" and the user's id in the temporary folder.
    static ImageCacheConfig defaults();
};

class ImageCacheError : public std::runtime_error
{
public:
    enum class Kind { network, httpStatus, emptyBody, fileSystem };
    ImageCacheError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
    { }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A picture as the cache hands it out for showing: the bytes of a download that just ended
// (the file is still being written, and they can be decoded at once), else the local file.
struct CachedPicture
{
    QString path;
    QByteArray bytes;
};

class ImageFileCache : public QObject
{
    Q_OBJECT
public:
    explicit ImageFileCache(ImageCacheConfig config, QObject *parent = nullptr);
    ~ImageFileCache() override;

    // The process-wide cache, built with the defaults on first use.
    static ImageFileCache &shared();
    // Replaces the process-wide cache (tests point it at their own folders).
    static void resetShared(std::optional<ImageCacheConfig> config = std::nullopt);

    const ImageCacheConfig &config() const { return m_config; }
    // The time source of entry ages (tests move it forward).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The local file of the key: the one the index names (without looking at the disk, so a
    // file removed behind the cache's back surfaces when it is read), else downloaded from url.
    // Concurrent calls for one key share one download. Throws ImageCacheError.
    QCoro::Task<QString> getSingleFile(QUrl url, QString key);
    // As getSingleFile, without waiting for a new file's write: a download that ends, or whose
    // file is still being written, answers with its bytes. A write that fails then loses only
    // the cache entry.
    QCoro::Task<CachedPicture> getPicture(QUrl url, QString key);
    // The file the index names for the key, if any, once a write of it in progress has ended.
    QCoro::Task<std::optional<QString>> fileForKey(QString key);
    // Drops the key's entry and deletes the file it names, after a write of it in progress.
    // Throws ImageCacheError when the index cannot be written.
    QCoro::Task<void> removeEntry(QString key);
    // Waits until every index write that was started has reached the disk.
    QCoro::Task<void> flush();

    int entryCount() const { return int(m_entries.size()); }
    bool contains(const QString &key) const { return m_entries.contains(key); }
    int downloadsStarted() const { return m_downloadsStarted; }
    int maxConcurrentSeen() const { return m_maxActiveSeen; }

private:
    struct Entry
    {
        QString file; // name inside filesDirectory
        QString url;
        qint64 touchedMs = 0;
    };

    // A file being written and the bytes going into it.
    struct Write
    {
        SharedTask<QString> done;
        QByteArray bytes;
    };

    QCoro::Task<void> ensureLoaded();
    void takeIndex(const QByteArray &bytes);
    // The path of the key's entry when it is young enough (and marks it used); an old entry is
    // dropped.
    std::optional<QString> freshPath(const QString &key);
    // The key's running download, or a new one; its bytes start their write as they arrive.
    SharedTask<QByteArray> downloading(const QUrl &url, const QString &key);
    QCoro::Task<QByteArray> download(QUrl url, QString key);
    QCoro::Task<QString> store(QUrl url, QString key, QByteArray body);
    QCoro::Task<void> writeEnded(QString key);
    void touch(const QString &key);
    // Entries past the age limit, then the least recently used beyond the count limit; their
    // files are deleted off the UI thread.
    void enforceLimits();
    void deleteFilesLater(QStringList paths);
    void saveIndex();
    void writeIndex();
    QString pathOf(const Entry &entry) const;
    qint64 nowMs() const;

    ImageCacheConfig m_config;
    std::function<QDateTime()> m_clock;
    QHash<QString, Entry> m_entries;
    bool m_loaded = false;
    // Fired once the index is taken in: every call waits on it in the order it came.
    std::shared_ptr<detail::AsyncSignal> m_indexTaken = std::make_shared<detail::AsyncSignal>();
    QThreadPool *m_io; // one thread: index writes and deletions stay in order
    QFuture<void> m_lastWrite;
    bool m_indexPending = false;
    // The connection pool, made by the first download.
    QObject *m_network = nullptr;
    QHash<QString, SharedTask<QByteArray>> m_inFlight;
    QHash<QString, Write> m_writes;
    // One permit per download allowed at once; waiters take freed ones in the order they came.
    PermitPool m_slots;
    // One per running download, fired when its reply finishes or this cache goes away.
    std::vector<std::weak_ptr<detail::AsyncSignal>> m_replyWaits;
    int m_maxActiveSeen = 0;
    int m_downloadsStarted = 0;
};

} // namespace zuvo
