/*
 * Keeps answers in a map by their key for as long as the object lives; nothing is written out and
 * the number of answers is not limited.
 */
#pragma once
#include "core/network/cache/cache_store.h"

#include <map>

namespace zuvo {

// A throw-away store in memory.
class MemoryCacheStore : public CacheStore
{
public:
    std::optional<CachedAnswer> get(const QString &key) override;
    void set(const CachedAnswer &answer) override;
    void remove(const QString &key) override;
    void removeStale(const QDateTime &now) override;
    void clear() override;
    int size() override { return int(m_answers.size()); }

private:
    std::map<QString, CachedAnswer> m_answers;
};

} // namespace zuvo
