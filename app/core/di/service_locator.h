#pragma once
// The type-keyed registry that wires the program. Objects are registered under the type the rest
// of the program asks for; requests return shared pointers.
//   singleton      - built before registering; every request returns it;
//   lazy singleton - a builder; the first request builds, later requests return the same object;
//   factory        - a builder; every request builds a new object, owned by the requester.
// Nothing is ever unregistered: registry objects live for the whole process.
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace zuvo {

class ServiceLocatorError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class ServiceLocator
{
public:
    enum class Kind { singleton, lazySingleton, factory };

    // The process-wide registry.
    static ServiceLocator &instance();

    template <typename T> void registerSingleton(std::shared_ptr<T> object)
    {
        if (!object)
            throw ServiceLocatorError("null singleton for " + name<T>());
        Entry entry;
        entry.kind = Kind::singleton;
        entry.instance = std::move(object);
        add<T>(std::move(entry));
    }

    template <typename T> void registerLazySingleton(std::function<std::shared_ptr<T>()> builder)
    {
        Entry entry;
        entry.kind = Kind::lazySingleton;
        entry.builder
            = [builder = std::move(builder)]() -> std::shared_ptr<void> { return builder(); };
        add<T>(std::move(entry));
    }

    template <typename T> void registerFactory(std::function<std::shared_ptr<T>()> builder)
    {
        Entry entry;
        entry.kind = Kind::factory;
        entry.builder
            = [builder = std::move(builder)]() -> std::shared_ptr<void> { return builder(); };
        add<T>(std::move(entry));
    }

    // Throws ServiceLocatorError when T is not registered; a builder's failure passes through.
    template <typename T> std::shared_ptr<T> get()
    {
        return std::static_pointer_cast<T>(resolve(std::type_index(typeid(T)), name<T>()));
    }

    // The registered T, or null when T is not registered; a builder's failure passes through.
    template <typename T> std::shared_ptr<T> find()
    {
        return isRegistered<T>() ? get<T>() : nullptr;
    }

    template <typename T> bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) > 0;
    }

    template <typename T> std::optional<Kind> kindOf() const
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            return std::nullopt;
        return it->second.kind;
    }

    int count() const { return int(m_entries.size()); }

    // Empties the registry. The program never calls it; tests start each case from nothing.
    void reset() { m_entries.clear(); }

private:
    struct Entry
    {
        Kind kind = Kind::singleton;
        std::function<std::shared_ptr<void>()> builder;
        std::shared_ptr<void> instance;
    };

    template <typename T> static std::string name() { return typeid(T).name(); }

    template <typename T> void add(Entry entry)
    {
        const std::type_index key(typeid(T));
        // A second registration of a type is a wiring fault, not a replacement.
        if (m_entries.count(key))
            throw ServiceLocatorError("already registered: " + name<T>());
        m_entries.emplace(key, std::move(entry));
    }

    std::shared_ptr<void> resolve(std::type_index key, const std::string &typeName);

    std::unordered_map<std::type_index, Entry> m_entries;
};

// Shorthand for the process-wide registry.
inline ServiceLocator &sl()
{
    return ServiceLocator::instance();
}

} // namespace zuvo
