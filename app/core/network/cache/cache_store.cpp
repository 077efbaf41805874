/*
 * Turns caching headers into the values the cache decides by, and implements the store in memory.
 * parseHttpDate tries three date forms in turn, each read by a DateScanner that moves a position
 * through the text; a form that does not fit gives none and the next one starts afresh.
 * CacheControlRecord::parse breaks a Cache-Control value into flags and an age.
 * CachedAnswer::applyHeaders uses both: it merges new headers into the answer and then derives its
 * fields from the merged set.
 */
#include "core/network/cache/cache_store.h"

#include "core/network/cache/memory_cache_store.h"

#include <QByteArrayView>

#include <cctype>

namespace zuvo {

namespace {

// Reads the text of an HTTP date field from left to right.
class DateScanner
{
public:
    // Holds a view only, so the text must outlive the scanner.
    explicit DateScanner(QByteArrayView text) : m_text(text) { }

    bool atEnd() const { return m_at == m_text.size(); }

    // On a mismatch the position stays where it is, so a caller can also use this to test for an
    // optional character, as asctimeDate does for the padding.
    bool skip(char c)
    {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // The index in names of the word that comes next, matched without regard to case.
    std::optional<int> name(const std::initializer_list<const char *> &names)
    {
        // The whole run of letters is taken before comparing, so "Sunday" does not pass for "Sun".
        // The position moves only when a name matches. The cast is needed because isalpha is
        // undefined for negative char values.
        qsizetype end = m_at;
        while (end < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[end])))
            ++end;
        const QByteArrayView word = m_text.sliced(m_at, end - m_at);
        int index = 0;
        for (const char *candidate : names) {
            if (word.compare(QByteArrayView(candidate), Qt::CaseInsensitive) == 0) {
                m_at = end;
                return index;
            }
            ++index;
        }
        return std::nullopt;
    }

    // A number of fewest to most digits.
    std::optional<int> number(int fewest, int most)
    {
        // Reading stops after the most digits allowed, and what is left fails the caller's next
        // step: number(2, 2) on "123" gives 12 and leaves "3". When too few digits are found,
        // those read stay consumed, so callers give up on the text.
        int value = 0;
        int count = 0;
        while (count < most && m_at < m_text.size()
               && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
            ++count;
        }
        if (count < fewest)
            return std::nullopt;
        return value;
    }

    // Reads hh:mm:ss with exactly two digits each. QTime::isValid refuses 24:00:00 and also a leap
    // second such as 23:59:60.
    std::optional<QTime> time()
    {
        const auto hours = number(2, 2);
        if (!hours || !skip(':'))
            return std::nullopt;
        const auto minutes = number(2, 2);
        if (!minutes || !skip(':'))
            return std::nullopt;
        const auto seconds = number(2, 2);
        if (!seconds || !QTime::isValid(*hours, *minutes, *seconds))
            return std::nullopt;
        return QTime(*hours, *minutes, *seconds);
    }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// Monday comes first because utcDate compares the index plus one with QDate::dayOfWeek, which
// counts from 1 for Monday to 7 for Sunday.
const std::initializer_list<const char *> kDays
        = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
const std::initializer_list<const char *> kLongDays
        = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
// January has index 0, hence the month + 1 in utcDate.
const std::initializer_list<const char *> kMonths
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// A date whose day name names its day of the week, at that time in UTC.
std::optional<QDateTime> utcDate(int dayName, int year, int month, int day, QTime time)
{
    // For "Sun, 06 Nov 1994" the indexes are 6 and 10, which gives QDate(1994, 11, 6); its
    // dayOfWeek is 7 = 6 + 1, so the date stands. With "Mon" the index would be 0, and 7 is not 1,
    // so the result is none.
    const QDate date(year, month + 1, day);
    if (!date.isValid() || date.dayOfWeek() != dayName + 1)
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// "Sun, 06 Nov 1994 08:49:37 GMT" (IMF-fixdate: short day name, spaces, four-digit year) or
// "Sunday, 06-Nov-94 08:49:37 GMT" (RFC 850: long day name, dashes, a two-digit year of the
// twentieth century).
std::optional<QDateTime> dayCommaDate(QByteArrayView text,
        const std::initializer_list<const char *> &dayNames, char separator, int yearDigits)
{
    DateScanner in(text);
    const auto dayName = in.name(dayNames);
    if (!dayName || !in.skip(',') || !in.skip(' '))
        return std::nullopt;
    const auto day = in.number(2, 2);
    if (!day || !in.skip(separator))
        return std::nullopt;
    const auto month = in.name(kMonths);
    if (!month || !in.skip(separator))
        return std::nullopt;
    const auto year = in.number(yearDigits, yearDigits);
    if (!year || !in.skip(' '))
        return std::nullopt;
    const auto time = in.time();
    // The text must end after GMT. No other zone name is taken, which is why the time can be used
    // as UTC without conversion.
    if (!time || !in.skip(' ') || !in.name({ "GMT" }) || !in.atEnd())
        return std::nullopt;
    return utcDate(*dayName, yearDigits == 2 ? 1900 + *year : *year, *month, *day, *time);
}

// "Sun Nov  6 08:49:37 1994": a day below ten is padded with a space (or, leniently, not).
std::optional<QDateTime> asctimeDate(QByteArrayView text)
{
    DateScanner in(text);
    const auto dayName = in.name(kDays);
    if (!dayName || !in.skip(' '))
        return std::nullopt;
    const auto month = in.name(kMonths);
    if (!month || !in.skip(' '))
        return std::nullopt;
    // A second space means a padded day, so exactly one digit follows, as in "Nov  6". Without it
    // one or two digits are read, as in "Nov 16" or "Nov 6".
    const bool padded = in.skip(' ');
    const auto day = in.number(1, padded ? 1 : 2);
    if (!day || !in.skip(' '))
        return std::nullopt;
    const auto time = in.time();
    if (!time || !in.skip(' '))
        return std::nullopt;
    const auto year = in.number(4, 4);
    if (!year || !in.atEnd())
        return std::nullopt;
    return utcDate(*dayName, *year, *month, *day, *time);
}

} // namespace

// Read by hand: the locale's pattern parser took most of the time the cache spends on an answer.
std::optional<QDateTime> parseHttpDate(const QByteArray &value)
{
    // At most one form can match: a short day name with a comma, a long one with a comma, or a
    // short one without. The order therefore affects only how soon a match is found.
    const QByteArray text = value.trimmed();
    if (auto date = dayCommaDate(text, kDays, ' ', 4))
        return date;
    if (auto date = dayCommaDate(text, kLongDays, '-', 2))
        return date;
    return asctimeDate(text);
}

CacheControlRecord CacheControlRecord::parse(const QByteArray &header)
{
    CacheControlRecord record;
    for (const QByteArray &part : header.split(',')) {
        const QByteArray directive = part.trimmed();
        // An empty header splits into one empty part, so the record then keeps its defaults.
        if (directive.isEmpty())
            continue;
        const qsizetype eq = directive.indexOf('=');
        // Names are compared in lower case and spaces around the equals sign are dropped: Max-Age
        // = "60" gives the name max-age and, once unquoted, the value 60.
        const QByteArray name = (eq < 0 ? directive : directive.left(eq)).trimmed().toLower();
        QByteArray value = eq < 0 ? QByteArray() : directive.mid(eq + 1).trimmed();
        // The size check keeps a single quote character, which both starts and ends with a quote,
        // from counting as a quoted value.
        if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        if (name == "max-age") {
            bool ok = false;
            // A value that is no number leaves maxAge as it was, so Expires may still decide. A
            // negative one counts as 0, which is never fresh.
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
        // Fields the new answer does not carry keep their stored values, as a 304 needs.
        // Everything below is therefore read from the merged headers, not from answerHeaders.
        headers.set(name, value);
    }
    cacheControl = CacheControlRecord::parse(headers.valueOr("Cache-Control"));
    date = parseHttpDate(headers.valueOr("Date"));
    // An absent header and an unreadable one differ: the first clears expires, the second sets it
    // to the epoch, which makes the lifetime negative unless max-age decides.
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
    // Returns a copy, so a caller may change the answer without touching the stored one until it
    // calls set.
    return it->second;
}

void MemoryCacheStore::set(const CachedAnswer &answer)
{
    // An answer already held under the key is replaced.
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
