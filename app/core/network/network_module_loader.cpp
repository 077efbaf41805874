#include "core/network/network_module.h"

#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <stdexcept>

namespace zuvo {

NetworkModuleLoader &NetworkModuleLoader::instance()
{
    static NetworkModuleLoader loader;
    return loader;
}

void NetworkModuleLoader::setLibraryFolder(const QString &folder)
{
    m_folder = folder;
    // A new place may hold what the old one lacked.
    m_failure.reset();
}

QString NetworkModuleLoader::libraryPath() const
{
    return m_folder.isEmpty() ? QString()
                              : QDir(m_folder).filePath(QStringLiteral(ZUVO_NETWORK_MODULE_FILE));
}

void NetworkModuleLoader::install(INetworkModule *module)
{
    m_module = module;
    m_failure.reset();
}

INetworkModule &NetworkModuleLoader::module()
{
    if (m_module)
        return *m_module;
    if (m_failure)
        throw std::runtime_error(m_failure->toStdString());
    // Kept loaded for the life of the process, past Qt's unloading at exit too: replies and
    // sockets made by it may live until exit.
    QLibrary library(libraryPath());
    library.setLoadHints(QLibrary::PreventUnloadHint);
    ZuvoNetworkModuleEntry entry = nullptr;
    if (m_folder.isEmpty())
        m_failure = QStringLiteral("the network module was not found: no folder is set");
    else if (!library.load())
        m_failure = QStringLiteral("the network module could not be loaded: ")
            + library.errorString();
    else if (!(entry = reinterpret_cast<ZuvoNetworkModuleEntry>(
                   library.resolve(ZUVO_NETWORK_MODULE_SYMBOL))))
        m_failure = QStringLiteral("the network module has no entry point");
    if (!entry)
        throw std::runtime_error(m_failure->toStdString());
    m_module = entry();
    return *m_module;
}

} // namespace zuvo
