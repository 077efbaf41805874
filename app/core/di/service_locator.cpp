/*
 * Turns a request for a type into its shared object, held as an untyped pointer that get() in the
 * header casts back to T. A lazy entry starts with just a builder and gains its object on the
 * first request.
 */
#include "core/di/service_locator.h"

namespace zuvo {

ServiceLocator &ServiceLocator::instance()
{
    static ServiceLocator locator;
    return locator;
}

std::shared_ptr<void> ServiceLocator::resolve(std::type_index key, const std::string &typeName)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        throw ServiceLocatorError("not registered: " + typeName);
    switch (it->second.kind) {
    case Kind::singleton:
        return it->second.instance;
    case Kind::lazySingleton: {
        if (it->second.instance)
            return it->second.instance;
        // The builder may request other types (and so rehash the table): look up again after.
        auto builder = it->second.builder;
        std::shared_ptr<void> built = builder();
        if (!built)
            throw ServiceLocatorError("builder returned nothing for " + typeName);
        // If a nested request already stored an object for this type, that one wins and the one
        // built here is dropped, so requesters keep sharing one object.
        auto again = m_entries.find(key);
        if (!again->second.instance)
            again->second.instance = built;
        return again->second.instance;
    }
    case Kind::factory: {
        auto builder = it->second.builder;
        std::shared_ptr<void> built = builder();
        if (!built)
            throw ServiceLocatorError("builder returned nothing for " + typeName);
        return built;
    }
    }
    // Reached just for a kind outside the enumerators.
    return {};
}

} // namespace zuvo
