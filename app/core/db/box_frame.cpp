/*
 * Builds, checks and takes apart the frames of a box file. Both encoders write a zero placeholder,
 * the key and, for a put, the value, and leave the length and checksum to one shared last step.
 * Readers must pass bytes through checkedLength before decode, which does no size or checksum test
 * of its own.
 */
#include "core/db/box_frame.h"

#include "core/db/box_binary.h"
#include "core/db/crc32.h"

#include <QtEndian>

namespace zuvo::BoxFrame {

namespace {

// Patches the length in before the CRC is taken, because the checksum covers the length field too:
// 20 bytes written so far give length 24 and a CRC over those 20.
QByteArray finish(BinaryWriter &writer)
{
    QByteArray bytes = writer.takeBytes();
    const quint32 length = quint32(bytes.size() + 4);
    qToLittleEndian(length, bytes.data());
    const quint32 crc = crc32(bytes);
    char buf[4];
    qToLittleEndian(crc, buf);
    bytes.append(buf, 4);
    return bytes;
}

} // namespace

QByteArray encode(const BoxKey &key, const QVariant &value, const TypeRegistry *registry)
{
    BinaryWriter writer(registry);
    // Most frames fit; the checksum is appended without another allocation.
    writer.reserve(256);
    writer.writeUint32(0); // length, filled in when known
    writer.writeKey(key);
    writer.write(value);
    return finish(writer);
}

QByteArray encodeDeletion(const BoxKey &key)
{
    BinaryWriter writer;
    writer.writeUint32(0);
    writer.writeKey(key);
    return finish(writer);
}

quint32 checkedLength(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return 0;
    const quint32 length = qFromLittleEndian<quint32>(bytes.data());
    // The minimum also keeps the two length - 4 computations below from going negative.
    if (length < minLength || qint64(length) > bytes.size())
        return 0;
    const quint32 stored = qFromLittleEndian<quint32>(bytes.data() + length - 4);
    if (crc32(bytes.first(length - 4)) != stored)
        return 0;
    return length;
}

Decoded decode(QByteArrayView frame, const TypeRegistry *registry, bool decodeValue)
{
    // Drops the 4 length bytes and the 4 checksum bytes, so a deletion has nothing left once its
    // key is read.
    BinaryReader reader(frame.sliced(4, frame.size() - 8), registry);
    Decoded decoded;
    decoded.key = reader.readKey();
    decoded.deleted = reader.availableBytes() == 0;
    if (!decoded.deleted && decodeValue)
        decoded.value = reader.read(); // bytes after the value, before the checksum, are skipped
    return decoded;
}

} // namespace zuvo::BoxFrame
