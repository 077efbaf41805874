/*
 * Turns dynamically typed values into little-endian bytes and back. On the way out, write() picks
 * a branch by the value's meta type and appends a type id followed by a payload; containers call
 * it again for their items, and a value that matches no built-in branch goes to a registry
 * adapter. On the way in, read() takes the type id and readValueOfType() picks the matching
 * payload reader, while one shared position moves past the consumed bytes. Field order, widths and
 * count prefixes must agree on both sides, so changing a write method means changing its read
 * counterpart too.
 */
#include "core/db/box_binary.h"

#include "core/db/type_adapter.h"

#include <QDebug>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace zuvo {

namespace {

// Deeper nesting than any real value has; stops a crafted file from exhausting the stack.
constexpr int kMaxDepth = 256;
// Up to 9007199254740991 each integer has a double of its own. Beyond that neighbours merge: 2^53
// + 1 would be stored as 2^53.
constexpr qint64 kMaxSafeInteger = (qint64(1) << 53) - 1;

const QString kNotEnoughBytes = QStringLiteral("Not enough bytes available.");

QString decodeUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next chunk. ConvertInitialBom keeps a leading U+FEFF as a character, so text that
    // starts with one survives a round trip.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion runs when the decoder's result becomes a QString, so hasError() says
    // something only after this line.
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw BoxError(QStringLiteral("Invalid UTF-8 text."));
    return text;
}

// Same kind and same value: QVariant's own == converts, so 1, 1.0 and "1" would count as one key.
bool sameBoxValue(const QVariant &a, const QVariant &b)
{
    // This check comes first because the final == may convert between kinds. It also lets the
    // branches below test the type of `a` alone.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        // Passing both end iterators makes lists of different length unequal without reading past
        // the shorter one. Items are compared in order and recursively, so the kind rule also
        // holds inside nested containers.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameBoxValue);
    }
    if (a.metaType() == QMetaType::fromType<BoxMap>()) {
        const auto x = a.value<BoxMap>();
        const auto y = b.value<BoxMap>();
        // Entries are compared by position: two maps with the same pairs in a different order
        // count as different.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto &p, const auto &q) {
            return sameBoxValue(p.first, q.first) && sameBoxValue(p.second, q.second);
        });
    }
    if (a.metaType() == QMetaType::fromType<BoxSet>()) {
        // Sets are compared in stored order as well, so {1, 2} and {2, 1} are two distinct keys.
        const QVariantList x = a.value<BoxSet>().items;
        const QVariantList y = b.value<BoxSet>().items;
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameBoxValue);
    }
    return a == b;
}

} // namespace

// ---- writer ----

void BinaryWriter::writeByte(quint8 value)
{
    m_bytes.append(char(value));
}

void BinaryWriter::writeUint16(quint16 value)
{
    char buf[2];
    qToLittleEndian(value, buf);
    m_bytes.append(buf, 2);
}

void BinaryWriter::writeUint32(quint32 value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    m_bytes.append(buf, 4);
}

// Integers share the eight-byte layout of doubles, and only the type id in front tells them apart.
// A value outside the exact range is logged and still written, rounded to the nearest double.
void BinaryWriter::writeInt(qint64 value)
{
    if (value > kMaxSafeInteger || value < -kMaxSafeInteger)
        qDebug() << "Box: the integer" << value
                 << "is beyond 2^53 - 1 and is stored with reduced precision.";
    writeDouble(double(value));
}

void BinaryWriter::writeDouble(double value)
{
    quint64 bits;
    // Copying the bit pattern into an integer lets the byte order be fixed without changing the
    // value, so -0.0 and infinities are kept.
    std::memcpy(&bits, &value, sizeof bits);
    char buf[8];
    qToLittleEndian(bits, buf);
    m_bytes.append(buf, 8);
}

void BinaryWriter::writeBool(bool value)
{
    writeByte(value ? 1 : 0);
}

void BinaryWriter::writeString(const QString &value)
{
    // The prefix counts UTF-8 bytes, not characters, so the conversion has to come first: "é"
    // gives the count 2 followed by C3 A9.
    const QByteArray utf8 = value.toUtf8();
    writeUint32(quint32(utf8.size()));
    m_bytes.append(utf8);
}

void BinaryWriter::writeByteList(const QByteArray &bytes)
{
    writeUint32(quint32(bytes.size()));
    m_bytes.append(bytes);
}

// Typed lists carry no type id per item. Three integers take 4 + 3 * 8 = 28 bytes, and
// readIntList() relies on that fixed width to check the count.
void BinaryWriter::writeIntList(const QList<qint64> &list)
{
    writeUint32(quint32(list.size()));
    for (qint64 v : list)
        writeInt(v);
}

void BinaryWriter::writeDoubleList(const QList<double> &list)
{
    writeUint32(quint32(list.size()));
    for (double v : list)
        writeDouble(v);
}

void BinaryWriter::writeBoolList(const QList<bool> &list)
{
    writeUint32(quint32(list.size()));
    for (bool v : list)
        writeBool(v);
}

void BinaryWriter::writeStringList(const QStringList &list)
{
    writeUint32(quint32(list.size()));
    for (const QString &v : list)
        writeString(v);
}

void BinaryWriter::writeList(const QVariantList &list)
{
    writeUint32(quint32(list.size()));
    // Items may differ in kind, so each one carries its own type id. The list [1, true] takes 4
    // bytes for the count, 9 for the integer and 2 for the bool.
    for (const QVariant &v : list)
        write(v);
}

void BinaryWriter::writeMap(const BoxMap &map)
{
    // The count is the number of pairs, not of values. Each key is directly followed by its value,
    // and readMap() depends on that alternation.
    writeUint32(quint32(map.size()));
    for (const auto &[key, value] : map) {
        write(key);
        write(value);
    }
}

// Keys use a layout of their own, led by a kind byte instead of a type id. An integer key is 0 and
// a u32, five bytes in all; the text key "ab" becomes 01 02 61 62.
void BinaryWriter::writeKey(const BoxKey &key)
{
    if (key.isInt()) {
        writeByte(0);
        writeUint32(key.intKey());
        return;
    }
    const QByteArray utf8 = key.textKey().toUtf8();
    // The length has to fit in one byte. Checking before anything is appended means a refused key
    // adds nothing to the buffer.
    if (utf8.size() > 255)
        throw BoxError(QStringLiteral("Text keys can be at most 255 UTF-8 bytes long; this one has "
                                      "%1.")
                           .arg(utf8.size()));
    writeByte(1);
    writeByte(quint8(utf8.size()));
    m_bytes.append(utf8);
}

void BinaryWriter::writeTypeId(int storedTypeId)
{
    if (storedTypeId < 0 || storedTypeId > 65535)
        throw BoxError(QStringLiteral("Type id %1 cannot be stored.").arg(storedTypeId));
    // The escape value itself must take the long form, or a reader would treat the two bytes after
    // it as an id. So 200 is the single byte C8, 21 becomes 15 15 00, and 300 becomes 15 2C 01.
    if (storedTypeId <= 255 && storedTypeId != BoxTypeId::Escape) {
        writeByte(quint8(storedTypeId));
    } else {
        writeByte(BoxTypeId::Escape);
        writeUint16(quint16(storedTypeId));
    }
}

// Built-in kinds are tested before the registry, so an adapter is consulted only for a type that
// none of the branches matches. Several C++ types share one stored kind and come back as the
// reader's type for it: an int returns as qint64, a float as double.
void BinaryWriter::write(const QVariant &value)
{
    const QMetaType type = value.metaType();
    const int id = type.id();
    if (!value.isValid() || id == QMetaType::Nullptr) {
        writeByte(BoxTypeId::Null);
    } else if (isBoxIntegerType(id)) {
        writeByte(BoxTypeId::Integer);
        if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
            const qulonglong u = value.toULongLong();
            // Clamping keeps a large unsigned value from wrapping to a negative one. 2^64 - 1
            // becomes 2^63 - 1, is stored as the double 2^63, and readInt() saturates it to 2^63 -
            // 1 again.
            writeInt(u > qulonglong(std::numeric_limits<qint64>::max())
                    ? std::numeric_limits<qint64>::max()
                    : qint64(u));
        } else {
            writeInt(value.toLongLong());
        }
    } else if (id == QMetaType::Double || id == QMetaType::Float) {
        writeByte(BoxTypeId::Real);
        writeDouble(value.toDouble());
    } else if (id == QMetaType::Bool) {
        writeByte(BoxTypeId::Bool);
        writeBool(value.toBool());
    } else if (id == QMetaType::QString) {
        writeByte(BoxTypeId::Text);
        writeString(value.toString());
    } else if (type == QMetaType::fromType<BoxReferenceList>()) {
        const auto refs = value.value<BoxReferenceList>();
        writeByte(BoxTypeId::ReferenceList);
        // The count goes before the box name although the keys come after it; the reader expects
        // this order.
        writeUint32(quint32(refs.keys.size()));
        const QByteArray name = refs.boxName.toLatin1();
        if (name.size() > 255)
            throw BoxError(QStringLiteral("Box names can be at most 255 characters long."));
        writeByte(quint8(name.size()));
        m_bytes.append(name);
        for (const BoxKey &key : refs.keys)
            writeKey(key);
    } else if (id == QMetaType::QByteArray) {
        writeByte(BoxTypeId::ByteList);
        writeByteList(value.toByteArray());
    } else if (type == QMetaType::fromType<QList<qint64>>()) {
        writeByte(BoxTypeId::IntegerList);
        writeIntList(value.value<QList<qint64>>());
    } else if (type == QMetaType::fromType<QList<int>>()) {
        writeByte(BoxTypeId::IntegerList);
        const auto ints = value.value<QList<int>>();
        // Widened so that both integer list types share one layout. Such a list is read back as
        // QList<qint64>.
        writeIntList(QList<qint64>(ints.begin(), ints.end()));
    } else if (type == QMetaType::fromType<QList<double>>()) {
        writeByte(BoxTypeId::RealList);
        writeDoubleList(value.value<QList<double>>());
    } else if (type == QMetaType::fromType<QList<bool>>()) {
        writeByte(BoxTypeId::BoolList);
        writeBoolList(value.value<QList<bool>>());
    } else if (id == QMetaType::QStringList) {
        writeByte(BoxTypeId::TextList);
        writeStringList(value.toStringList());
    } else if (id == QMetaType::QVariantList) {
        writeByte(BoxTypeId::List);
        writeList(value.toList());
    } else if (type == QMetaType::fromType<QSet<qint64>>()) {
        writeByte(BoxTypeId::IntegerSet);
        const auto set = value.value<QSet<qint64>>();
        // QSet has no defined iteration order, so equal sets may produce different bytes.
        writeIntList(QList<qint64>(set.begin(), set.end()));
    } else if (type == QMetaType::fromType<QSet<double>>()) {
        writeByte(BoxTypeId::RealSet);
        const auto set = value.value<QSet<double>>();
        writeDoubleList(QList<double>(set.begin(), set.end()));
    } else if (type == QMetaType::fromType<QSet<QString>>()) {
        writeByte(BoxTypeId::TextSet);
        const auto set = value.value<QSet<QString>>();
        writeStringList(QStringList(set.begin(), set.end()));
    } else if (type == QMetaType::fromType<BoxSet>()) {
        writeByte(BoxTypeId::Set);
        writeList(value.value<BoxSet>().items);
    } else if (type == QMetaType::fromType<BoxMap>()) {
        writeByte(BoxTypeId::Map);
        writeMap(value.value<BoxMap>());
    } else if (id == QMetaType::QVariantMap) {
        BoxMap map;
        const QVariantMap source = value.toMap();
        // String keys become text values and the result is stored as a general map, so it is read
        // back as a BoxMap and not as a QVariantMap.
        for (auto it = source.begin(); it != source.end(); ++it)
            map.append({ QVariant(it.key()), it.value() });
        writeByte(BoxTypeId::Map);
        writeMap(map);
    } else if (id == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        writeByte(BoxTypeId::DateTime);
        // The instant is stored as UTC milliseconds, and the flag only records whether the value
        // was in UTC. A value with another offset or time zone keeps its instant but is read back
        // in local time.
        writeInt(dt.toMSecsSinceEpoch());
        writeBool(dt.timeSpec() == Qt::UTC);
    } else if (type == QMetaType::fromType<BoxBigInt>()) {
        const QByteArray text = value.value<BoxBigInt>().decimal.toLatin1();
        if (text.size() > 255)
            throw BoxError(QStringLiteral("Big integers can have at most 255 characters."));
        writeByte(BoxTypeId::BigInt);
        writeByte(quint8(text.size()));
        m_bytes.append(text);
    } else if (type == QMetaType::fromType<BoxDuration>()) {
        writeByte(BoxTypeId::Duration);
        writeInt(value.value<BoxDuration>().milliseconds);
    } else {
        const auto adapter = m_registry ? m_registry->adapterForValue(value) : nullptr;
        if (!adapter)
            throw BoxError(QStringLiteral("Cannot write, unknown type: %1. Did you forget to "
                                          "register an adapter?")
                               .arg(QString::fromLatin1(type.name())));
        // The registry maps the adapter's id to the stored one, and userTypeId() is its
        // counterpart when reading. The adapter then appends its body to this same writer and may
        // call write() for nested values.
        writeTypeId(TypeRegistry::storedTypeId(adapter->typeId()));
        adapter->write(*this, value);
    }
}

// ---- reader ----

void BinaryReader::require(qint64 count) const
{
    // Comparing with the remaining length, not adding to the position, leaves nothing to overflow.
    // The 64-bit parameter matters as well, since callers pass a u32 count times 8, which can
    // exceed 32 bits.
    if (count < 0 || count > m_data.size() - m_pos)
        throw BoxError(kNotEnoughBytes);
}

void BinaryReader::skip(int count)
{
    require(count);
    m_pos += count;
}

quint8 BinaryReader::readByte()
{
    require(1);
    return quint8(m_data[m_pos++]);
}

quint16 BinaryReader::readUint16()
{
    require(2);
    const quint16 v = qFromLittleEndian<quint16>(m_data.data() + m_pos);
    m_pos += 2;
    return v;
}

quint32 BinaryReader::readUint32()
{
    require(4);
    const quint32 v = qFromLittleEndian<quint32>(m_data.data() + m_pos);
    m_pos += 4;
    return v;
}

double BinaryReader::readDouble()
{
    require(8);
    const quint64 bits = qFromLittleEndian<quint64>(m_data.data() + m_pos);
    m_pos += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

qint64 BinaryReader::readInt()
{
    const double d = readDouble();
    // NaN and infinities have no integer value, and converting them would be undefined behaviour.
    if (!std::isfinite(d))
        throw BoxError(QStringLiteral("An integer value is not a finite number."));
    // 2^63 is exactly representable; everything at or beyond it saturates.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself fits in a qint64, so this comparison is strict while the upper one is not.
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // The range checks above make this conversion defined. 2.9 gives 2 and -2.9 gives -2.
    return qint64(std::trunc(d));
}

bool BinaryReader::readBool()
{
    return readByte() != 0;
}

QString BinaryReader::readString()
{
    return readString(readUint32());
}

// Takes the length from the caller because its width varies: ordinary strings have a u32 prefix,
// text keys a single byte. The position moves only once decoding has succeeded.
QString BinaryReader::readString(quint32 byteCount)
{
    require(byteCount);
    const QString text = decodeUtf8(m_data.sliced(m_pos, byteCount));
    m_pos += byteCount;
    return text;
}

QByteArray BinaryReader::readByteList()
{
    const quint32 count = readUint32();
    require(count);
    // Copies the bytes, so the result does not depend on the buffer behind the reader.
    QByteArray bytes(m_data.data() + m_pos, count);
    m_pos += count;
    return bytes;
}

QList<qint64> BinaryReader::readIntList()
{
    const quint32 count = readUint32();
    // Checked before reserve(), so a corrupt count fails here and does not trigger a huge
    // allocation: 4294967295 items would ask for about 34 GB.
    require(qint64(count) * 8);
    QList<qint64> list;
    list.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        list.append(readInt());
    return list;
}

QList<double> BinaryReader::readDoubleList()
{
    const quint32 count = readUint32();
    require(qint64(count) * 8);
    QList<double> list;
    list.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        list.append(readDouble());
    return list;
}

QList<bool> BinaryReader::readBoolList()
{
    const quint32 count = readUint32();
    require(count);
    QList<bool> list;
    list.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        list.append(readBool());
    return list;
}

QStringList BinaryReader::readStringList()
{
    const quint32 count = readUint32();
    // Each string takes at least its four-byte length prefix, even when empty. This bounds the
    // count, while readString() checks the actual text.
    require(qint64(count) * 4);
    QStringList list;
    list.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        list.append(readString());
    return list;
}

QVariantList BinaryReader::readList()
{
    const quint32 count = readUint32();
    require(count); // every item takes at least its type id byte
    QVariantList list;
    list.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        list.append(read());
    return list;
}

BoxMap BinaryReader::readMap()
{
    const quint32 count = readUint32();
    // An entry takes at least two bytes, the type ids of a null key and a null value.
    require(qint64(count) * 2);
    BoxMap map;
    map.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QVariant key = read();
        QVariant value = read();
        auto it = std::find_if(
            map.begin(), map.end(), [&](const auto &e) { return sameBoxValue(e.first, key); });
        // A repeated key keeps its first position and takes the last value: (a, 1), (b, 2), (a, 3)
        // becomes (a, 3), (b, 2). The keys 1 and 1.0 differ in kind and stay separate entries.
        if (it != map.end())
            it->second = std::move(value);
        else
            map.append({ std::move(key), std::move(value) });
    }
    return map;
}

BoxKey BinaryReader::readKey()
{
    const quint8 kind = readByte();
    if (kind == 0)
        return BoxKey(uint(readUint32()));
    if (kind == 1)
        return BoxKey(readString(readByte()));
    throw BoxError(QStringLiteral("Unsupported key type. Frame might be corrupted."));
}

int BinaryReader::readTypeId()
{
    const quint8 id = readByte();
    return id == BoxTypeId::Escape ? int(readUint16()) : int(id);
}

QVariant BinaryReader::read()
{
    // Nested containers come back through here, as do adapters that call read(), so the counter is
    // the current nesting level. Level 256 is still accepted and level 257 throws.
    if (++m_depth > kMaxDepth) {
        // The exception skips the decrement in the enclosing calls, so the counter is cleared
        // here.
        m_depth = 0;
        throw BoxError(QStringLiteral("Value nesting is too deep."));
    }
    QVariant value = readValueOfType(readTypeId());
    --m_depth;
    return value;
}

QVariant BinaryReader::readValueOfType(int typeId)
{
    switch (typeId) {
    case BoxTypeId::Null:
        return {};
    case BoxTypeId::Integer:
        return QVariant(readInt());
    case BoxTypeId::Real:
        return QVariant(readDouble());
    case BoxTypeId::Bool:
        return QVariant(readBool());
    case BoxTypeId::Text:
        return QVariant(readString());
    case BoxTypeId::ByteList:
        return QVariant(readByteList());
    case BoxTypeId::IntegerList:
        return QVariant::fromValue(readIntList());
    case BoxTypeId::RealList:
        return QVariant::fromValue(readDoubleList());
    case BoxTypeId::BoolList:
        return QVariant::fromValue(readBoolList());
    case BoxTypeId::TextList:
        return QVariant(readStringList());
    case BoxTypeId::List:
        return QVariant(readList());
    case BoxTypeId::Map:
        return QVariant::fromValue(readMap());
    case BoxTypeId::ReferenceList: {
        BoxReferenceList refs;
        const quint32 count = readUint32();
        // The name lies between the count and the keys, so the count can be checked against the
        // remaining bytes only after the name has been consumed.
        const quint8 nameLength = readByte();
        require(nameLength);
        refs.boxName = QString::fromLatin1(m_data.sliced(m_pos, nameLength));
        m_pos += nameLength;
        require(qint64(count) * 2); // a key takes at least two bytes
        refs.keys.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            refs.keys.append(readKey());
        return QVariant::fromValue(refs);
    }
    case BoxTypeId::IntegerSet: {
        const auto list = readIntList();
        return QVariant::fromValue(QSet<qint64>(list.begin(), list.end()));
    }
    case BoxTypeId::RealSet: {
        const auto list = readDoubleList();
        return QVariant::fromValue(QSet<double>(list.begin(), list.end()));
    }
    case BoxTypeId::TextSet: {
        const auto list = readStringList();
        return QVariant::fromValue(QSet<QString>(list.begin(), list.end()));
    }
    // write() stores date-times under the DateTime id, so this kind is only read. It has no UTC
    // flag and yields local time; writing the value again uses the newer-style pair of
    // milliseconds and flag.
    case BoxTypeId::DateTimeLocal:
        return QVariant(QDateTime::fromMSecsSinceEpoch(readInt(), Qt::LocalTime));
    case BoxTypeId::BigInt: {
        const quint8 length = readByte();
        require(length);
        const QByteArrayView text = m_data.sliced(m_pos, length);
        m_pos += length;
        // One leading minus is allowed and at least one digit must follow. "-12" passes, while
        // "-", "+5" and an empty text are refused.
        const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return c >= '0' && c <= '9';
            }))
            throw BoxError(QStringLiteral("Invalid big integer."));
        return QVariant::fromValue(BoxBigInt { QString::fromLatin1(text) });
    }
    case BoxTypeId::DateTime: {
        const qint64 ms = readInt();
        const bool utc = readBool();
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return QVariant(utc ? dt : dt.toLocalTime());
    }
    case BoxTypeId::Set: {
        BoxSet set;
        // Duplicates are dropped and the first occurrence stays, in stored order: 1, 1.0, 1
        // becomes 1, 1.0. The items can be moved out because the list is a temporary that lives
        // until the loop ends.
        for (QVariant &item : readList()) {
            const bool seen = std::any_of(set.items.cbegin(), set.items.cend(),
                [&](const QVariant &kept) { return sameBoxValue(kept, item); });
            if (!seen)
                set.items.append(std::move(item));
        }
        return QVariant::fromValue(set);
    }
    case BoxTypeId::Duration:
        return QVariant::fromValue(BoxDuration { readInt() });
    default:
        break;
    }
    // A negative result means that the id does not belong to a registered kind of record, and it
    // ends in the same error as a missing adapter.
    const int userId = TypeRegistry::userTypeId(typeId);
    const auto adapter
        = (userId >= 0 && m_registry) ? m_registry->adapterForTypeId(userId) : nullptr;
    if (!adapter)
        throw BoxError(QStringLiteral("Cannot read a value of unknown type id %1: no adapter is "
                                      "registered for it.")
                           .arg(typeId));
    // The adapter continues at the current position and has to consume exactly what its write()
    // produced, or the values after it are read from the wrong place.
    return adapter->read(*this);
}

// Decides which values write() stores as integers. Bool is left out because it has its own type
// id, and long is listed beside long long because Qt gives them different meta types even where
// their sizes match.
bool isBoxIntegerType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace zuvo
