/*
 * Carries out a download's file operations with plain QFile calls, finishing each one before its
 * coroutine returns unless a gate holds it back. Files are reached in two ways: by path, through
 * handles opened on first use and dropped by syncFile, and by task id, through writers that live
 * from openWriter to close or atomicCommit. Both ways write through take, which keeps the shared
 * counters and triggers the injected failures.
 */
#include "support/qfile_download_store.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zuvo::test {

namespace {

DownloadFileError fileError(const QString &what, const QFile &file)
{
    return DownloadFileError((what + file.fileName() + ": " + file.errorString()).toStdString());
}

} // namespace

QFile &QFileDownloadStore::openFile(const QString &path)
{
    // The reference points into the hash, so the new handle is stored by assignment. If opening
    // fails, a closed file stays in the entry and the next call replaces it.
    std::shared_ptr<QFile> &file = m_byPath[path];
    if (!file || !file->isOpen()) {
        file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadWrite))
            throw fileError("Cannot open ", *file);
    }
    return *file;
}

void QFileDownloadStore::take(QFile &file, qint64 offset, const QByteArray &bytes)
{
    // Counted before the injected failure, so failed writes count too: with failFromWrite 3,
    // writes 1 and 2 go through and the third throws.
    ++m_writes;
    if (failFromWrite > 0 && m_writes >= failFromWrite)
        throw DownloadFileError("Injected write failure");
    if (!file.seek(offset) || file.write(bytes) != bytes.size() || !file.flush())
        throw fileError("Cannot write ", file);
    // Only bytes that were written and flushed count, so when the process is killed below, they
    // have already left QFile's buffer.
    m_written += bytes.size();
    if (killAfterBytes > 0 && m_written >= killAfterBytes)
        ::raise(SIGKILL);
}

void QFileDownloadStore::syncToDisk(QFile &file)
{
    // fsync sees only what the system already has, so QFile's own buffer must be flushed first.
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw fileError("Cannot sync ", file);
}

QCoro::Task<void> QFileDownloadStore::writeAt(QString path, qint64 offset, QByteArray bytes)
{
    take(openFile(path), offset, bytes);
    co_return;
}

QCoro::Task<bool> QFileDownloadStore::preallocate(QString path, qint64 size)
{
    // A file made anew must not be reached through a handle of the one it replaced.
    m_byPath.remove(path);
    // The local copy keeps the event alive during the wait, even if the test resets the member
    // meanwhile.
    if (const std::shared_ptr<AsyncEvent> gate = preallocateGate; gate && !gate->isSet()) {
        preallocating = true;
        co_await gate->wait();
        preallocating = false;
    }
    if (preallocationRefused)
        throw UnsupportedOperationError("This volume does not preallocate.");
    if (!preallocates)
        co_return false;
    QFile file(path);
    // ReadWrite does not truncate on opening; resize then extends or cuts the file to the wanted
    // size.
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size))
        throw fileError("Cannot preallocate ", file);
    co_return file.size() == size;
}

QCoro::Task<void> QFileDownloadStore::syncFile(QString path)
{
    // The handle leaves the hash, so a later writeAt opens the path again. A path without a handle
    // is passed over.
    if (const std::shared_ptr<QFile> file = m_byPath.take(path)) {
        syncToDisk(*file);
        file->close();
    }
    co_return;
}

QCoro::Task<bool> QFileDownloadStore::validateMedia(QString)
{
    co_return playable;
}

QCoro::Task<QString> QFileDownloadStore::openWriter(QString path, QString taskId)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadWrite))
        throw fileError("Cannot open ", *file);
    // The task id serves as the handle, and a second writer for the same task replaces the first.
    m_writers.insert(taskId, file);
    co_return taskId;
}

QCoro::Task<void> QFileDownloadStore::write(QByteArray bytes, QString handle, qint64 offset)
{
    if (const std::shared_ptr<AsyncEvent> gate = writeGate; gate && !gate->isSet())
        co_await gate->wait();
    // Looked up after the wait, so a writer closed while the gate held this call is reported as
    // missing.
    const std::shared_ptr<QFile> file = m_writers.value(handle);
    if (!file)
        throw DownloadFileError(("No open writer " + handle).toStdString());
    take(*file, offset, bytes);
    co_return;
}

QCoro::Task<void> QFileDownloadStore::flush(QString handle)
{
    if (const std::shared_ptr<QFile> file = m_writers.value(handle))
        syncToDisk(*file);
    co_return;
}

QCoro::Task<void> QFileDownloadStore::close(QString handle)
{
    if (const std::shared_ptr<QFile> file = m_writers.take(handle))
        file->close();
    co_return;
}

QCoro::Task<void> QFileDownloadStore::atomicCommit(
    QString destinationPath, QString handle, QString sourcePath)
{
    if (const std::shared_ptr<QFile> file = m_writers.take(handle)) {
        // Synced before the rename, so the final name does not appear ahead of the data written
        // through this handle.
        syncToDisk(*file);
        file->close();
    }
    // rename replaces an existing destination in one step, but works only within one file system.
    if (::rename(QFile::encodeName(sourcePath).constData(),
            QFile::encodeName(destinationPath).constData())
        != 0)
        throw DownloadFileError(
            ("Cannot commit " + destinationPath + ": " + std::strerror(errno)).toStdString());
    co_return;
}

} // namespace zuvo::test
