#pragma once
// Loads a library of our own once, when first needed, and keeps the module its one exported entry
// hands out. The library stays loaded for the life of the process, past Qt's unloading at exit
// too: objects made by it may live until exit.
#include <QString>
#include <optional>
#include <stdexcept>

namespace zuvo {

namespace detail {
QString modulePath(const QString &folder, const char *fileName);
// The entry's address, or null with the reason in `failure`; `what` names the library there.
void *loadModuleEntry(const QString &path, const char *symbol, const char *what,
    std::optional<QString> &failure);
void reportModuleLoaded(const char *what, const QString &path);
} // namespace detail

// `Loader` derives from this and names its library in its constructor; there is one per process.
template <typename Loader, typename Module> class ModuleLoader
{
public:
    static Loader &instance()
    {
        static Loader loader;
        return loader;
    }

    // The folder holding the library (the application's data folder).
    void setLibraryFolder(const QString &folder)
    {
        m_folder = folder;
        // A new place may hold what the old one lacked.
        m_failure.reset();
    }
    QString libraryPath() const { return detail::modulePath(m_folder, m_fileName); }
    // Programs that link the library hand its module in (null forgets the loaded one and any
    // failure).
    void install(Module *module)
    {
        m_module = module;
        m_failure.reset();
    }

    // Loads the library; throws with the reason when it fails, and again on every later call.
    Module &module()
    {
        if (m_module)
            return *m_module;
        if (!m_failure) {
            using Entry = Module *(*)();
            const QString path = libraryPath();
            if (auto entry = reinterpret_cast<Entry>(
                    detail::loadModuleEntry(path, m_symbol, m_what, m_failure))) {
                Module *loaded = entry();
                try {
                    prove(*loaded);
                    m_module = loaded;
                    detail::reportModuleLoaded(m_what, path);
                } catch (const std::exception &error) {
                    m_failure = QString::fromUtf8(error.what());
                }
            }
        }
        if (!m_module)
            throw std::runtime_error(m_failure->toStdString());
        return *m_module;
    }
    bool isLoaded() const { return m_module != nullptr; }

protected:
    // `what` names the library in messages ("the network module").
    ModuleLoader(const char *fileName, const char *symbol, const char *what)
        : m_fileName(fileName)
        , m_symbol(symbol)
        , m_what(what)
    {
    }
    virtual ~ModuleLoader() = default;
    // Proves the loaded module works in this process; throws with the reason otherwise.
    virtual void prove(Module &) { }

private:
    const char *m_fileName;
    const char *m_symbol;
    const char *m_what;
    QString m_folder;
    Module *m_module = nullptr;
    std::optional<QString> m_failure;
};

} // namespace zuvo
