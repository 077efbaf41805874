/*
 * Keeps at most one Qt base translator installed and swaps it when the interface language changes.
 * The current one is remembered in a function-local static, so asking again for the installed
 * language returns before touching the disk.
 */
#include "l10n/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace zuvo {

namespace {

struct ToolkitTranslation
{
    QString language;
    // Guarded, because the application is the translator's parent and deletes it with its other
    // children.
    QPointer<QTranslator> translator;
};

ToolkitTranslation &installedToolkitTranslation()
{
    static ToolkitTranslation installed;
    return installed;
}

} // namespace

bool useToolkitTranslations(const QString &languageCode)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    ToolkitTranslation &installed = installedToolkitTranslation();
    if (installed.translator && installed.language == languageCode)
        return true;
    // Where Qt was installed (Debian's package), else beside the executable (a deployed copy).
    const QStringList folders { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations") };
    auto *next = new QTranslator(app);
    bool found = false;
    for (const QString &folder : folders) {
        if (next->load(QStringLiteral("qtbase_") + languageCode, folder)) {
            found = true;
            break;
        }
    }
    // The old translator goes even when no new one was found. Its pointer then stays null, so a
    // later call for the same language searches again.
    if (installed.translator) {
        QCoreApplication::removeTranslator(installed.translator);
        delete installed.translator;
    }
    installed.language = languageCode;
    if (!found) {
        delete next;
        return false;
    }
    QCoreApplication::installTranslator(next);
    installed.translator = next;
    return true;
}

} // namespace zuvo
