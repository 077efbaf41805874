/*
 * Opens a shared library at run time and looks up one exported symbol in it. Failures come back as
 * a null address with the reason in an output argument, which is left untouched on success.
 */
#include "core/utils/module_loader.h"

#include <QDebug>
#include <QDir>
#include <QLibrary>

namespace zuvo::detail {

QString modulePath(const QString &folder, const char *fileName)
{
    return QDir(folder).filePath(QString::fromUtf8(fileName));
}

void *loadModuleEntry(const QString &path, const char *symbol, const char *what,
    std::optional<QString> &failure)
{
    QLibrary library(path);
    // Resolving all symbols at once makes an unresolved one fail in load rather than at a later
    // call. Preventing the unload keeps the returned address valid.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!library.load()) {
        failure = QString::fromUtf8(what) + QStringLiteral(" could not be loaded: ")
            + library.errorString();
        return nullptr;
    }
    void *entry = reinterpret_cast<void *>(library.resolve(symbol));
    if (!entry)
        failure = QString::fromUtf8(what) + QStringLiteral(" library has no entry point");
    return entry;
}

void reportModuleLoaded(const char *what, const QString &path)
{
    qInfo().noquote() << QString::fromUtf8(what) << "loaded from" << path;
}

} // namespace zuvo::detail
