#pragma once
// Little-endian encoding of keys and values of the box file format.
#include "core/db/box_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <utility>

namespace zuvo {

class TypeRegistry;

// The C++ integer kinds the format stores as its integer.
bool isBoxIntegerType(int metaTypeId);

namespace BoxTypeId {
enum : int {
    Null = 0,
    Integer = 1,
    Real = 2,
    Bool = 3,
    Text = 4,
    ByteList = 5,
    IntegerList = 6,
    RealList = 7,
    BoolList = 8,
    TextList = 9,
    List = 10,
    Map = 11,
    ReferenceList = 12,
    IntegerSet = 13,
    RealSet = 14,
    TextSet = 15,
    DateTimeLocal = 16,
    BigInt = 17,
    DateTime = 18,
    Set = 19,
    Duration = 20,
    Escape = 21,
};
}

class BinaryWriter
{
public:
    // Records are written through the registry's adapters; without one, only built-in kinds.
    explicit BinaryWriter(const TypeRegistry *registry = nullptr)
        : m_registry(registry)
    { }

    void writeByte(quint8 value);
    void writeUint16(quint16 value);
    void writeUint32(quint32 value);
    void writeInt(qint64 value); // as a double, the format's integer
    void writeDouble(double value);
    void writeBool(bool value);
    void writeString(const QString &value); // u32 byte count + UTF-8
    void writeByteList(const QByteArray &bytes);
    void writeIntList(const QList<qint64> &list);
    void writeDoubleList(const QList<double> &list);
    void writeBoolList(const QList<bool> &list);
    void writeStringList(const QStringList &list);
    void writeList(const QVariantList &list);
    void writeMap(const BoxMap &map);
    void writeKey(const BoxKey &key); // throws for a text key over 255 UTF-8 bytes
    void writeTypeId(int storedTypeId); // one byte, or the escape and a u16
    // A complete value: type id and bytes, records through the registry's adapters.
    void write(const QVariant &value);
    void writeRaw(QByteArrayView bytes) { m_bytes.append(bytes); }

    QByteArray bytes() const { return m_bytes; }
    // Hands the bytes over without a copy; the writer is empty afterwards.
    QByteArray takeBytes() { return std::exchange(m_bytes, QByteArray()); }
    void reserve(qsizetype size) { m_bytes.reserve(size); }
    qsizetype size() const { return m_bytes.size(); }
    const TypeRegistry *registry() const { return m_registry; }

private:
    const TypeRegistry *m_registry;
    QByteArray m_bytes;
};

class BinaryReader
{
public:
    // Reads from `data`, which must outlive the reader. Every read past the end throws
    // BoxError("Not enough bytes available.").
    explicit BinaryReader(QByteArrayView data, const TypeRegistry *registry = nullptr)
        : m_data(data)
        , m_registry(registry)
    { }

    quint8 readByte();
    quint16 readUint16();
    quint32 readUint32();
    qint64 readInt(); // a double truncated toward zero
    double readDouble();
    bool readBool();
    QString readString();
    QString readString(quint32 byteCount);
    QByteArray readByteList();
    QList<qint64> readIntList();
    QList<double> readDoubleList();
    QList<bool> readBoolList();
    QStringList readStringList();
    QVariantList readList();
    BoxMap readMap();
    BoxKey readKey();
    int readTypeId();
    // A complete value: type id and bytes.
    QVariant read();
    void skip(int count);

    int availableBytes() const { return int(m_data.size() - m_pos); }
    int usedBytes() const { return int(m_pos); }
    const TypeRegistry *registry() const { return m_registry; }

private:
    void require(qint64 count) const;
    QVariant readValueOfType(int storedTypeId);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    const TypeRegistry *m_registry;
    int m_depth = 0;
};

} // namespace zuvo
