#pragma once
// Random bytes almost never carry a valid frame checksum, so box targets can ask for the bytes to
// be walked as frames with each frame's checksum recomputed; the decoders then see them.
#include "core/db/crc32.h"

#include <QByteArray>
#include <QtEndian>

namespace zuvo::fuzz {

inline QByteArray withFrameChecksums(QByteArray bytes)
{
    qsizetype pos = 0;
    while (bytes.size() - pos >= 8) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + pos);
        if (length < 8 || length > bytes.size() - pos)
            break;
        const quint32 crc = crc32(QByteArrayView(bytes.constData() + pos, length - 4));
        qToLittleEndian(crc, bytes.data() + pos + length - 4);
        pos += length;
    }
    return bytes;
}

} // namespace zuvo::fuzz
