#include "core/widgets/image_file_cache.h"

#include "core/desktop/app_paths.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/platform_services.h"
#include "core/network/service_origin.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>
#include <algorithm>

namespace zuvo {

namespace {

// What a call gets when the cache went away while it waited.
ImageCacheError cacheClosed(ImageCacheError::Kind kind)
{
    return ImageCacheError(kind, QString::fromLatin1("cache closed"));
}

std::unique_ptr<ImageFileCache> &sharedSlot()
{
    static std::unique_ptr<ImageFileCache> cache;
    return cache;
}

// Calls still running inside any cache, also past the cache's end.
int imageCacheCallsInside = 0;

struct ImageCacheCall
{
    ImageCacheCall() { ++imageCacheCallsInside; }
    ~ImageCacheCall() { --imageCacheCallsInside; }
    ImageCacheCall(const ImageCacheCall &) = delete;
    ImageCacheCall &operator=(const ImageCacheCall &) = delete;
};

// The process-wide cache ends with the application, not after it: its network manager needs the
// application, and the calls it ends resume on later turns of the loop, which must still run for
// their frames to be freed.
void closeSharedImageCache()
{
    sharedSlot().reset();
    for (int round = 0; round < 100 && imageCacheCallsInside > 0; ++round)
        QCoreApplication::sendPostedEvents();
}

// The index, unless its files folder is not the user's own: the entries would then name files
// in a folder someone else controls, not to be read or deleted.
QByteArray readImageIndex(const QString &path, const QString &filesDirectory, uint owner)
{
    if (checkPrivateFolder(filesDirectory, owner) == PrivateFolder::refused) {
        qDebug().noquote() << "Image cache folder refused:" << filesDirectory;
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeIndexFile(const QString &path, const QByteArray &bytes)
{
    makePrivateFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    return file.commit();
}

// A new file name keeping the picture's extension (the decoder sniffs the content anyway).
QString newFileName(const QUrl &url)
{
    QString suffix = QFileInfo(url.path()).suffix().toLower();
    if (suffix.size() > 5 || suffix.contains(QLatin1Char('/')))
        suffix.clear();
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

} // namespace

ImageCacheConfig ImageCacheConfig::defaults()
{
    ImageCacheConfig config;
    const auto folders = platformService<IFolderPaths>();
    config.indexPath
        = folders->applicationSupport() + QString::fromLatin1("/zuvo_image_cache.json");
    // Every user shares the temporary folder: the name carries the user's id, so each has one of
    // their own to claim.
    config.filesDirectory = folders->temporary()
        + QString::fromLatin1("/zuvo_image_cache-%1").arg(currentUserId());
    return config;
}

ImageFileCache::ImageFileCache(ImageCacheConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_io(new QThreadPool(this))
    , m_slots(m_config.maxConcurrentDownloads)
{
    m_io->setMaxThreadCount(1);
    // A watcher, not QFuture::then(): Qt 6.4 runs a continuation attached just as the read ends
    // twice, the second time with a spent promise, which crashes. The watcher also reports on a
    // later turn of the loop even when the read has already ended, so the index is never taken in
    // inside this constructor, before the creator has set the clock its load ages entries by.
    auto *indexRead = new QFutureWatcher<QByteArray>(this);
    connect(indexRead, &QFutureWatcherBase::finished, this, [this, indexRead] {
        takeIndex(indexRead->result());
        indexRead->deleteLater();
    });
    indexRead->setFuture(QtConcurrent::run(
        m_io, readImageIndex, m_config.indexPath, m_config.filesDirectory, m_config.folderOwner));
}

ImageFileCache::~ImageFileCache()
{
    // Fetches still waiting end with "cache closed" on the next turn of the loop instead of
    // never: their replies go with the network manager, and the slot pool hands whoever waits
    // for a slot a permit of nothing. Their wait resumes within the emission, so it is posted.
    for (const auto &wait : m_replyWaits)
        if (const auto signal = wait.lock())
            QTimer::singleShot(0, signal.get(), [signal] { emit signal->fired(); });
    // Calls still waiting for the index resume once this cache is gone, and find it gone.
    if (!m_loaded)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [taken = m_indexTaken] { emit taken->fired(); },
            Qt::QueuedConnection);
    writeIndex();
    m_io->waitForDone();
}

ImageFileCache &ImageFileCache::shared()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ImageFileCache>(ImageCacheConfig::defaults());
    static const bool closesWithApplication = [] {
        qAddPostRoutine(closeSharedImageCache);
        return true;
    }();
    (void)closesWithApplication;
    return *slot;
}

void ImageFileCache::resetShared(std::optional<ImageCacheConfig> config)
{
    auto &slot = sharedSlot();
    slot.reset();
    if (config) {
        slot = std::make_unique<ImageFileCache>(std::move(*config));
        (void)shared();
    }
}

qint64 ImageFileCache::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

QString ImageFileCache::pathOf(const Entry &entry) const
{
    return m_config.filesDirectory + QLatin1Char('/') + entry.file;
}

QCoro::Task<void> ImageFileCache::ensureLoaded()
{
    if (m_loaded)
        co_return;
    // Not the read itself: a call made after the read ended but before an earlier caller resumed
    // would overtake it, and the first picture asked for would reach the network last.
    const std::shared_ptr<detail::AsyncSignal> taken = m_indexTaken;
    co_await qCoro(taken.get(), &detail::AsyncSignal::fired);
}

void ImageFileCache::takeIndex(const QByteArray &bytes)
{
    m_loaded = true;
    const QJsonArray entries = QJsonDocument::fromJson(bytes).object().value("entries").toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject o = value.toObject();
        const QString key = o.value("key").toString();
        const QString file = o.value("file").toString();
        // A file name that leaves the folder is not ours to read or delete.
        if (key.isEmpty() || file.isEmpty() || file.contains(QLatin1Char('/'))
            || file.contains(QLatin1Char('\\')) || file.startsWith(QLatin1Char('.')))
            continue;
        m_entries.insert(
            key, Entry { file, o.value("url").toString(), qint64(o.value("touched").toDouble()) });
    }
    const int before = int(m_entries.size());
    enforceLimits();
    if (before != m_entries.size())
        saveIndex();
    emit m_indexTaken->fired();
}

std::optional<QString> ImageFileCache::freshPath(const QString &key)
{
    const qint64 maxAgeMs = std::chrono::milliseconds(m_config.maxAge).count();
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    if (nowMs() - it->touchedMs <= maxAgeMs) {
        const QString path = pathOf(*it);
        touch(key);
        return path;
    }
    deleteFilesLater({ pathOf(*it) });
    m_entries.erase(it);
    saveIndex();
    return std::nullopt;
}

SharedTask<QByteArray> ImageFileCache::downloading(const QUrl &url, const QString &key)
{
    if (m_inFlight.contains(key))
        return m_inFlight.value(key);
    // A download that ends before its first wait (no network module) has already taken itself
    // out of the table: added after that, it would stay there for good.
    SharedTask<QByteArray> task(download(url, key));
    if (!task.isFinished())
        m_inFlight.insert(key, task);
    return task;
}

QCoro::Task<QString> ImageFileCache::getSingleFile(QUrl url, QString key)
{
    const ImageCacheCall call;
    QPointer self(this);
    const CachedPicture picture = co_await getPicture(url, key);
    if (!picture.path.isEmpty())
        co_return picture.path;
    if (!self)
        throw cacheClosed(ImageCacheError::Kind::fileSystem);
    // Bytes come with their file's write: the entry it leaves, if any, is the answer.
    co_await writeEnded(key);
    if (!self)
        throw cacheClosed(ImageCacheError::Kind::fileSystem);
    if (!m_entries.contains(key))
        throw ImageCacheError(ImageCacheError::Kind::fileSystem,
            QString::fromLatin1("cannot write the file of %1").arg(url.toString()));
    co_return pathOf(m_entries.value(key));
}

QCoro::Task<CachedPicture> ImageFileCache::getPicture(QUrl url, QString key)
{
    const ImageCacheCall call;
    QPointer self(this);
    co_await ensureLoaded();
    if (!self)
        throw cacheClosed(ImageCacheError::Kind::fileSystem);
    if (std::optional<QString> path = freshPath(key))
        co_return CachedPicture { *path, {} };
    if (auto write = m_writes.constFind(key); write != m_writes.cend())
        co_return CachedPicture { {}, write->bytes };
    // Awaited in a statement of its own: GCC destroys a value awaited inside a braced
    // initialiser twice.
    const SharedTask<QByteArray> fetch = downloading(url, key);
    QByteArray bytes = co_await fetch.getInTurn();
    co_return CachedPicture { {}, bytes };
}

QCoro::Task<void> ImageFileCache::writeEnded(QString key)
{
    if (!m_writes.contains(key))
        co_return;
    const SharedTask<QString> written = m_writes.value(key).done;
    try {
        co_await written.get();
    } catch (const std::exception &) {
        // A failed write left no entry.
    }
}

QCoro::Task<std::optional<QString>> ImageFileCache::fileForKey(QString key)
{
    const ImageCacheCall call;
    QPointer self(this);
    co_await ensureLoaded();
    if (!self)
        co_return std::nullopt;
    co_await writeEnded(key);
    if (!self || !m_entries.contains(key))
        co_return std::nullopt;
    co_return pathOf(m_entries.value(key));
}

QCoro::Task<void> ImageFileCache::removeEntry(QString key)
{
    const ImageCacheCall call;
    QPointer self(this);
    co_await ensureLoaded();
    if (!self)
        co_return;
    // A file still being written would otherwise land after the removal and answer again.
    co_await writeEnded(key);
    if (!self)
        co_return;
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        co_return;
    deleteFilesLater({ pathOf(*it) });
    m_entries.erase(it);
    saveIndex();
    co_await flush();
}

QCoro::Task<void> ImageFileCache::flush()
{
    const ImageCacheCall call;
    QPointer self(this);
    co_await ensureLoaded();
    if (!self)
        co_return;
    writeIndex();
    // One marker job: the pool has one thread, so it ends after every job queued before it.
    QFuture<void> marker = QtConcurrent::run(m_io, [] {});
    co_await marker;
}

QCoro::Task<QByteArray> ImageFileCache::download(QUrl url, QString key)
{
    const ImageCacheCall call;
    QPointer self(this);
    // A cache that goes while this waits hands out a permit of nothing.
    PermitPool::Permit slot = co_await m_slots.acquire();
    if (!self)
        throw cacheClosed(ImageCacheError::Kind::network);
    m_maxActiveSeen
        = std::max(m_maxActiveSeen, m_config.maxConcurrentDownloads - m_slots.available());
    ++m_downloadsStarted;
    INetworkModule *wire = nullptr;
    try {
        wire = &networkModule();
    } catch (const std::exception &error) {
        slot.release();
        m_inFlight.remove(key);
        throw ImageCacheError(ImageCacheError::Kind::network, QString::fromUtf8(error.what()));
    }
    WireRequest request;
    request.url = url;
    request.transferTimeoutMs = int(m_config.timeout.count());
    applyServiceOrigin(request);
    if (!m_network)
        m_network = wire->newPool(this);
    // The reply is a child of the cache's pool and goes with the cache; the wait outlives both.
    QPointer<QIODevice> reply = wire->send(m_network, std::move(request));
    const auto finished = std::make_shared<detail::AsyncSignal>();
    wire->watch(reply, finished.get(), [relay = finished.get()](WireEvent event, qint64) {
        if (event == WireEvent::finished)
            emit relay->fired();
    });
    std::erase_if(m_replyWaits, [](const auto &wait) { return wait.expired(); });
    m_replyWaits.push_back(finished);
    // Resumed as the reply ends: the picture's decode then starts before a paint the loop
    // already holds, rather than after it.
    co_await InTurnWait(finished.get());
    if (!self || !reply) {
        if (reply)
            reply->deleteLater();
        throw cacheClosed(ImageCacheError::Kind::network);
    }
    slot.release();
    m_inFlight.remove(key);
    const int status = wire->statusCode(reply).toInt();
    const WireError error = wire->error(reply);
    const QString errorText = reply->errorString();
    const QByteArray body = error.kind ? QByteArray() : reply->readAll();
    reply->deleteLater();
    if (status != 0 && (status < 200 || status > 299))
        throw ImageCacheError(ImageCacheError::Kind::httpStatus,
            QString::fromLatin1("HTTP %1 for %2").arg(status).arg(url.toString()));
    if (error.kind)
        throw ImageCacheError(ImageCacheError::Kind::network, errorText);
    if (body.isEmpty())
        throw ImageCacheError(ImageCacheError::Kind::emptyBody,
            QString::fromLatin1("empty answer for %1").arg(url.toString()));

    // Likewise a write that the I/O thread finished before it was awaited.
    SharedTask<QString> written(store(url, key, body));
    if (!written.isFinished())
        m_writes.insert(key, Write { written, body });
    co_return body;
}

QCoro::Task<QString> ImageFileCache::store(QUrl url, QString key, QByteArray body)
{
    const ImageCacheCall call;
    QPointer self(this);
    const QString file = newFileName(url);
    const QString path = m_config.filesDirectory + QLatin1Char('/') + file;
    const QString directory = m_config.filesDirectory;
    const uint owner = m_config.folderOwner;
    QFuture<bool> written = QtConcurrent::run(m_io, [directory, owner, path, body] {
        if (!claimPrivateFolder(directory, owner)) {
            qDebug().noquote() << "Image cache folder refused:" << directory;
            return false;
        }
        // Only a new name: whatever already holds it, a link included, is left alone.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return out.write(body) == body.size();
    });
    const bool ok = co_await written;
    if (!self)
        throw cacheClosed(ImageCacheError::Kind::fileSystem);
    m_writes.remove(key);
    if (!ok) {
        qDebug().noquote() << "Image cache file could not be written:" << path;
        throw ImageCacheError(
            ImageCacheError::Kind::fileSystem, QString::fromLatin1("cannot write %1").arg(path));
    }
    if (auto old = m_entries.find(key); old != m_entries.end())
        deleteFilesLater({ pathOf(*old) });
    m_entries.insert(key, Entry { file, url.toString(), nowMs() });
    enforceLimits();
    saveIndex();
    co_return path;
}

void ImageFileCache::touch(const QString &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    it->touchedMs = nowMs();
    saveIndex();
}

void ImageFileCache::enforceLimits()
{
    const qint64 now = nowMs();
    const qint64 maxAgeMs = std::chrono::milliseconds(m_config.maxAge).count();
    QStringList doomed;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now - it->touchedMs > maxAgeMs) {
            doomed << pathOf(*it);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (m_entries.size() > m_config.maxEntries) {
        QList<std::pair<qint64, QString>> byAge;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            byAge.append({ it->touchedMs, it.key() });
        std::sort(byAge.begin(), byAge.end());
        const qsizetype excess = m_entries.size() - m_config.maxEntries;
        for (qsizetype i = 0; i < excess; ++i) {
            doomed << pathOf(m_entries.value(byAge.at(i).second));
            m_entries.remove(byAge.at(i).second);
        }
    }
    if (!doomed.isEmpty())
        deleteFilesLater(doomed);
}

void ImageFileCache::deleteFilesLater(QStringList paths)
{
    (void)QtConcurrent::run(m_io, [directory = m_config.filesDirectory,
                                      owner = m_config.folderOwner, paths] {
        if (checkPrivateFolder(directory, owner) != PrivateFolder::own)
            return;
        for (const QString &path : paths)
            QFile::remove(path);
    });
}

// The changes of one turn of the loop reach the disk in one write: every write is synced, and a
// page of pictures arriving together would otherwise queue a synced write per picture ahead of
// the files that follow them on the one I/O thread.
void ImageFileCache::saveIndex()
{
    if (m_indexPending)
        return;
    m_indexPending = true;
    QMetaObject::invokeMethod(this, &ImageFileCache::writeIndex, Qt::QueuedConnection);
}

void ImageFileCache::writeIndex()
{
    if (!m_indexPending)
        return;
    m_indexPending = false;
    QJsonArray entries;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        entries.append(QJsonObject { { "key", it.key() }, { "file", it->file }, { "url", it->url },
            { "touched", double(it->touchedMs) } });
    const QByteArray bytes = QJsonDocument(QJsonObject { { "version", 1 }, { "entries", entries } })
                                 .toJson(QJsonDocument::Compact);
    const QString path = m_config.indexPath;
    m_lastWrite = QtConcurrent::run(m_io, [path, bytes] {
        if (!writeIndexFile(path, bytes))
            qDebug().noquote() << "Image cache index could not be written:" << path;
    });
}

} // namespace zuvo
