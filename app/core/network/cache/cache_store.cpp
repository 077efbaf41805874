#include "core/network/cache/cache_store.h"

#include "core/network/cache/memory_cache_store.h"

#include <QLocale>

namespace zuvo {

namespace {

std::optional<QDateTime> parseHttpDate(const QByteArray &value)
{
    const QString text = QString::fromLatin1(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QStringList formats = {
        QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"),
        QStringLiteral("dddd, dd-MMM-yy hh:mm:ss 'GMT'"),
        QStringLiteral("ddd MMM d hh:mm:ss yyyy"),
    };
    for (const QString &format : formats) {
        QDateTime parsed = QLocale::c().toDateTime(text, format);
        if (parsed.isValid()) {
            parsed.setTimeSpec(Qt::UTC);
            return parsed;
        }
    }
    return std::nullopt;
}

} // namespace

CacheControlRecord CacheControlRecord::parse(const QByteArray &header)
{
    CacheControlRecord record;
    for (const QByteArray &part : header.split(',')) {
        const QByteArray directive = part.trimmed();
        if (directive.isEmpty())
            continue;
        const qsizetype eq = directive.indexOf('=');
        const QByteArray name = (eq < 0 ? directive : directive.left(eq)).trimmed().toLower();
        QByteArray value = eq < 0 ? QByteArray() : directive.mid(eq + 1).trimmed();
        if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        if (name == "max-age") {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            if (ok)
                record.maxAge = qMax<qint64>(0, seconds);
        } else if (name == "no-cache") {
            record.noCache = true;
        } else if (name == "no-store") {
            record.noStore = true;
        } else if (name == "must-revalidate") {
            record.mustRevalidate = true;
        } else if (name == "private") {
            record.isPrivate = true;
        } else if (name == "public") {
            record.isPublic = true;
        } else {
            record.other.append(QString::fromLatin1(directive));
        }
    }
    return record;
}

void CachedAnswer::applyHeaders(const HttpHeaders &answerHeaders)
{
    for (const auto &[name, value] : answerHeaders.entries()) {
        // Hop-by-hop and framing fields of a 304 say nothing about the stored body.
        const QByteArray lowered = name.toLower();
        if (lowered == "content-length" || lowered == "transfer-encoding"
            || lowered == "connection" || lowered == "keep-alive")
            continue;
        headers.set(name, value);
    }
    cacheControl = CacheControlRecord::parse(headers.valueOr("Cache-Control"));
    date = parseHttpDate(headers.valueOr("Date"));
    if (const auto expiresValue = headers.value("Expires")) {
        expires = parseHttpDate(*expiresValue);
        // An invalid date means already expired.
        if (!expires)
            expires = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    } else {
        expires.reset();
    }
    eTag = headers.valueOr("ETag");
    lastModified = headers.valueOr("Last-Modified");
}

std::optional<CachedAnswer> MemoryCacheStore::get(const QString &key)
{
    const auto it = m_answers.find(key);
    if (it == m_answers.end())
        return std::nullopt;
    return it->second;
}

void MemoryCacheStore::set(const CachedAnswer &answer)
{
    m_answers[answer.key] = answer;
}

void MemoryCacheStore::remove(const QString &key)
{
    m_answers.erase(key);
}

void MemoryCacheStore::removeStale(const QDateTime &now)
{
    std::erase_if(m_answers, [&](const auto &entry) { return entry.second.isPastStaleLimit(now); });
}

void MemoryCacheStore::clear()
{
    m_answers.clear();
}

} // namespace zuvo
