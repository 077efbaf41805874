#pragma once
// The platform services the application reaches the operating system through (device
// information, file dialog, secure storage, package information, folder paths, share, URL
// launcher, display wake lock). They are installed once before the entry point runs; code asks
// this holder for them, so tests install fakes in their place.
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zuvo {

class PlatformServiceMissing : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class PlatformServices
{
public:
    static PlatformServices &instance();

    // Every request returns this object. A later install replaces the earlier one.
    template <typename T> void install(std::shared_ptr<T> object)
    {
        m_builders[std::type_index(typeid(T))]
            = [object]() -> std::shared_ptr<void> { return object; };
    }

    // Every request builds a new object: for services whose configuration is read when built.
    template <typename T> void installFactory(std::function<std::shared_ptr<T>()> builder)
    {
        m_builders[std::type_index(typeid(T))]
            = [builder = std::move(builder)]() -> std::shared_ptr<void> { return builder(); };
    }

    // Throws PlatformServiceMissing when nothing is installed for T.
    template <typename T> std::shared_ptr<T> get() const
    {
        const auto it = m_builders.find(std::type_index(typeid(T)));
        if (it == m_builders.end()) {
            // Appended rather than added: GCC 12 reads operator+ on a literal-built string as an
            // out-of-bounds access (-Warray-bounds) once precompiled headers inline it.
            std::string message = "no platform service installed for ";
            message.append(typeid(T).name());
            throw PlatformServiceMissing(message);
        }
        return std::static_pointer_cast<T>(it->second());
    }

    template <typename T> bool has() const
    {
        return m_builders.count(std::type_index(typeid(T))) > 0;
    }

private:
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>> m_builders;
};

// Shorthand for the process-wide holder.
template <typename T> std::shared_ptr<T> platformService()
{
    return PlatformServices::instance().get<T>();
}

struct PlatformServiceRegistration
{
    QString name;
    std::function<void(PlatformServices &)> install;
};

// Runs every registration in order, each in its own guard: a failing one prints one line naming
// it and its error, and the rest still run. Returns the names of the failed ones.
QStringList runPlatformServiceRegistrations(
    const std::vector<PlatformServiceRegistration> &registrations, PlatformServices &services);

} // namespace zuvo
