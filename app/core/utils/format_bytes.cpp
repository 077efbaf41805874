/*
 * Picks a binary unit by the size of a byte count and prints the count in it.
 */
#include "core/utils/format_bytes.h"

namespace zuvo {

QString formatBytes(qint64 n)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (n < kib)
        return QString::number(n) + QStringLiteral(" B");
    // The unit is chosen before rounding, so 1048575 is still below mib and prints as 1024.00 KB.
    if (n < mib)
        return QString::number(double(n) / kib, 'f', 2) + QStringLiteral(" KB");
    if (n >= gib)
        return QString::number(double(n) / gib, 'f', 2) + QStringLiteral(" GB");
    return QString::number(double(n) / mib, 'f', 2) + QStringLiteral(" MB");
}

} // namespace zuvo
