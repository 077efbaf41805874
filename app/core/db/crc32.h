#pragma once
#include <QByteArrayView>
#include <QtGlobal>

namespace zuvo {

// CRC-32 of ISO-HDLC (zlib, PNG): reflected polynomial 0xEDB88320, initial value and final
// inversion all ones. `crc` continues an earlier run.
quint32 crc32(QByteArrayView data, quint32 crc = 0);

} // namespace zuvo
