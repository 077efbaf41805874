#include "core/desktop/app_paths.h"

#include "build_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include "core/desktop/app_paths_win.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zuvo {

QString applicationSupportDirectory()
{
    const QString overridden = qEnvironmentVariable("ZUVO_APP_SUPPORT_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString suffix = QStringLiteral("/" ZUVO_COMPANY_NAME "/" ZUVO_PRODUCT_NAME);
#ifdef _WIN32
    if (const auto roaming = win::roamingAppDataFolder())
        return QDir::fromNativeSeparators(QString::fromStdWString(*roaming)) + suffix;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + suffix;
}

QString temporaryDirectory()
{
    return QDir::cleanPath(QDir::tempPath());
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
#ifndef _WIN32
    if (::chmod(QFile::encodeName(path).constData(), S_IRWXU) != 0)
        return false;
#endif
    return true;
}

bool makeOwnerOnly(const QString &filePath)
{
#ifdef _WIN32
    Q_UNUSED(filePath);
    return true;
#else
    return ::chmod(QFile::encodeName(filePath).constData(), S_IRUSR | S_IWUSR) == 0;
#endif
}

uint currentUserId()
{
#ifdef _WIN32
    return 0;
#else
    return uint(::geteuid());
#endif
}

PrivateFolder checkPrivateFolder(const QString &path, uint owner)
{
#ifdef _WIN32
    // The user's temporary folder is private already; a link is still not followed.
    Q_UNUSED(owner);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return PrivateFolder::missing;
    return info.isDir() && !info.isSymLink() ? PrivateFolder::own : PrivateFolder::refused;
#else
    // Opened without following a link, then judged by what was opened: the name cannot be
    // swapped between the check and the mode change.
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? PrivateFolder::missing : PrivateFolder::refused;
    struct stat st;
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner
        && ((st.st_mode & 07777) == S_IRWXU || ::fchmod(fd, S_IRWXU) == 0);
    ::close(fd);
    return own ? PrivateFolder::own : PrivateFolder::refused;
#endif
}

bool claimPrivateFolder(const QString &path, uint owner)
{
    const QString folder = QDir::cleanPath(path);
    if (checkPrivateFolder(folder, owner) == PrivateFolder::missing) {
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
            return false;
#ifdef _WIN32
        QDir().mkdir(folder);
#else
        // Made by this call, or by another process claiming it at the same moment: either way
        // it is judged below.
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
#endif
    }
    return checkPrivateFolder(folder, owner) == PrivateFolder::own;
}

} // namespace zuvo
