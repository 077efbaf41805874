#include "core/desktop/app_paths.h"

#include "build_config.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef _WIN32
#include "core/desktop/app_paths_win.h"
#else
#include <sys/stat.h>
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

} // namespace zuvo
