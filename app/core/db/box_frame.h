#pragma once
// One frame of a box file: u32 length L (whole frame), key, value (absent in a deletion), CRC-32 of
// the first L - 4 bytes.
#include "core/db/box_value.h"

#include <QByteArray>
#include <QByteArrayView>

namespace zuvo {

class TypeRegistry;

namespace BoxFrame {

constexpr quint32 minLength = 8;

// A frame putting `value` under `key`.
QByteArray encode(const BoxKey &key, const QVariant &value, const TypeRegistry *registry);
// A deletion frame for `key`.
QByteArray encodeDeletion(const BoxKey &key);

// The length of the valid frame at the start of `bytes`, or 0 when fewer than 4 bytes are left,
// L < 8, fewer than L bytes are there, or the checksum does not match.
quint32 checkedLength(QByteArrayView bytes);

struct Decoded
{
    BoxKey key;
    QVariant value; // not set when the value was not decoded
    bool deleted = false;
};

// Decodes a frame already checked by checkedLength (exactly L bytes). Throws BoxError for an
// unsupported key kind, a value cut short, an unknown type id or invalid text.
Decoded decode(QByteArrayView frame, const TypeRegistry *registry, bool decodeValue = true);

} // namespace BoxFrame
} // namespace zuvo
