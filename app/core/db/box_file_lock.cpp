/*
 * Marks a box as open through a small JSON file that carries an operating-system lock. acquire()
 * drops a lock this object already has, looks at the old file content, then opens, fills and locks
 * the file; the object records the handle and path only when all of that has succeeded. release()
 * uses both to delete the file and give up the lock, and the destructor calls it. Windows and
 * POSIX have separate implementations with the same interface and the same error causes.
 */
#include "core/db/box_file_lock.h"

#include "core/db/box_value.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef _WIN32
#include "core/db/box_file_lock_win.h"
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zuvo {

namespace {

const QByteArray kLockContent = QByteArrayLiteral("{\"isolated\":false}");

// Purely informative: a missing, unreadable or malformed file is passed over silently, and so is
// one where "isolated" is absent or not a JSON true.
void warnIfIsolated(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isObject() && doc.object().value(QStringLiteral("isolated")).toBool())
        qDebug() << "Box: the lock file" << path
                 << "was written by an isolated store; opening it here as well.";
}

} // namespace

BoxFileLock::~BoxFileLock()
{
    release();
}

#ifdef _WIN32

void BoxFileLock::acquire(const QString &path)
{
    release();
    // Has to run before the next step, which replaces the content it inspects.
    warnIfIsolated(path);
    const win::LockAttempt attempt = win::lockFileExclusively(path.toStdWString(),
        std::string_view(kLockContent.constData(), std::size_t(kLockContent.size())));
    switch (attempt.failure) {
    case win::LockFailure::None:
        break;
    case win::LockFailure::CannotOpen:
        throw BoxError(BoxError::Cause::fileAccess,
            QStringLiteral("Could not open the lock file %1.").arg(path), path);
    case win::LockFailure::CannotWrite:
        throw BoxError(BoxError::Cause::fileAccess,
            QStringLiteral("Could not write the lock file %1.").arg(path), path);
    case win::LockFailure::HeldElsewhere:
        throw BoxError(BoxError::Cause::heldElsewhere,
            QStringLiteral("The box is already open in another process (lock file %1).").arg(path),
            path);
    }
    m_handle = attempt.handle;
    m_path = path;
}

void BoxFileLock::release()
{
    // Makes repeated calls harmless, so the destructor may follow an explicit release().
    if (!m_handle)
        return;
    win::unlockAndDelete(m_handle, m_path.toStdWString());
    m_handle = nullptr;
    m_path.clear();
}

bool BoxFileLock::isHeld() const
{
    return m_handle != nullptr;
}

bool BoxFileLock::isHeldElsewhere(const QString &path)
{
    return win::isFileLockedElsewhere(path.toStdWString());
}

#else

void BoxFileLock::acquire(const QString &path)
{
    release();
    warnIfIsolated(path);
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC matters for the lock: a program started by this process would otherwise inherit
    // the descriptor and could keep the lock alive after it is closed here.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw BoxError(BoxError::Cause::fileAccess,
            QStringLiteral("Could not open the lock file %1: %2.").arg(path, reason), path, reason);
    }
    // The mode above only applies to a new file.
    (void)::fchmod(fd, S_IRUSR | S_IWUSR);
    const ssize_t written = ::write(fd, kLockContent.constData(), size_t(kLockContent.size()));
    if (written != ssize_t(kLockContent.size())) {
        // Only a failed write sets errno; a short one leaves the reason empty. The text is fetched
        // before close(), which may change errno.
        const QString reason
            = written < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
        ::close(fd);
        throw BoxError(BoxError::Cause::fileAccess,
            QStringLiteral("Could not write the lock file %1.").arg(path), path, reason);
    }
    // LOCK_NB makes a conflict fail at once instead of waiting for the holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw BoxError(BoxError::Cause::heldElsewhere,
            QStringLiteral("The box is already open in another process (lock file %1).").arg(path),
            path);
    }
    // Stored last, so an exception above leaves the object reporting that it holds nothing.
    m_fd = fd;
    m_path = path;
}

void BoxFileLock::release()
{
    if (m_fd < 0)
        return;
    // Delete while still holding the lock, so no other opener sees a half-released file.
    ::unlink(QFile::encodeName(m_path).constData());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool BoxFileLock::isHeld() const
{
    return m_fd >= 0;
}

bool BoxFileLock::isHeldElsewhere(const QString &path)
{
    // Opened without O_CREAT, so asking about a box never leaves a lock file behind.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Tests the lock by trying to take it. Only EWOULDBLOCK means that someone holds it; other
    // errors count as not held.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

#endif

} // namespace zuvo
