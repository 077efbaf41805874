#pragma once
#include "core/network/cache/cache_options.h"
#include "core/network/http_types.h"

#include <QDateTime>
#include <QMetaType>
#include <QStringList>
#include <optional>

namespace zuvo {

// The caching directives of a stored answer.
struct CacheControlRecord
{
    std::optional<qint64> maxAge;
    bool noCache = false;
    bool noStore = false;
    bool mustRevalidate = false;
    bool isPrivate = false;
    bool isPublic = false;
    // Directives not interpreted here, kept as sent.
    QStringList other;

    static CacheControlRecord parse(const QByteArray &header);
    bool operator==(const CacheControlRecord &) const = default;
};

// An HTTP date field in any of its three forms (IMF-fixdate, RFC 850, asctime), in UTC; none when
// it is not one of them or its day name is not its date's.
std::optional<QDateTime> parseHttpDate(const QByteArray &value);

struct CachedAnswer
{
    // The complete request address including its query.
    QString key;
    int statusCode = 0;
    QByteArray reasonPhrase;
    HttpHeaders headers;
    QByteArray content;
    CacheControlRecord cacheControl;
    std::optional<QDateTime> date;
    std::optional<QDateTime> expires;
    QByteArray eTag;
    QByteArray lastModified;
    QDateTime requestDate;
    QDateTime responseDate;
    // After this the answer is never served; none: no limit.
    std::optional<QDateTime> maxStaleDate;
    CachePriority priority = CachePriority::normal;

    bool isPastStaleLimit(const QDateTime &now) const { return maxStaleDate && *maxStaleDate < now; }
    // Refreshes the headers-derived fields from an answer's headers (also a 304's).
    void applyHeaders(const HttpHeaders &answerHeaders);
};

// Synchronous store of answers by key.
class CacheStore
{
public:
    virtual ~CacheStore() = default;
    virtual std::optional<CachedAnswer> get(const QString &key) = 0;
    virtual void set(const CachedAnswer &answer) = 0;
    virtual void remove(const QString &key) = 0;
    // Removes every answer whose stale limit lies before now; answers without one remain.
    virtual void removeStale(const QDateTime &now) = 0;
    // Empties the store: answers are not tied to the user who fetched them.
    virtual void clear() = 0;
    virtual int size() = 0;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::CacheControlRecord)
Q_DECLARE_METATYPE(zuvo::CachedAnswer)
Q_DECLARE_METATYPE(zuvo::CachePriority)
