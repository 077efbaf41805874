#pragma once
#include <chrono>
#include <memory>
#include <optional>

namespace zuvo {

class CacheStore;

enum class CachePolicy {
    // Fresh stored answers are served; otherwise ask, revalidating with stored validators.
    standard,
    // Always ask; store when the caching headers allow it.
    alwaysFetch,
    // Always ask; store every successful answer.
    alwaysFetchAndStore,
    // Always ask; never store.
    noStore,
};

enum class CachePriority { low, normal, high };

struct CacheOptions
{
    CachePolicy policy = CachePolicy::standard;
    // How long after storing an answer may still be served on a network failure; none = always.
    std::optional<std::chrono::seconds> maxStale;
    std::shared_ptr<CacheStore> store;
    bool serveOnNetworkFailure = true;
    CachePriority priority = CachePriority::normal;
    // Only GET answers are stored.
    bool allowPostMethod = false;

    CacheOptions copyWith(std::optional<CachePolicy> newPolicy,
                          std::optional<std::chrono::seconds> newMaxStale = std::nullopt) const
    {
        CacheOptions copy = *this;
        if (newPolicy)
            copy.policy = *newPolicy;
        if (newMaxStale)
            copy.maxStale = newMaxStale;
        return copy;
    }
};

} // namespace zuvo
