/*
 * Computes a CRC-32 byte by byte through a 256-entry table built at compile time.
 */
#include "core/db/crc32.h"

#include <array>

namespace zuvo {

namespace {

constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

quint32 crc32(QByteArrayView data, quint32 crc)
{
    // Undoes the final inversion of the earlier run, so crc32(b, crc32(a)) equals the checksum of
    // a followed by b.
    crc = ~crc;
    for (const char ch : data)
        crc = kTable[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace zuvo
