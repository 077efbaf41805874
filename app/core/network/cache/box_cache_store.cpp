/*
 * Stores HTTP answers in a box, turning each CachedAnswer into a binary record and back. The
 * constructor registers the three adapters before it opens the box, since records are read and
 * written through them; an answer's record holds a cache-control record and a priority, which go
 * through adapters of their own. Callers use plain keys: get, set and remove hash them to box
 * keys, and get compares the key kept in the record before it hands an answer out. The two halves
 * of an adapter share field numbers and must change together.
 */
#include "core/network/cache/box_cache_store.h"

#include "core/db/box_binary.h"
#include "core/db/box_store.h"
#include "core/db/type_adapter.h"

#include <QCryptographicHash>

namespace zuvo {

const QString BoxCacheStore::kBoxName = QStringLiteral("http_cache");

namespace {

// None becomes an invalid QVariant, which readOptionalDate turns back into none, so an absent date
// does not return as a real one.
QVariant optionalDate(const std::optional<QDateTime> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<QDateTime> readOptionalDate(const QVariant &value)
{
    // Covers both a field the record does not have and one that was written without a value.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toDateTime();
}

QVariant optionalInt(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Records are written as a field count and (index, value) pairs, so fields can be added later
// without breaking stored answers.
class FieldWriter
{
public:
    // The count goes first because readFields takes it as the number of pairs that follow. It must
    // equal the number of field() calls made afterwards, or reading stops early or runs on into
    // foreign bytes. It is one byte, so a record has at most 255 fields.
    explicit FieldWriter(BinaryWriter &writer, int count) : m_writer(writer)
    {
        m_writer.writeByte(quint8(count));
    }
    void field(int index, const QVariant &value)
    {
        m_writer.writeByte(quint8(index));
        m_writer.write(value);
    }

private:
    BinaryWriter &m_writer;
};

// Reads the count byte and then that many pairs, in whatever order they come. A field the record
// lacks is simply not in the hash: value() then gives an invalid QVariant, which converts to an
// empty or zero value. A field number the adapter does not ask for is read past and ignored.
QHash<int, QVariant> readFields(BinaryReader &reader)
{
    QHash<int, QVariant> fields;
    const int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        // Read in a statement of its own: as two arguments of one insert call the reads could
        // happen in either order, and the index byte must be taken first.
        const int index = reader.readByte();
        fields.insert(index, reader.read());
    }
    return fields;
}

class PriorityAdapter : public TypeAdapter
{
public:
    int typeId() const override { return BoxCacheStore::kPriorityTypeId; }
    QMetaType valueType() const override { return QMetaType::fromType<CachePriority>(); }
    QVariant read(BinaryReader &reader) const override
    {
        // Byte 0 is low and 2 is high; 1 and every other number read as normal, so an unexpected
        // byte cannot give a value outside the enum.
        switch (reader.readByte()) {
        case 0:
            return QVariant::fromValue(CachePriority::low);
        case 2:
            return QVariant::fromValue(CachePriority::high);
        default:
            return QVariant::fromValue(CachePriority::normal);
        }
    }
    void write(BinaryWriter &writer, const QVariant &value) const override
    {
        // The enum's order is the stored form: low 0, normal 1, high 2. Reordering CachePriority
        // would change the meaning of records already written.
        writer.writeByte(quint8(static_cast<int>(value.value<CachePriority>())));
    }
};

class CacheControlAdapter : public TypeAdapter
{
public:
    int typeId() const override { return BoxCacheStore::kCacheControlTypeId; }
    QMetaType valueType() const override { return QMetaType::fromType<CacheControlRecord>(); }
    QVariant read(BinaryReader &reader) const override
    {
        const QHash<int, QVariant> f = readFields(reader);
        CacheControlRecord record;
        if (f.value(0).isValid() && !f.value(0).isNull())
            record.maxAge = f.value(0).toLongLong();
        record.noCache = f.value(1).toBool();
        record.noStore = f.value(2).toBool();
        record.mustRevalidate = f.value(3).toBool();
        record.isPrivate = f.value(4).toBool();
        record.isPublic = f.value(5).toBool();
        record.other = f.value(6).toStringList();
        return QVariant::fromValue(record);
    }
    void write(BinaryWriter &writer, const QVariant &value) const override
    {
        const CacheControlRecord record = value.value<CacheControlRecord>();
        // Seven fields, numbered 0 to 6. A further one needs a higher count and a number not used
        // before, so that existing records keep their meaning.
        FieldWriter w(writer, 7);
        w.field(0, optionalInt(record.maxAge));
        w.field(1, record.noCache);
        w.field(2, record.noStore);
        w.field(3, record.mustRevalidate);
        w.field(4, record.isPrivate);
        w.field(5, record.isPublic);
        w.field(6, record.other);
    }
};

class AnswerAdapter : public TypeAdapter
{
public:
    int typeId() const override { return BoxCacheStore::kAnswerTypeId; }
    QMetaType valueType() const override { return QMetaType::fromType<CachedAnswer>(); }
    QVariant read(BinaryReader &reader) const override
    {
        const QHash<int, QVariant> f = readFields(reader);
        CachedAnswer answer;
        answer.key = f.value(0).toString();
        answer.statusCode = f.value(1).toInt();
        answer.reasonPhrase = f.value(2).toString().toUtf8();
        // Headers lie in one flat list: name, value, name, value. Each step needs a full pair, so
        // a list of 5 texts gives 2 headers and the fifth is dropped.
        const QStringList flat = f.value(3).toStringList();
        for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
            answer.headers.add(flat.at(i).toLatin1(), flat.at(i + 1).toLatin1());
        answer.content = f.value(4).toByteArray();
        answer.cacheControl = f.value(5).value<CacheControlRecord>();
        answer.date = readOptionalDate(f.value(6));
        answer.expires = readOptionalDate(f.value(7));
        answer.eTag = f.value(8).toString().toLatin1();
        answer.lastModified = f.value(9).toString().toLatin1();
        answer.requestDate = f.value(10).toDateTime();
        answer.responseDate = f.value(11).toDateTime();
        answer.maxStaleDate = readOptionalDate(f.value(12));
        answer.priority = f.value(13).value<CachePriority>();
        return QVariant::fromValue(answer);
    }
    void write(BinaryWriter &writer, const QVariant &value) const override
    {
        const CachedAnswer answer = value.value<CachedAnswer>();
        QStringList flat;
        for (const auto &[name, headerValue] : answer.headers.entries())
            flat << QString::fromLatin1(name) << QString::fromLatin1(headerValue);
        // Fourteen fields, 0 to 13, under the numbers that read() looks up. Header bytes travel as
        // Latin-1 text, which maps each byte to one character and back without loss.
        FieldWriter w(writer, 14);
        w.field(0, answer.key);
        w.field(1, answer.statusCode);
        w.field(2, QString::fromUtf8(answer.reasonPhrase));
        w.field(3, flat);
        w.field(4, answer.content);
        w.field(5, QVariant::fromValue(answer.cacheControl));
        w.field(6, optionalDate(answer.date));
        w.field(7, optionalDate(answer.expires));
        w.field(8, QString::fromLatin1(answer.eTag));
        w.field(9, QString::fromLatin1(answer.lastModified));
        w.field(10, answer.requestDate);
        w.field(11, answer.responseDate);
        w.field(12, optionalDate(answer.maxStaleDate));
        w.field(13, QVariant::fromValue(answer.priority));
    }
};

} // namespace

BoxCacheStore::BoxCacheStore(const QString &folder) : m_store(std::make_unique<BoxStore>(folder))
{
    m_store->registerAdapter(std::make_shared<AnswerAdapter>());
    m_store->registerAdapter(std::make_shared<PriorityAdapter>());
    m_store->registerAdapter(std::make_shared<CacheControlAdapter>());
    m_box = &m_store->openBox(kBoxName, QMetaType::fromType<CachedAnswer>(), true);
}

// Defined here because the header only forward-declares BoxStore, and the unique_ptr needs the
// complete type to delete it.
BoxCacheStore::~BoxCacheStore() = default;

// The digest gives 64 hexadecimal characters however long the address is.
QString BoxCacheStore::boxKeyFor(const QString &key)
{
    return QString::fromLatin1(
            QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<CachedAnswer> BoxCacheStore::get(const QString &key)
{
    const QVariant value = m_box->get(boxKeyFor(key));
    // Anything that is not an answer, an invalid value included, counts as a miss.
    if (!value.canConvert<CachedAnswer>())
        return std::nullopt;
    CachedAnswer answer = value.value<CachedAnswer>();
    // A different address with the same digest is not this answer.
    if (answer.key != key)
        return std::nullopt;
    return answer;
}

void BoxCacheStore::set(const CachedAnswer &answer)
{
    m_box->put(boxKeyFor(answer.key), QVariant::fromValue(answer));
}

void BoxCacheStore::remove(const QString &key)
{
    m_box->deleteKey(boxKeyFor(key));
}

void BoxCacheStore::removeStale(const QDateTime &now)
{
    // Keys are collected first and deleted in one call, so the box does not change while its keys
    // are walked. Each answer has to be fetched to see its limit.
    QList<BoxKey> marked;
    for (const BoxKey &boxKey : m_box->keys()) {
        const QVariant value = m_box->get(boxKey);
        if (value.canConvert<CachedAnswer>() && value.value<CachedAnswer>().isPastStaleLimit(now))
            marked.append(boxKey);
    }
    if (!marked.isEmpty())
        m_box->deleteAll(marked);
}

void BoxCacheStore::clear()
{
    m_box->clear();
}

int BoxCacheStore::size()
{
    return m_box->length();
}

} // namespace zuvo
