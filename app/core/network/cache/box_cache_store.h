#pragma once
#include "core/network/cache/cache_store.h"

#include <memory>

namespace zuvo {

class Box;
class BoxStore;

// Answers kept in the lazy box "http_cache" of a box store of their own, in the given folder.
// Box keys are the SHA-256 of the answer's key (box text keys are limited to 255 bytes).
class BoxCacheStore : public CacheStore
{
public:
    static constexpr int kAnswerTypeId = 93;
    static constexpr int kPriorityTypeId = 94;
    static constexpr int kCacheControlTypeId = 95;
    static const QString kBoxName;

    // Opens the box; throws BoxError when it cannot.
    explicit BoxCacheStore(const QString &folder);
    ~BoxCacheStore() override;

    std::optional<CachedAnswer> get(const QString &key) override;
    void set(const CachedAnswer &answer) override;
    void remove(const QString &key) override;
    void removeStale(const QDateTime &now) override;
    void clear() override;
    int size() override;

    static QString boxKeyFor(const QString &key);

private:
    std::unique_ptr<BoxStore> m_store;
    Box *m_box;
};

} // namespace zuvo
