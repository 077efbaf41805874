#include "core/desktop/app_paths.h"

#include "build_config.h"

#include <QDir>
#include <QStandardPaths>

#ifdef _WIN32
#include "core/desktop/app_paths_win.h"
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

} // namespace zuvo
