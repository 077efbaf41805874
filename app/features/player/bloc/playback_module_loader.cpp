#include "features/player/bloc/playback_module_loader.h"

#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <stdexcept>

namespace zuvo {

PlaybackModuleLoader &PlaybackModuleLoader::instance()
{
    static PlaybackModuleLoader loader;
    return loader;
}

void PlaybackModuleLoader::setLibraryFolder(const QString &folder)
{
    m_folder = folder;
    // A new place may hold what the old one lacked.
    m_failure.reset();
}

QString PlaybackModuleLoader::libraryPath() const
{
    return QDir(m_folder).filePath(QStringLiteral(ZUVO_PLAYBACK_MODULE_FILE));
}

void PlaybackModuleLoader::install(IPlaybackModule *module)
{
    m_module = module;
    m_failure.reset();
}

IPlaybackModule &PlaybackModuleLoader::module()
{
    if (m_module)
        return *m_module;
    if (m_failure)
        throw std::runtime_error(m_failure->toStdString());
    // Kept loaded for the life of the process, past Qt's unloading at exit too: engines and views
    // made by it may live until exit.
    QLibrary library(libraryPath());
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    IPlaybackModule *module = nullptr;
    if (!library.load()) {
        m_failure = QStringLiteral("the video playback engine could not be loaded: ")
            + library.errorString();
    } else if (auto entry
        = reinterpret_cast<ZuvoPlaybackModuleEntry>(library.resolve(ZUVO_PLAYBACK_MODULE_SYMBOL))) {
        module = entry();
        try {
            module->checkReady();
        } catch (const std::exception &error) {
            module = nullptr;
            m_failure = QString::fromUtf8(error.what());
        }
    } else {
        m_failure = QStringLiteral("the video playback engine library has no entry point");
    }
    if (!module)
        throw std::runtime_error(m_failure->toStdString());
    qInfo().noquote() << "video playback engine loaded from" << libraryPath();
    m_module = module;
    return *m_module;
}

} // namespace zuvo
