#pragma once
// The native file store of the download manager over QFile, as the in-app transfers need it here:
// writes at offsets, preallocation by resizing, fsync, a writer per handle and a rename as the
// atomic commit. Hooks fail a write, hold writes back or end the process once enough bytes were
// written.
#include "core/utils/async_primitives.h"
#include "share/download_manager/platform/download_platform_service.h"

#include <QFile>
#include <QHash>
#include <memory>

namespace zuvo::test {

class QFileDownloadStore : public DownloadFileStore
{
public:
    QCoro::Task<void> writeAt(QString path, qint64 offset, QByteArray bytes) override;
    QCoro::Task<bool> preallocate(QString path, qint64 size) override;
    QCoro::Task<void> syncFile(QString path) override;
    QCoro::Task<bool> validateMedia(QString path) override;
    QCoro::Task<QString> openWriter(QString path, QString taskId) override;
    QCoro::Task<void> write(QByteArray bytes, QString handle, qint64 offset) override;
    QCoro::Task<void> flush(QString handle) override;
    QCoro::Task<void> close(QString handle) override;
    QCoro::Task<void> atomicCommit(
        QString destinationPath, QString handle, QString sourcePath) override;

    // Bytes every write call has taken so far.
    qint64 writtenBytes() const { return m_written; }
    int writes() const { return m_writes; }
    bool preallocates = true;
    // Preallocation is refused with an error rather than a false answer.
    bool preallocationRefused = false;
    bool playable = true;
    // The write with this number (counted from 1) fails, and every later one.
    int failFromWrite = 0;
    // The process ends (SIGKILL) once this many bytes were written; 0 never.
    qint64 killAfterBytes = 0;
    // A stalled disk: while given and not yet set, every write call waits for it.
    std::shared_ptr<AsyncEvent> writeGate;
    // The same for preallocation; set while a preallocation waits for its gate.
    std::shared_ptr<AsyncEvent> preallocateGate;
    bool preallocating = false;

private:
    QFile &openFile(const QString &path);
    void take(QFile &file, qint64 offset, const QByteArray &bytes);
    static void syncToDisk(QFile &file);

    QHash<QString, std::shared_ptr<QFile>> m_byPath;
    QHash<QString, std::shared_ptr<QFile>> m_writers;
    qint64 m_written = 0;
    int m_writes = 0;
};

} // namespace zuvo::test
